#include "fonts/cid_to_gid.h"

#include "fonts/composite_font_parts.h"

namespace morvath {

std::optional<CidToGid> read_be_u16_array(kolvex::ByteView bytes) {
  if (bytes.size() < 2) return std::nullopt;
  CidToGid out(bytes.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  return out;
}

std::optional<CidToGid> read_cid_to_gid_map(const reader::PdfObject& descendant, const reader::QpdfDocument& document,
                                            std::uint64_t max_decoded_bytes) {
  const auto content = decoded_stream(document, descendant.get("CIDToGIDMap"), max_decoded_bytes);
  if (!content) return std::nullopt;
  return read_be_u16_array(*content);
}

std::optional<UnicodeCMap> rekey_glyph_cmap_by_cid(const UnicodeCMap& glyph_map, const CidToGid& array) {
  UnicodeCMap out;
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (auto text = cmap_lookup(glyph_map, array[i]))
      out.singles.insert_or_assign(static_cast<std::uint16_t>(i & 0xFFFF), std::move(*text));
  }
  if (out.singles.empty()) return std::nullopt;
  out.code_width = 2;
  out.pass_through = false;
  return out;
}

}  // namespace morvath
