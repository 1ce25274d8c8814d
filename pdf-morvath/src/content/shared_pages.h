#pragma once
// The pages ahead that will repeat the work of a page just read: those
// drawing the very same content streams (their content bytes), and of
// those, the ones resolving the very same fonts and XObjects (their items).

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reader/qpdf_document.h"

namespace morvath::content {

// What decides a page's items besides its content streams: the fonts it
// resolves, own and inherited, and its own XObjects, each by object id (a
// Resources dictionary with an id stands for all it holds). Nothing when
// a font is written in place, having no identity to compare.
std::optional<std::string> page_resource_key(const reader::QpdfDocument& document, std::size_t page_index);

// Built once, when a forecast first needs it, for the pages after the
// index it is first asked about (in the filter).
class SharedContentPages {
 public:
  // The pages after `index` drawing the streams of `keys`.
  std::size_t after(const reader::QpdfDocument& document, std::size_t index,
                    const std::optional<std::set<std::uint32_t>>& page_filter, const std::vector<std::uint64_t>& keys);
  // Of those, the ones resolving the very resources of page `index` too:
  // they make its very items.
  std::size_t same_items_after(const reader::QpdfDocument& document, std::size_t index,
                               const std::optional<std::set<std::uint32_t>>& page_filter,
                               const std::vector<std::uint64_t>& keys);

 private:
  struct Group {
    std::vector<std::size_t> pages;
    // By resource key, filled when first asked.
    bool keyed = false;
    std::map<std::string, std::vector<std::size_t>> by_resources;
  };
  Group* group(const reader::QpdfDocument& document, std::size_t index,
               const std::optional<std::set<std::uint32_t>>& page_filter, const std::vector<std::uint64_t>& keys);

  bool built_ = false;
  std::map<std::vector<std::uint64_t>, Group> pages_;
};

}  // namespace morvath::content
