// The confirmation passes: running lines over the page sequence, the two
// numbers of a spread, and book pages that alternate sides.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "extract/layout/page_number_confirmation.h"
#include "extract/layout/running_items.h"
#include "support/running_items_input.h"

namespace {

using morvath::PageSide;
using morvath::TextItem;
using morvath::testing::add_words;
using morvath::testing::text_item;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Pages whose candidates are marked, and whose are confirmed.
struct Verdict {
  // Pages, not item indices, so several candidates on one page count once.
  std::set<std::uint32_t> marked;
  std::set<std::uint32_t> confirmed;
};

// Runs both passes over the same items and total. find_running_items gets a candidate per item
// from page_number_candidate, and mark_running_items works from the items alone. Items that are
// not candidates are skipped, so a flag on a title word never shows up as a page.
Verdict verdict(const std::vector<TextItem>& items, std::uint32_t total_pages) {
  morvath::PageNumberCandidates candidates;
  for (const TextItem& i : items) candidates.push_back(morvath::page_number_candidate(i));
  const auto flags = morvath::find_running_items(items, candidates, total_pages);
  const auto marked = morvath::mark_running_items(items, total_pages);
  Verdict v;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!candidates[i]) continue;
    if (marked[i]) v.marked.insert(items[i].page);
    if (flags.confirmed[i]) v.confirmed.insert(items[i].page);
  }
  return v;
}

std::set<std::uint32_t> range(std::uint32_t first, std::uint32_t last, std::uint32_t step = 1) {
  std::set<std::uint32_t> s;
  for (std::uint32_t p = first; p <= last; p += step) s.insert(p);
  return s;
}

TEST(PageNumberConfirmation, MinimumRunningPages) {
  const std::pair<std::uint32_t, std::uint64_t> cases[] = {
      {0, 4}, {1, 4}, {13, 4}, {14, 5}, {16, 5}, {17, 6}, {20, 6}, {100, 30}, {UINT32_MAX, 1288490189},
  };
  // The expected values fit three tenths of the page count rounded up, with a floor of 4: 14 pages
  // need 5 (4.2 up), 17 need 6, 100 need 30. The 64-bit expected type checks the largest count
  // without wrapping.
  for (const auto& [pages, needed] : cases) EXPECT_EQ(morvath::min_running_pages(pages), needed) << pages;
}

TEST(PageNumberConfirmation, SideOfAnItem) {
  std::vector<TextItem> items{text_item("Body", 0, 400, 1, 1, 100), text_item("", 500, 400, 1),
                              text_item("x", 900, 400, 3, 1, 1)};
  items[1].kind = morvath::ItemKind::image();
  // Adds a two-point-wide candidate at height 40 and measures page extents with it in place. It
  // then asks the item's side and removes the item again, so each call sees the same page.
  auto side = [&](float x, float size, std::uint32_t page = 1) {
    items.push_back(text_item("1", x, 40, page, size, 2));
    const auto extents = morvath::page_extents(items);
    const PageSide s = morvath::page_side_of_item(items.size() - 1, extents, items);
    items.pop_back();
    return s;
  };
  // Extent 0 to 100 (the blank image does not count): quarters at 25, 75.
  EXPECT_EQ(side(24, 1), PageSide::Left);
  EXPECT_EQ(side(24.5f, 1), PageSide::Undecided);
  EXPECT_EQ(side(49, 1), PageSide::Undecided);
  EXPECT_EQ(side(74, 1), PageSide::Right);
  // A NaN x leaves the extent alone but gives the item no centre.
  EXPECT_EQ(side(nan, 1), PageSide::Undecided);
  EXPECT_EQ(side(10, nan), PageSide::Left);
  // 26 × 3.8 is 98.8, within the width of 100, while 26 × 3.9 is 101.4.
  EXPECT_EQ(side(10, 3.8f), PageSide::Left);
  EXPECT_EQ(side(10, 3.9f), PageSide::Undecided);  // 26 × size beyond the width
  EXPECT_EQ(side(10, 1, 2), PageSide::Undecided);  // the item alone is too narrow
}

// A footer "<title> n" (or "n <title>") on each page, over a body line.
std::vector<TextItem> footers(const std::vector<std::uint32_t>& pages, const std::vector<std::uint32_t>& values,
                              const std::vector<float>& ys = {}) {
  // Each page gets a body line at height 400 and a six-word footer from x 380 that ends in the
  // printed value. The footer sits at height 40 unless ys gives one per page.
  std::vector<TextItem> items;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    items.push_back(text_item("Body", 50, 400, pages[i], 10, 510));
    const float y = ys.empty() ? 40 : ys[i];
    add_words(items, pages[i], 380, y, {"Annual", "report", "of", "the", "company", std::to_string(values[i])});
  }
  return items;
}

