#include "fonts/identity_tounicode.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "base/text/utf8.h"
#include "fonts/cid_to_gid.h"
#include "fonts/composite_font_parts.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

namespace {

bool is_scalar_value(std::uint32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

std::optional<std::uint16_t> smallest_code(const UnicodeCMap& map) {
  std::optional<std::uint16_t> low;
  for (const auto& [code, text] : map.singles) low = low ? std::min(*low, code) : code;
  for (const RangeMapping& r : map.ranges) low = low ? std::min(*low, r.first_code) : r.first_code;
  return low;
}

std::optional<std::uint16_t> largest_code(const UnicodeCMap& map) {
  std::optional<std::uint16_t> high;
  for (const auto& [code, text] : map.singles) high = high ? std::max(*high, code) : code;
  for (const RangeMapping& r : map.ranges) high = high ? std::max(*high, r.last_code) : r.last_code;
  return high;
}

// The first W element is an integer whose low 16 bits are below 3.
bool widths_start_low(const PdfObject& descendant) {
  const PdfObject w = descendant.get("W");
  if (w.kind() != ObjectKind::Array || w.item_count() == 0) return false;
  const auto first = w.item(0).integer();
  if (!first) return false;
  return (static_cast<std::uint64_t>(*first) & 0xFFFF) < 3;
}

}  // namespace

bool parse_w_array(const PdfObject& descendant, std::uint16_t code) {
  const PdfObject w = descendant.get("W");
  if (w.kind() != ObjectKind::Array) return false;
  const std::size_t n = w.item_count();
  const auto c = static_cast<std::int64_t>(code);
  std::size_t j = 0;
  while (j < n) {
    const auto first = w.item(j).integer();
    if (!first) return false;
    if (j + 1 >= n) return false;
    const PdfObject next = w.item(j + 1);
    if (next.kind() == ObjectKind::Array) {
      // first <= code <= first + count - 1, without forming first + count.
      const std::size_t count = next.item_count();
      if (*first <= c && static_cast<std::uint64_t>(c) - static_cast<std::uint64_t>(*first) < count) return true;
      j += 2;
      continue;
    }
    const auto last = next.integer();
    if (!last) return false;
    if (*first <= c && c <= *last) return true;
    j = n - j > 3 ? j + 3 : n;
  }
  return false;
}

UnicodeCMap renumber_tounicode(const UnicodeCMap& tounicode) {
  std::map<std::uint16_t, std::string> texts;
  std::uint32_t counted = 0;
  for (const RangeMapping& r : tounicode.ranges) {
    if (counted >= max_renumbered_range_codes) break;
    if (r.first_code > r.last_code) continue;
    const std::uint32_t span = static_cast<std::uint32_t>(r.last_code - r.first_code) + 1;
    const std::uint32_t taken = std::min(span, max_renumbered_range_codes - counted);
    for (std::uint32_t k = 0; k < taken; ++k) {
      const std::uint32_t cp = r.base_code_point + k;
      if (!is_scalar_value(cp)) continue;
      std::string text;
      kolvex::append_utf8(text, static_cast<char32_t>(cp));
      texts.insert_or_assign(static_cast<std::uint16_t>(r.first_code + k), std::move(text));
    }
    counted += taken;
  }
  for (const auto& [code, text] : tounicode.singles) texts.insert_or_assign(code, text);

  UnicodeCMap out;
  std::uint32_t k = 0;
  for (auto& [code, text] : texts) {
    // Code 65536 does not exist: the 65,536th text has no place.
    if (k == 0xFFFF) break;
    ++k;
    out.singles.emplace(static_cast<std::uint16_t>(k), std::move(text));
  }
  out.code_width = tounicode.code_width;
  return out;
}

AdjustedToUnicode adjust_identity_tounicode(UnicodeCMap tounicode, const PdfObject& font,
                                            const reader::QpdfDocument& document, std::uint64_t max_decoded_bytes) {
  AdjustedToUnicode out{std::move(tounicode), std::nullopt};
  const UnicodeCMap& map = out.tounicode;

  const auto encoding = direct_encoding_name(font);
  if (!encoding || !is_identity_encoding_name(*encoding)) return out;
  const auto low = smallest_code(map);
  if (!low || *low <= 2) return out;
  const auto descendant = descendant_font(font);
  if (!descendant) return out;
  if (const auto subtype = descendant->get("Subtype").name(); subtype && *subtype != "CIDFontType2") return out;

  if (const auto array = read_cid_to_gid_map(*descendant, document, max_decoded_bytes)) {
    if (auto rekeyed = rekey_glyph_cmap_by_cid(map, *array)) {
      out.extra = std::move(rekeyed);
      return out;
    }
  }
  if (!widths_start_low(*descendant)) return out;
  if (parse_w_array(*descendant, *largest_code(map))) return out;
  out.extra = renumber_tounicode(map);
  return out;
}

}  // namespace morvath
