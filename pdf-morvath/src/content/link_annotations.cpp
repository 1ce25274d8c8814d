#include "content/link_annotations.h"

#include <array>
#include <optional>
#include <string>

#include "base/numeric.h"
#include "base/text/utf8.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

namespace {

float number_or_zero(const PdfObject& o) {
  const auto n = o.number();
  return n ? kolvex::narrow_to_float(*n) : 0.0f;
}

}  // namespace

std::vector<TextItem> page_link_items(const PdfObject& page, std::uint32_t page_number,
                                      content::ItemBudget* budget) {
  std::vector<TextItem> out;
  const PdfObject annots = page.get("Annots");
  if (annots.kind() != ObjectKind::Array) return out;
  for (std::size_t i = 0, n = annots.item_count(); i < n; ++i) {
    const PdfObject annot = annots.item(i);
    if (annot.kind() != ObjectKind::Dictionary) continue;
    const auto subtype = annot.get("Subtype").name();
    if (subtype && *subtype != "Link") continue;
    const PdfObject rect = annot.get("Rect");
    const PdfObject action = annot.get("A");
    if (action.kind() != ObjectKind::Dictionary) continue;
    const std::optional<std::string> uri = action.get("URI").string_bytes();
    if (!uri) continue;
    if (rect.kind() != ObjectKind::Array || rect.item_count() < 4) continue;
    std::array<float, 4> r{};
    for (std::size_t k = 0; k < 4; ++k) r[k] = number_or_zero(rect.item(k));
    TextItem item;
    item.text = kolvex::sanitize_utf8(*uri);
    // Many links may name one long URI: each copy is charged before it is
    // made, the text and the kind's own.
    if (budget != nullptr && !budget->charge(kolvex::saturating_add(item.text.size(), item.text.size()))) break;
    item.kind = ItemKind::link(item.text);
    item.x = r[0];
    item.y = r[1];
    item.width = r[2] - r[0];
    item.height = r[3] - r[1];
    item.page = page_number;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace morvath
