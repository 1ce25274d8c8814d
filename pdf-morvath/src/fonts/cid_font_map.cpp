#include "fonts/cid_font_map.h"

#include <string>
#include <utility>

#include "base/text/utf8.h"
#include "fonts/bcmap.h"
#include "fonts/bcmap_files.h"
#include "fonts/cid_cmap.h"
#include "fonts/cid_to_gid.h"
#include "fonts/composite_font_parts.h"
#include "fonts/korea1_cid_unicode.h"
#include "fonts/predefined_cmap.h"
#include "fonts/truetype_map.h"
#include "fonts/font_program_tables.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

namespace {

UnicodeCMap korea1_map() {
  UnicodeCMap map = empty_unicode_cmap();
  for (const Korea1Row& row : korea1_cid_unicode()) {
    if (row.code_point >= 0xD800 && row.code_point <= 0xDFFF) continue;
    std::string text;
    kolvex::append_utf8(text, row.code_point);
    map.singles.insert_or_assign(row.cid, std::move(text));
  }
  map.code_width = 2;
  return map;
}

// The code-to-CID map the font's Encoding gives.
std::optional<CidCMap> encoding_cid_map(const PdfObject& font, const reader::QpdfDocument& document,
                                        std::uint64_t max_bytes) {
  const PdfObject encoding = font.get("Encoding");
  if (encoding.kind() == ObjectKind::Name && !encoding.id()) {
    const std::string name = *encoding.name();
    if (is_identity_encoding_name(name)) return CidCMap{{}, 2, true};
    return load_predefined_cmap(kolvex::sanitize_utf8(name), max_bytes);
  }
  if (encoding.kind() == ObjectKind::Stream) {
    const auto content = decoded_stream(document, encoding, max_bytes);
    if (!content) return std::nullopt;
    return parse_cid_cmap(*content);
  }
  return std::nullopt;
}

std::optional<UnicodeCMap> program_map(const PdfObject& descendant, const reader::QpdfDocument& document,
                                       std::uint64_t max_bytes, const ProgramGlyphCMap& program_glyph_cmap) {
  if (!program_glyph_cmap) return std::nullopt;
  const PdfObject descriptor = descendant.get("FontDescriptor");
  if (descriptor.kind() != ObjectKind::Dictionary) return std::nullopt;
  const auto ref = font_program_ref(descriptor);
  if (!ref) return std::nullopt;
  auto program = font_program_tables(document, *ref, max_bytes, false);
  if (!program) return std::nullopt;
  auto glyph_map = program_glyph_cmap(**program);
  if (!glyph_map) return std::nullopt;
  if (const auto array = read_cid_to_gid_map(descendant, document, max_bytes)) {
    if (auto rekeyed = rekey_glyph_cmap_by_cid(*glyph_map, *array)) return rekeyed;
  }
  return glyph_map;
}

}  // namespace

UnicodeCMap empty_unicode_cmap() { return UnicodeCMap{}; }

std::optional<UnicodeCMap> load_ucs2_cmap(std::string_view ordering, std::uint64_t max_file_bytes) {
  const auto bytes = read_bcmap_file("Adobe-" + std::string(ordering) + "-UCS2.bcmap", max_file_bytes);
  if (!bytes) return std::nullopt;
  auto map = parse_bcmap(*bytes, max_file_bytes);
  if (!map || (map->singles.empty() && map->ranges.empty())) return std::nullopt;
  map->code_width = 2;
  return std::move(map).value();
}

std::optional<UnicodeCMap> cid_ordering_cmap(const PdfObject& descendant, std::uint64_t max_file_bytes) {
  const auto ordering = cid_ordering(descendant);
  if (!ordering) return std::nullopt;
  if (*ordering == "GB1" || *ordering == "CNS1" || *ordering == "Japan1")
    return load_ucs2_cmap(*ordering, max_file_bytes);
  if (*ordering == "Korea1") return korea1_map();
  return std::nullopt;
}

std::optional<UnicodeCMap> build_predefined_cid_map(const PdfObject& font, const reader::QpdfDocument& document,
                                                    std::uint64_t max_bytes) {
  // The Encoding first: a named CMap is read even when the font then turns
  // out to have no descendant.
  const auto cids = encoding_cid_map(font, document, max_bytes);
  if (!cids) return std::nullopt;
  const auto descendant = descendant_font(font);
  if (!descendant) return std::nullopt;
  const auto ordering = cid_ordering(*descendant);
  if (!ordering) return std::nullopt;
  auto ucs2 = load_ucs2_cmap(*ordering, max_bytes);
  if (!ucs2) return std::nullopt;
  if (cids->identity) return ucs2;

  UnicodeCMap out = empty_unicode_cmap();
  cids->code_to_cid.for_each([&](std::uint16_t code, std::uint16_t cid) {
    if (auto text = cmap_lookup(*ucs2, cid)) out.singles.insert_or_assign(code, std::move(*text));
  });
  if (out.singles.empty()) return std::nullopt;
  out.code_width = cids->code_width;
  return out;
}

std::optional<UnicodeCMap> build_cid_font_map(const PdfObject& font, const reader::QpdfDocument& document,
                                              std::uint64_t max_bytes, const ProgramGlyphCMap& program_glyph_cmap) {
  if (font.get("Subtype").name() != "Type0") return std::nullopt;
  const auto encoding = direct_encoding_name(font);
  if (!encoding || !is_identity_encoding_name(*encoding)) return std::nullopt;
  const auto descendant = descendant_font(font);
  if (!descendant) return std::nullopt;
  if (auto map = program_map(*descendant, document, max_bytes, program_glyph_cmap)) return map;
  return cid_ordering_cmap(*descendant, max_bytes);
}

}  // namespace morvath
