#include "fonts/page_font_set.h"

namespace morvath {

using reader::ObjectKind;

void add_font_entries(const reader::PdfObject& font_dict, FontSet& set) {
  if (font_dict.kind() != ObjectKind::Dictionary) return;
  for (auto& [name, value] : font_dict.entries())
    if (value.kind() == ObjectKind::Dictionary) set.try_emplace(name, std::move(value));
}

FontSet page_font_set(const reader::QpdfDocument& document, std::size_t page_index) {
  FontSet set;
  for (const reader::PdfObject& resources : document.page_resources(page_index))
    add_font_entries(resources.get("Font"), set);
  return set;
}

}  // namespace morvath
