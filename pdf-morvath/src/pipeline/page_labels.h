#pragma once
// Per-page lists of reasons (OCR needed, garbled text), each text once per page.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace morvath {

using PageLabels = std::map<std::uint32_t, std::vector<std::string>>;

void add_page_label(PageLabels& labels, std::uint32_t page, std::string_view label);

// Appends `more`'s labels page by page, skipping texts a page already has.
void merge_page_labels(PageLabels& target, PageLabels more);

}  // namespace morvath
