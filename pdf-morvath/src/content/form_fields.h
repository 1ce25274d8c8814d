#pragma once
// The values of a filled-in form as items: the AcroForm field tree walked
// depth first, one FormField item per terminal field with a value, its text
// "full.name: value", placed at the widget's rectangle on the widget's page.
//
// The page driver calls collect_document_form_fields once, after the pages;
// the pipeline asks pages_with_field_values before it classifies the pages.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/text_showing.h"
#include "extract/text_item.h"
#include "reader/pdf_object.h"
#include "reader/qpdf_document.h"
#include "structure/struct_tables.h"

namespace morvath::content {

// A page object's key (reader::object_key) to its page number.
using PageObjectMap = structure::PageNumberMap;
// An annotation object's key to the page whose Annots lists it.
using AnnotationPageMap = std::unordered_map<std::uint64_t, std::uint32_t>;

// Bounds of one document's walk.
inline constexpr std::uint32_t max_field_depth = 100;
inline constexpr std::size_t max_visited_fields = 99'999;
inline constexpr std::uint64_t max_examined_entries = 99'999;

// Shared by every entry of one document's Fields array.
struct FieldWalkState {
  // Keys of the field nodes entered.
  std::unordered_set<std::uint64_t> visited;
  // Field-array and kid-array entries examined.
  std::uint64_t nodes = 0;
  // Each item is charged as it is made, before its value is copied (values
  // shared by reference could multiply otherwise); once the budget refuses
  // one, it is exhausted and the walk ends. None: no bound.
  ItemBudget* items = nullptr;
  // Fields on pages outside it are passed over; none: every page.
  const std::set<std::uint32_t>* pages = nullptr;

  bool full() const {
    return (items != nullptr && items->exhausted) || visited.size() > max_visited_fields ||
           nodes > max_examined_entries;
  }
};

// Every reference listed by the Annots of an indirect page, to that page;
// an annotation listed by several pages goes to the last of them.
AnnotationPageMap map_annotations_to_pages(const reader::QpdfDocument& doc);

// The texts of an array's string elements, empty ones included.
std::vector<std::string> collect_field_values(const reader::PdfObject& array);

// The page named by the field's P entry, else the page whose Annots lists the
// field itself.
std::optional<std::uint32_t> resolve_field_page(std::optional<std::uint32_t> page_from_p,
                                                const AnnotationPageMap& annotations, reader::ObjectId field);

// Walks the field tree below `node` (a reference; anything else adds
// nothing) and appends the items of its terminal fields in walk order.
// `inherited_type` is the nearest ancestor's FT, `parent_name` its full name.
void extract_form_fields(const reader::PdfObject& node, const std::optional<std::string>& inherited_type,
                         const std::string& parent_name, const PageObjectMap& pages,
                         const AnnotationPageMap& annotations, std::vector<TextItem>& out, FieldWalkState& state,
                         std::uint32_t depth);

// The items of every field of the document's AcroForm (Root, a reference,
// then AcroForm, then Fields), in walk order; with a filter, only those on
// the filtered pages. Nothing when any step is missing. Each item is
// charged to `budget`; when it refuses one, the items before it are given
// and the budget is left exhausted.
std::vector<TextItem> collect_document_form_fields(const reader::QpdfDocument& doc, const PageObjectMap& pages,
                                                   const std::optional<std::set<std::uint32_t>>& page_filter,
                                                   ItemBudget& budget);

// The pages on which the same walk would place an item: the pages with a
// filled-in value, without reading any value past its first string.
std::set<std::uint32_t> pages_with_field_values(const reader::QpdfDocument& doc);

}  // namespace morvath::content
