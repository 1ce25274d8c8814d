#include "fonts/truetype_map.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/text/utf8.h"
#include "fonts/cid_font_mappable.h"
#include "fonts/sfnt/cmap.h"
#include "fonts/sfnt/font_file.h"
#include "fonts/sfnt/font_tables.h"
#include "fonts/sfnt/glyph_names.h"
#include "fonts/font_program_tables.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

namespace {

constexpr std::uint32_t first_text_code = 32;
constexpr std::uint32_t last_code = 255;

std::string text_of(char32_t cp) {
  std::string out;
  kolvex::append_utf8(out, cp);
  return out;
}

// Symbol fonts put their characters at U+F000 plus the byte.
char32_t fold_symbol(char32_t cp) { return cp >= 0xF000 && cp <= 0xF0FF ? cp - 0xF000 : cp; }

const sfnt::CmapSubtable* find_record(const std::vector<sfnt::CmapSubtable>& subtables, std::uint16_t platform,
                                      std::uint16_t encoding) {
  for (const sfnt::CmapSubtable& s : subtables)
    if (s.platform_id == platform && s.encoding_id == encoding) return &s;
  return nullptr;
}

// The byte-oriented subtable and the code point each byte code is looked up as.
struct BytePass {
  const sfnt::CmapSubtable* subtable = nullptr;
  std::uint32_t code_base = 0;
};

BytePass find_byte_pass(const std::vector<sfnt::CmapSubtable>& subtables) {
  if (const auto* mac = find_record(subtables, 1, 0)) return {mac, 0};
  if (const auto* symbol = find_record(subtables, 3, 0)) return {symbol, 0xF000};
  if (const auto* unicode = find_record(subtables, 3, 1)) return {unicode, 0};
  return {};
}

void byte_pass(UnicodeCMap& map, const BytePass& pass, const GlyphTable& table) {
  for (std::uint32_t c = first_text_code; c <= last_code; ++c) {
    const std::uint32_t glyph = sfnt::cmap_glyph(*pass.subtable, pass.code_base + c);
    if (glyph == 0 || glyph > 0xFFFF) continue;
    const auto found = table.find(static_cast<std::uint16_t>(glyph));
    if (found == table.end()) continue;
    map.singles.try_emplace(static_cast<std::uint16_t>(c), text_of(fold_symbol(found->second)));
  }
}

void fallback_passes(UnicodeCMap& map, const sfnt::FontFile& font, const GlyphTable& table,
                     const GlyphNameLookup& lookup) {
  for (const auto& [glyph, cp] : table)
    if (glyph <= last_code) map.singles.try_emplace(glyph, text_of(cp));
  // Only glyphs that can stand for a byte code are named.
  const std::uint32_t glyphs = std::min<std::uint32_t>(sfnt::glyph_count(font).value_or(0), last_code + 1);
  sfnt::GlyphNames names(font, glyphs);
  for (std::uint32_t g = 0; g < glyphs; ++g) {
    const auto code = static_cast<std::uint16_t>(g);
    if (map.singles.contains(code)) continue;
    const auto name = names.name(g);
    if (!name) continue;
    if (auto text = glyph_name_text(*name, lookup)) map.singles.emplace(code, std::move(*text));
  }
}

// A ligature name such as T_h or f_f_l: every part a known name or one byte.
std::optional<std::string> ligature_text(std::string_view base, const GlyphNameLookup& lookup) {
  std::string text;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = base.find('_', start);
    const std::string_view part = base.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty()) return std::nullopt;
    if (const auto cp = lookup(part)) kolvex::append_utf8(text, *cp);
    else if (part.size() == 1) kolvex::append_utf8(text, static_cast<unsigned char>(part[0]));
    else return std::nullopt;
    if (end == std::string_view::npos) return text;
    start = end + 1;
  }
}

}  // namespace

std::optional<std::string> glyph_name_text(std::string_view name, const GlyphNameLookup& lookup) {
  const std::string_view base = name.substr(0, name.find('.'));
  if (const auto cp = lookup(base)) return text_of(*cp);
  if (base.find('_') != std::string_view::npos) return ligature_text(base, lookup);
  if (base == "ti" || base == "tt" || base == "tz") return std::string(base);
  return std::nullopt;
}

std::optional<reader::ObjectId> font_program_ref(const PdfObject& descriptor) {
  const PdfObject file2 = descriptor.get("FontFile2");
  return font_file3_ref(file2.is_null() ? std::nullopt : file2.id(), descriptor);
}

std::optional<UnicodeCMap> program_glyph_cmap(kolvex::ByteView program, const GlyphNameLookup& glyph_name_to_unicode) {
  const auto font = sfnt::FontFile::parse(program);
  if (!font) return std::nullopt;
  const auto table = glyph_unicode_table(*font, glyph_name_to_unicode);
  if (!table) return std::nullopt;
  UnicodeCMap map;
  map.code_width = 2;
  for (const auto& [glyph, cp] : *table) map.singles.emplace(glyph, text_of(cp));
  return map;
}

std::optional<UnicodeCMap> truetype_unicode_table(kolvex::ByteView program,
                                                  const GlyphNameLookup& glyph_name_to_unicode) {
  const auto font = sfnt::FontFile::parse(program);
  if (!font) return std::nullopt;
  const auto table = glyph_unicode_table(*font, glyph_name_to_unicode);
  if (!table) return std::nullopt;
  UnicodeCMap map;
  map.code_width = 1;
  const auto subtables = sfnt::read_cmap(*font);
  const BytePass pass = subtables ? find_byte_pass(*subtables) : BytePass{};
  // A found record is the only pass, even when it maps nothing.
  if (pass.subtable != nullptr) byte_pass(map, pass, *table);
  else fallback_passes(map, *font, *table, glyph_name_to_unicode);
  if (map.singles.empty()) return std::nullopt;
  return map;
}

std::optional<UnicodeCMap> build_truetype_map(const reader::QpdfDocument& document, const PdfObject& font,
                                              const GlyphNameLookup& glyph_name_to_unicode,
                                              std::uint64_t max_decoded_bytes) {
  const auto subtype = font.get("Subtype").name();
  if (!subtype || *subtype == "Type0") return std::nullopt;
  const PdfObject descriptor = font.get("FontDescriptor");
  if (descriptor.kind() != ObjectKind::Dictionary) return std::nullopt;
  const auto ref = font_program_ref(descriptor);
  if (!ref) return std::nullopt;
  const auto program = font_program_tables(document, *ref, max_decoded_bytes, false);
  if (!program) return std::nullopt;
  return truetype_unicode_table(**program, glyph_name_to_unicode);
}

}  // namespace morvath
