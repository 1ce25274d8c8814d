// The form-field walk on whole documents: loading with repairs, the page
// map, the annotation map, the walk from the AcroForm's Fields with a small
// text budget, the same walk for the pages with values, and the page boxes
// of the first pages.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "content/form_fields.h"
#include "content/page_box.h"
#include "document/load_with_repairs.h"
#include "structure/struct_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = morvath::load_pdf_with_repairs(kolvex::ByteView(data, size));
  if (!document) return 0;
  const auto pages = morvath::structure::build_page_number_map(*document);
  morvath::content::ItemBudget budget;
  budget.max_bytes = 1 << 20;
  const auto items = morvath::content::collect_document_form_fields(*document, pages, std::nullopt, budget);
  for (const auto& item : items) {
    if (!item.kind.is_form_field() || item.page == 0) __builtin_trap();
  }
  // Every item the budget let through sits on a page with values.
  const auto value_pages = morvath::content::pages_with_field_values(*document);
  for (const auto& item : items) {
    if (!value_pages.contains(item.page)) __builtin_trap();
  }
  morvath::content::PageAttributeCache cache;
  const std::size_t page_count = std::min<std::size_t>(document->page_count(), 8);
  for (std::size_t i = 0; i < page_count; ++i) {
    if (const auto box = morvath::content::find_page_box(*document, i, cache)) {
      if (box->x_min > box->x_max || box->y_min > box->y_max) __builtin_trap();
    }
  }
  return 0;
}
