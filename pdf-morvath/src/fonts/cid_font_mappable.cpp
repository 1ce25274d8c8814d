#include "fonts/cid_font_mappable.h"

#include <vector>

#include "fonts/font_program_unicode.h"
#include "fonts/cid_widths.h"
#include "fonts/font_program_tables.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

std::optional<reader::ObjectId> font_file3_ref(std::optional<reader::ObjectId> font_file2,
                                               const PdfObject& descriptor) {
  if (font_file2) return font_file2;
  const PdfObject file3 = descriptor.get("FontFile3");
  if (file3.is_null()) return std::nullopt;
  return file3.id();
}

bool embedded_font_maps_unicode(const reader::QpdfDocument& document, reader::ObjectId font_file,
                                std::uint64_t max_decoded_bytes) {
  // Only the cmap is read: the program's tables, not a copy of all of it.
  auto program = font_program_tables(document, font_file, max_decoded_bytes, false);
  return program && font_program_maps_unicode(**program);
}

bool cid_font_is_mappable(const reader::QpdfDocument& document, const PdfObject& type0_font,
                          std::uint64_t max_decoded_bytes) {
  const PdfObject descendants = type0_font.get("DescendantFonts");
  if (descendants.kind() != ObjectKind::Array) return false;
  const std::vector<PdfObject> items = descendants.items();
  if (items.empty() || items.front().kind() != ObjectKind::Dictionary) return false;
  const PdfObject& descendant = items.front();
  if (descendant_widths_look_unicode(descendant)) return true;
  const PdfObject descriptor = descendant.get("FontDescriptor");
  if (descriptor.kind() != ObjectKind::Dictionary) return false;
  const PdfObject file2 = descriptor.get("FontFile2");
  const auto file = font_file3_ref(file2.is_null() ? std::nullopt : file2.id(), descriptor);
  return file && embedded_font_maps_unicode(document, *file, max_decoded_bytes);
}

}  // namespace morvath
