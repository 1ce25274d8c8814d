#pragma once
// Printed page numbers across a document: which items are page numbers and
// their decorations (the word page, of, hyphens), so that they never reach
// the Markdown as body text. Running header and footer words are evidence
// only; they are not marked here.

#include <cstdint>
#include <optional>
#include <vector>

#include "extract/layout/page_layout.h"
#include "extract/text_item.h"

namespace morvath {

// One entry per item: the number an item shows when it may be a page number.
using PageNumberCandidates = std::vector<std::optional<std::uint32_t>>;

struct RunningItemFlags {
  // Candidates that read as part of the text (a figure reference, a row of
  // figures) rather than as a page number.
  std::vector<bool> rejected;
  // Page-number furniture; wins over `rejected`.
  std::vector<bool> confirmed;
};

// One to four ASCII digits of a Text or FormField item outside the band
// 100 <= y <= 720.
std::optional<std::uint32_t> page_number_candidate(const TextItem& item);

// max(100, 4 × total_pages), saturating: larger values are no page number
// of this document.
std::uint32_t page_value_limit(std::uint32_t total_pages);

// The width used for right edges and centres: `width`, or half an em per
// character when the font gave none.
float running_item_width(const TextItem& item);

// `candidates` holds one entry per item (normally page_number_candidate of
// each). Empty input gives empty lists.
RunningItemFlags find_running_items(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                                    std::uint32_t total_pages);

// One flag per item: confirmed, or a candidate that was not rejected.
std::vector<bool> mark_running_items(const std::vector<TextItem>& items, std::uint32_t total_pages);

// The tests above as the page layout takes them: every layout of the
// conversion hands in these.
RunningItemTests running_item_tests();

}  // namespace morvath
