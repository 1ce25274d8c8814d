#include "fonts/font_descriptor_style.h"

#include <cmath>
#include <optional>
#include <string>

#include "base/text/utf8.h"
#include "fonts/cff_font_name.h"
#include "fonts/sfnt/big_endian.h"
#include "fonts/sfnt/font_file.h"
#include "fonts/sfnt/font_tables.h"
#include "fonts/truetype_map.h"
#include "fonts/font_program_tables.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

namespace {

constexpr std::uint64_t flag_italic = 64;
constexpr std::uint64_t flag_force_bold = 262144;
constexpr double min_italic_slant = 4.0;
constexpr std::uint64_t fs_selection_at = 62;
constexpr std::uint16_t fs_italic = 1;
constexpr std::uint16_t fs_bold = 1 << 5;

std::optional<PdfObject> dictionary(const PdfObject& object) {
  if (object.kind() != ObjectKind::Dictionary) return std::nullopt;
  return object;
}

// The font's own descriptor, else its first descendant's.
std::optional<PdfObject> descriptor_of(const PdfObject& font) {
  if (auto own = dictionary(font.get("FontDescriptor"))) return own;
  const PdfObject descendants = font.get("DescendantFonts");
  if (descendants.kind() != ObjectKind::Array || descendants.item_count() == 0) return std::nullopt;
  const auto descendant = dictionary(descendants.item(0));
  if (!descendant) return std::nullopt;
  return dictionary(descendant->get("FontDescriptor"));
}

FontStyle sfnt_style(const sfnt::FontFile& font) {
  std::optional<std::uint16_t> fs_selection;
  if (const auto os2 = sfnt::os2_table(font); os2 && os2->size() >= fs_selection_at + 2)
    fs_selection = sfnt::read_u16(*os2, fs_selection_at);
  const bool bold = fs_selection && (*fs_selection & fs_bold) != 0;
  if (fs_selection && (*fs_selection & fs_italic) != 0) return {true, bold};
  const auto angle = sfnt::italic_angle(font);
  return {angle && *angle != 0.0, bold};
}

}  // namespace

FontStyle font_program_style(kolvex::ByteView program, const FontNameStyle& name_style) {
  if (const auto font = sfnt::FontFile::parse(program)) return sfnt_style(*font);
  if (const auto name = bare_cff_first_name(program)) return name_style(kolvex::sanitize_utf8(*name));
  return {};
}

FontStyle font_descriptor_style(const reader::QpdfDocument& document, const PdfObject& font,
                                FontProgramStyleCache& cache, const FontNameStyle& name_style,
                                std::uint64_t max_decoded_bytes) {
  const auto descriptor = descriptor_of(font);
  if (!descriptor) return {};
  FontStyle style;
  if (const auto angle = descriptor->get("ItalicAngle").number()) style.italic = std::fabs(*angle) >= min_italic_slant;
  if (const auto flags = descriptor->get("Flags").integer()) {
    const auto bits = static_cast<std::uint64_t>(*flags);
    style.italic = style.italic || (bits & flag_italic) != 0;
    style.bold = (bits & flag_force_bold) != 0;
  }
  if (style.italic && style.bold) return style;

  const auto ref = font_program_ref(*descriptor);
  if (!ref) return style;
  const std::uint64_t key = reader::object_key(*ref);
  auto cached = cache.find(key);
  if (cached == cache.end()) {
    // Stored bytes stand in when a filter fails.
    const auto bytes = font_program_tables_or_null(document, *ref, max_decoded_bytes, true);
    const FontStyle program = bytes ? font_program_style(*bytes, name_style) : FontStyle{};
    cached = cache.emplace(key, program).first;
  }
  return {style.italic || cached->second.italic, style.bold || cached->second.bold};
}

}  // namespace morvath