// Pages 3 to 7, and page 3 again further left on the same baseline.
std::vector<TextItem> twice_on_page_3() {
  std::vector<TextItem> items = footers({3, 4, 5, 6, 7}, {3, 4, 5, 6, 7});
  // A second running line on page 3 ends in 2, so that page carries two values and no page of the
  // run is confirmed.
  add_words(items, 3, 0, 40, {"Annual", "report", "of", "the", "company", "2"});
  return items;
}

std::vector<std::uint32_t> count_up(std::uint32_t first, std::size_t n, std::uint32_t step = 1) {
  std::vector<std::uint32_t> v;
  for (std::size_t i = 0; i < n; ++i) v.push_back(first + static_cast<std::uint32_t>(i) * step);
  return v;
}

TEST(PageNumberConfirmation, RunningLineSequences) {
  const auto pages3to12 = count_up(3, 10);
  // Traces against min_running_pages: ten pages meet the 4 a 12-page document needs, but 34 pages
  // need 11. Values 95 to 104 fail for 12 pages yet pass for 30. A baseline moved 3 points breaks
  // the run, but one moved 2.9 does not.
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    std::uint32_t total_pages;
    std::set<std::uint32_t> confirmed;
  } cases[] = {
      {"three pages of five", footers({1, 2, 3}, {1, 2, 3}), 5, {}},
      {"pages 3 to 12", footers(pages3to12, count_up(7, 10)), 12, range(3, 12)},
      {"one jump of three", footers(pages3to12, {7, 8, 9, 10, 11, 14, 15, 16, 17, 18}), 12, range(3, 12)},
      {"one wrong value", footers(pages3to12, {7, 8, 9, 10, 50, 12, 13, 14, 15, 16}), 12, {}},
      {"one jump of two", footers(pages3to12, {7, 8, 9, 11, 12, 13, 14, 15, 16, 17}), 12, range(3, 12)},
      {"a volume number", footers(pages3to12, std::vector<std::uint32_t>(10, 5)), 12, {}},
      {"two printed pages per page", footers(pages3to12, count_up(14, 10, 2)), 12, range(3, 12)},
      {"every other page", footers(count_up(1, 10, 2), count_up(1, 10, 2)), 20, range(1, 19, 2)},
      {"above the limit", footers(pages3to12, count_up(95, 10)), 12, {}},
      {"within a longer document's limit", footers(pages3to12, count_up(95, 10)), 30, range(3, 12)},
      {"too few pages of a long document", footers(pages3to12, count_up(7, 10)), 34, {}},
      {"twice on one page", twice_on_page_3(), 8, {}},
      {"baselines 3 apart", footers(pages3to12, count_up(7, 10), {40, 40, 40, 43, 40, 40, 40, 40, 40, 40}), 12, {}},
      {"baselines 2.9 apart", footers(pages3to12, count_up(7, 10), {40, 40, 40, 42.9f, 40, 40, 40, 40, 40, 40}), 12,
       range(3, 12)},
  };
  for (const Case& c : cases) {
    const Verdict v = verdict(c.items, c.total_pages);
    EXPECT_EQ(v.confirmed, c.confirmed) << c.name;
    EXPECT_EQ(v.marked, c.confirmed) << c.name;
  }
}

TEST(PageNumberConfirmation, EachEndOfARunningLineIsJudgedAlone) {
  std::vector<TextItem> items;
  for (std::uint32_t page = 1; page <= 8; ++page)
    add_words(items, page, 100, 30, {std::to_string(page), "Annual", "report", "of", "the", "company", "3"});
  morvath::PageNumberCandidates candidates;
  for (const TextItem& i : items) candidates.push_back(morvath::page_number_candidate(i));
  const auto flags = morvath::find_running_items(items, candidates, 8);
  // Each page adds seven words and no body item, so index i is a page's first word (its page
  // number) and i + 6 its last (the constant 3).
  for (std::size_t i = 0; i < items.size(); i += 7) {
    EXPECT_TRUE(flags.confirmed[i]) << i;
    EXPECT_FALSE(flags.confirmed[i + 6]) << i;
  }
}

// One PDF page holding a spread: a number in each outer quarter.
struct SpreadSide {
  // Defaults give a number of size 10 on baseline 40; with_title adds a two-word title starting 70
  // points to its left.
  std::string value;
  float x;
  float y = 40;
  float size = 10;
  bool with_title = false;
};

