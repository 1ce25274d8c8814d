#include "fonts/decoder_selection.h"

#include <utility>

#include "fonts/cid_font_map.h"
#include "fonts/glyph_names.h"
#include "fonts/identity_tounicode.h"
#include "fonts/tounicode_cmap.h"
#include "fonts/truetype_map.h"

namespace morvath {
namespace {

std::optional<UnicodeCMap> cid_font_map(const reader::PdfObject& font, const reader::QpdfDocument& document,
                                        std::uint64_t max_bytes) {
  return build_cid_font_map(font, document, max_bytes,
                            [](kolvex::ByteView program) { return program_glyph_cmap(program, glyph_name_to_unicode); });
}

std::optional<UnicodeCMap> truetype_map(const reader::PdfObject& font, const reader::QpdfDocument& document,
                                        std::uint64_t max_bytes) {
  return build_truetype_map(document, font, glyph_name_to_unicode, max_bytes);
}

// The first map the font's own data yields.
std::optional<UnicodeCMap> alternative_map(const reader::PdfObject& font, const reader::QpdfDocument& document,
                                           std::uint64_t max_bytes) {
  if (auto map = build_predefined_cid_map(font, document, max_bytes)) return map;
  if (auto map = cid_font_map(font, document, max_bytes)) return map;
  return truetype_map(font, document, max_bytes);
}

enum class Rule { Inline, Document };

std::optional<FontDecoder> select(kolvex::ByteView tounicode, const reader::PdfObject& font,
                                  const reader::QpdfDocument& document, std::uint64_t max_bytes, Rule rule) {
  std::optional<UnicodeCMap> parsed = parse_tounicode_cmap(tounicode, max_bytes);
  if (!parsed) {
    std::optional<UnicodeCMap> map = cid_font_map(font, document, max_bytes);
    if (!map) map = truetype_map(font, document, max_bytes);
    if (!map) return std::nullopt;
    return FontDecoder{std::move(*map), std::nullopt, std::nullopt};
  }
  AdjustedToUnicode adjusted = adjust_identity_tounicode(std::move(*parsed), font, document, max_bytes);
  UnicodeCMap& t = adjusted.tounicode;
  const std::size_t n = t.size();
  if (n < small_tounicode_entries) {
    if (std::optional<UnicodeCMap> a = alternative_map(font, document, max_bytes))
      return FontDecoder{std::move(*a), std::move(t), std::nullopt};
    return FontDecoder{std::move(t), std::move(adjusted.extra), std::nullopt};
  }
  if (rule == Rule::Document)
    return FontDecoder{std::move(t), std::move(adjusted.extra), build_predefined_cid_map(font, document, max_bytes)};
  std::optional<UnicodeCMap> a = alternative_map(font, document, max_bytes);
  if (adjusted.extra && a && a->size() > n) return FontDecoder{std::move(t), std::move(a), std::move(adjusted.extra)};
  return FontDecoder{std::move(t), std::move(adjusted.extra), std::move(a)};
}

}  // namespace

std::optional<FontDecoder> build_font_decoder(kolvex::ByteView tounicode, const reader::PdfObject& font,
                                              const reader::QpdfDocument& document, std::uint64_t max_bytes) {
  return select(tounicode, font, document, max_bytes, Rule::Inline);
}

std::optional<FontDecoder> build_document_font_decoder(kolvex::ByteView tounicode, const reader::PdfObject& font,
                                                       const reader::QpdfDocument& document,
                                                       std::uint64_t max_bytes) {
  return select(tounicode, font, document, max_bytes, Rule::Document);
}

}  // namespace morvath
