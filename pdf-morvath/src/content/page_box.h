#pragma once
// A page's visible box: its CropBox, else its MediaBox, each looked up on
// the page and then up the page tree.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/pdf_object.h"
#include "reader/qpdf_document.h"

namespace morvath::content {

// The Integer and Real elements of an array as floats, in order; other
// elements are skipped, not read as 0. Empty for anything but an array.
std::vector<float> array_numbers(const reader::PdfObject& array);

using PageNumbers = std::shared_ptr<const std::vector<float>>;

// The numbers of the arrays already read, by the indirect object that holds
// them, so that a box inherited by every page of a large tree is read once.
// One per document walk.
class PageAttributeCache {
 public:
  // The numbers of `value` as found under `key` in `node`.
  PageNumbers numbers(const reader::PdfObject& node, std::string_view key, const reader::PdfObject& value);
  // What a page under `parent` (whose id is `id`) inherits under `key`,
  // found once for all the pages under it.
  PageNumbers inherited(const reader::PdfObject& parent, reader::ObjectId id, std::string_view key);

 private:
  std::map<std::pair<std::uint64_t, std::string>, PageNumbers, std::less<>> by_holder_;
  std::map<std::pair<std::uint64_t, std::string>, PageNumbers, std::less<>> by_parent_;
};

// Looks `key` up in the page dictionary, then in its ancestors through at
// most 31 Parent links (each a reference); the first array holding more than
// three numbers answers. Null when none does, when a Parent is missing or
// direct, or when a node is not a dictionary.
PageNumbers get_inherited_page_attribute(const reader::PdfObject& page, std::string_view key,
                                         PageAttributeCache& cache);

// Corners ordered; a NaN corner value loses to a number.
struct PageBox {
  float x_min = 0;
  float y_min = 0;
  float x_max = 0;
  float y_max = 0;
};

// The page's CropBox, else its MediaBox, from its first four numbers; none
// when neither is found.
std::optional<PageBox> find_page_box(const reader::QpdfDocument& doc, std::size_t page_index,
                                     PageAttributeCache& cache);

}  // namespace morvath::content
