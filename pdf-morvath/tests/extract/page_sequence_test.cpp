// Margin numbers that the page sequence does not vouch for stay text; page
// numbers that follow the pages are still marked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "extract/layout/page_sequence.h"
#include "extract/layout/running_items.h"
#include "support/running_items_input.h"

namespace {

using morvath::TextItem;
using morvath::testing::add_words;
using morvath::testing::text_item;

constexpr float top = 760;
constexpr float foot = 60;

// Items with the numbers whose marks are checked and the marks expected.
struct Pages {
  std::vector<TextItem> items;
  std::vector<std::pair<std::size_t, bool>> numbers;

  // A number at x 57 and, a tab stop away, the words of its line.
  void row(std::uint32_t page, float y, std::uint32_t value, bool marked,
           std::initializer_list<std::string_view> words = {"Victory", "Day"}) {
    number(page, 57, y, value, marked);
    add_words(items, page, 92, y, words);
  }
  void number(std::uint32_t page, float x, float y, std::uint32_t value, bool marked) {
    numbers.emplace_back(items.size(), marked);
    items.push_back(text_item(std::to_string(value), x, y, page));
  }
  void words(std::uint32_t page, float y, std::initializer_list<std::string_view> w) { add_words(items, page, 92, y, w); }
  // Body text in the band, so that every page has an extent.
  void body(std::uint32_t pages) {
    for (std::uint32_t p = 1; p <= pages; ++p) words(p, 400, {"Body", "text", "of", "the", "page"});
  }
};

Pages calendar_rows() {
  Pages d;
  d.body(4);
  d.row(1, top, 9, false);
  d.row(1, foot, 22, false);
  d.row(2, top, 1, false);
  d.row(2, foot, 13, false);
  d.row(3, top, 5, false);
  d.row(3, foot, 15, false);
  d.row(4, top, 18, false);
  d.row(4, foot, 3, false);
  return d;
}

Pages lone_day_between_entry_lines() {
  // The day sits between the two lines of its entry, on no line of text.
  Pages d;
  d.body(3);
  d.row(1, top, 28, false);
  d.words(2, 767, {"Birthday", "of", "the", "publisher"});
  d.number(2, 57, 760, 4, false);
  d.words(2, 753, {"of", "the", "encyclopaedia"});
  d.row(2, 727, 9, false);
  d.row(3, foot, 22, false);
  return d;
}

Pages page_numbers_and_days() {
  Pages d;
  d.body(4);
  for (std::uint32_t p = 1; p <= 4; ++p) d.number(p, 290, 40, p, true);
  d.row(1, top, 9, false);
  d.row(2, top, 17, false);
  d.row(3, foot, 30, false);
  d.row(4, top, 2, false);
  return d;
}

Pages footer_title_with_numbers(std::uint32_t offset, std::uint32_t step) {
  Pages d;
  d.body(6);
  for (std::uint32_t p = 1; p <= 6; p += step) {
    d.words(p, 40, {"Annual", "report"});
    d.number(p, 500, 40, p + offset, true);
  }
  return d;
}

Pages single_page_footer() {
  // No sequence vouches for it, and a page number stands alone on its
  // line: the number is read with its line, as a table row's would be.
  Pages d;
  d.body(1);
  d.words(1, 40, {"Annual", "report"});
  d.number(1, 500, 40, 1, false);
  return d;
}

Pages alone_on_its_line() {
  // Nearby pages carry numbers out of sequence, but this one shares its
  // line with nothing and its page holds no other: the doubt favours a
  // page number.
  Pages d;
  d.body(3);
  d.row(1, top, 9, false);
  d.number(2, 290, 40, 7, true);
  d.row(3, top, 12, false);
  return d;
}

Pages sequence_at_another_height() {
  // Values follow the pages, but each at a different height: no witness.
  Pages d;
  d.body(3);
  d.row(1, top, 5, false);
  d.row(2, top + 20, 6, false);
  d.row(3, top - 20, 7, false);
  return d;
}

TEST(PageSequence, MarginNumbersOutsideThePageSequence) {
  const struct Case {
    const char* name;
    Pages pages;
    std::uint32_t total;
  } cases[] = {
      {"day numbers opening rows near the edges", calendar_rows(), 4},
      {"lone day between the lines of its entry", lone_day_between_entry_lines(), 3},
      {"page numbers among day numbers", page_numbers_and_days(), 4},
      {"footer title with page numbers", footer_title_with_numbers(0, 1), 6},
      {"footer title, numbering offset", footer_title_with_numbers(10, 1), 6},
      {"footer title on every other page", footer_title_with_numbers(0, 2), 6},
      {"footer title on a single page", single_page_footer(), 1},
      {"unvouched number alone on its line", alone_on_its_line(), 3},
      {"sequence at another height", sequence_at_another_height(), 3},
  };
  for (const Case& c : cases) {
    const std::vector<bool> marked = morvath::mark_running_items(c.pages.items, c.total);
    ASSERT_EQ(marked.size(), c.pages.items.size()) << c.name;
    for (const auto& [index, expected] : c.pages.numbers)
      EXPECT_EQ(marked[index], expected) << c.name << ": " << c.pages.items[index].text << " on page "
                                         << c.pages.items[index].page;
  }
}

TEST(PageSequence, MismatchedListsAreLeftAlone) {
  const Pages d = calendar_rows();
  morvath::PageNumberCandidates candidates;
  for (const TextItem& item : d.items) candidates.push_back(morvath::page_number_candidate(item));
  morvath::RunningItemFlags flags;
  flags.rejected.assign(d.items.size() - 1, false);
  flags.confirmed.assign(d.items.size(), false);
  morvath::reject_off_sequence_numbers(d.items, candidates, flags);
  EXPECT_EQ(flags.rejected, std::vector<bool>(d.items.size() - 1, false));
}

}  // namespace
