#pragma once
// Item sets for the running-item pass: words set on a line, and crowded
// baselines that a scan per candidate would take quadratic time over.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text_item.h"

namespace morvath::testing {

// A Text item; a width of 0 leaves the half-em-per-character rule to apply.
TextItem text_item(std::string text, float x, float y, std::uint32_t page, float size = 10, float width = 0);

// Words of one line, left to right, 0.3 em apart, each as wide as the
// half-em rule says. Returns the x just past the last word.
float add_words(std::vector<TextItem>& items, std::uint32_t page, float x, float y,
                std::initializer_list<std::string_view> words, float size = 10);

// Page 1: `count` lone numbers 2 in the left quarter; page 2: `count`
// pieces "Chapter 3" in the right quarter, every one on baseline 40, so
// each 3 is rejected and finds its partners on page 1. With
// `third_page_witness`, page 3 carries one lone 4 at the left that vouches
// for all of them. `page1_size` other than 10 leaves them without partners.
std::vector<TextItem> crowded_baseline_items(std::size_t count, bool third_page_witness, float page1_size = 10);

// `pages` pages, each with a footer "Annual report of the company" and the
// page's number beside it, on one baseline, alternating sides.
std::vector<TextItem> running_footer_pages(std::uint32_t pages);

}  // namespace morvath::testing