std::vector<TextItem> spread(const SpreadSide& left, const SpreadSide& right) {
  std::vector<TextItem> items{text_item("Body", 50, 400, 1, 10, 510)};
  for (const SpreadSide& s : {left, right}) {
    if (s.with_title) add_words(items, 1, s.x - 70, s.y, {"Running", "title"});
    items.push_back(text_item(s.value, s.x, s.y, 1, s.size));
  }
  return items;
}

TEST(PageNumberConfirmation, TwoPageSpreads) {
  const SpreadSide left{"12", 60};
  const SpreadSide right{"13", 500, 40, 10, true};
  // Returns a changed copy, so each case alters one thing from the facing-numbers pair.
  auto with = [](SpreadSide s, auto change) {
    change(s);
    return s;
  };
  struct Case {
    const char* name;
    SpreadSide left;
    SpreadSide right;
    bool right_confirmed;
  } cases[] = {
      {"facing numbers", left, right, true},
      {"both beside titles", with(left, [](auto& s) { s.with_title = true; s.x = 130; }), right, false},
      {"baselines 3 apart", with(left, [](auto& s) { s.y = 43; }), right, false},
      {"baselines 2.9 apart", with(left, [](auto& s) { s.y = 42.9f; }), right, true},
      {"not neighbours", with(left, [](auto& s) { s.value = "11"; }), right, false},
      {"the next number", with(left, [](auto& s) { s.value = "14"; }), right, true},
      {"left number in the middle", with(left, [](auto& s) { s.x = 300; }), right, false},
      {"both on the right", with(left, [](auto& s) { s.x = 540; }), right, false},
      {"a large right number", left, with(right, [](auto& s) { s.size = 13; }), false},
      {"a NaN baseline", left, with(right, [](auto& s) { s.y = std::nanf(""); }), false},
  };
  // Here 13 is confirmed only when the left value is 12 or 14, when both numbers sit in outer
  // quarters at the same size, when their baselines are under 3 apart, and when not both stand
  // beside a title.
  for (const Case& c : cases) {
    const Verdict v = verdict(spread(c.left, c.right), 10);
    EXPECT_EQ(v.confirmed.count(1), c.right_confirmed ? 1u : 0u) << c.name;
  }
}

// Book pages 1 to 8: even pages print their number at the left, odd pages
// at the right, beside a short title, unless the page is in `alone`.
struct BookPage {
  float y = 40;
  float size = 10;
  // Negative means the side's default: 60 on even pages, 540 on odd ones.
  float x = -1;  // default by side
};

std::vector<TextItem> book(const std::set<std::uint32_t>& alone, std::map<std::uint32_t, BookPage> changes = {},
                           std::uint32_t first_number = 1) {
  std::vector<TextItem> items;
  for (std::uint32_t page = 1; page <= 8; ++page) {
    const BookPage b = changes[page];
    items.push_back(text_item("Body", 50, 400, page, 10, 510));
    const std::string number = std::to_string(page - 1 + first_number);
    const bool left = page % 2 == 0;
    float x = b.x >= 0 ? b.x : left ? 60 : 540;
    if (!alone.count(page)) {
      // The title goes right of a left-hand number and left of a right-hand one, on the inner
      // side.
      if (left)
        add_words(items, page, x + 15, b.y, {"Intro"});
      else
        add_words(items, page, x - 30, b.y, {"Intro"});
    }
    items.push_back(text_item(number, x, b.y, page, b.size));
  }
  return items;
}

TEST(PageNumberConfirmation, AlternatingSides) {
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    std::set<std::uint32_t> confirmed;
  } cases[] = {
      {"all beside titles", book({}), {}},
      {"two lone left numbers", book({2, 4}), {1, 3, 5}},
      {"numbering with an offset", book({2, 4}, {}, 11), {1, 3, 5}},
      {"sizes 1.0 apart", book({2, 4}, {{3, {40, 11}}}), {1, 5}},
      {"sizes 0.9 apart", book({2, 4}, {{3, {40, 10.9f}}}), {1, 3, 5}},
      {"witness on another baseline", book({2, 4}, {{4, {44}}}), {}},
      {"a centred number", book({2, 4}, {{3, {40, 10, 300}}}), {1, 5}},
      {"one lone number", book({2}), {}},
  };
  // Lone numbers on pages 2 and 4 confirm their titled neighbours 1, 3 and 5, but not 7 and not
  // themselves. A lone page 2 alone confirms nothing, and neither does page 4 moved to baseline
  // 44. Page 3 drops out at size 11 or at x 300.
  for (const Case& c : cases) {
    const Verdict v = verdict(c.items, 8);
    EXPECT_EQ(v.confirmed, c.confirmed) << c.name;
  }
}

}  // namespace
