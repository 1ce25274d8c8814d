// A line's items as a slice of one shared array: slices stay apart, copies
// own their items, size changes leave the neighbours alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "extract/layout/line_grouping.h"
#include "extract/line_items.h"
#include "layout_items.h"

namespace {

using morvath::LineItems;
using morvath::TextItem;
using morvath::testing::text_item;
using Texts = std::vector<std::string>;

// Collects item texts in the order the items are iterated.
Texts texts(const LineItems& items) {
  Texts out;
  for (const TextItem& item : items) out.push_back(item.text);
  return out;
}

// One pool "a".."f" cut into three slices of two.
struct Pooled {
  // Three slices of the pool, two items each.
  std::vector<LineItems> lines;
  // Held weakly, so the test can see when the last slice lets the pool go.
  std::weak_ptr<std::vector<TextItem>> pool;
};

// The local shared pointer ends at return, so afterwards only the slices keep the pool alive.
Pooled three_slices() {
  auto pool = std::make_shared<std::vector<TextItem>>();
  for (const char* t : {"a", "b", "c", "d", "e", "f"}) pool->push_back(text_item(t, 0, 0, 5));
  Pooled p;
  p.pool = pool;
  // Slice l starts at 2 * l and takes two items: "a b", "c d" and "e f".
  for (std::size_t l = 0; l < 3; ++l) p.lines.push_back(LineItems::slice(pool, 2 * l, 2));
  return p;
}

TEST(LineItems, SlicesStayApart) {
  struct Case {
    const char* name;
    // Each change acts on the middle line (and reads the last line for range inserts and swaps);
    // the expected texts show that neither neighbour is touched.
    std::function<void(std::vector<LineItems>&)> change;
    std::vector<Texts> expected;
    // Only changes that keep the size and stay in place (sorting, editing an item, swapping) leave
    // the middle line a slice; any size change, reserve, assignment, move or handover leaves it
    // holding its own items or none.
    bool middle_still_slice;
  } cases[] = {
      {"sorted",
       [](auto& l) { std::sort(l[1].begin(), l[1].end(), [](auto& a, auto& b) { return a.text > b.text; }); },
       {{"a", "b"}, {"d", "c"}, {"e", "f"}},
       true},
      {"item edited", [](auto& l) { l[1][0].text = "x"; }, {{"a", "b"}, {"x", "d"}, {"e", "f"}}, true},
      {"pushed", [](auto& l) { l[1].push_back(text_item("x", 0, 0, 5)); },
       {{"a", "b"}, {"c", "d", "x"}, {"e", "f"}}, false},
      {"own item pushed", [](auto& l) { l[1].push_back(l[1][0]); }, {{"a", "b"}, {"c", "d", "c"}, {"e", "f"}},
       false},
      {"emplaced from own item", [](auto& l) { l[1].emplace_back(l[1].back()); },
       {{"a", "b"}, {"c", "d", "d"}, {"e", "f"}}, false},
      {"inserted at front", [](auto& l) { l[1].insert(l[1].begin(), text_item("x", 0, 0, 5)); },
       {{"a", "b"}, {"x", "c", "d"}, {"e", "f"}}, false},
      {"range inserted", [](auto& l) { l[1].insert(l[1].end(), l[2].begin(), l[2].end()); },
       {{"a", "b"}, {"c", "d", "e", "f"}, {"e", "f"}}, false},
      {"own range inserted", [](auto& l) { l[1].insert(l[1].begin() + 1, l[1].begin(), l[1].end()); },
       {{"a", "b"}, {"c", "c", "d", "d"}, {"e", "f"}}, false},
      {"erased", [](auto& l) { l[1].erase(l[1].begin()); }, {{"a", "b"}, {"d"}, {"e", "f"}}, false},
      {"range erased", [](auto& l) { l[1].erase(l[1].begin(), l[1].end()); }, {{"a", "b"}, {}, {"e", "f"}},
       false},
      {"popped", [](auto& l) { l[1].pop_back(); }, {{"a", "b"}, {"c"}, {"e", "f"}}, false},
      {"cleared", [](auto& l) { l[1].clear(); }, {{"a", "b"}, {}, {"e", "f"}}, false},
      {"resized", [](auto& l) { l[1].resize(1); }, {{"a", "b"}, {"c"}, {"e", "f"}}, false},
      {"reserved", [](auto& l) { l[1].reserve(10); }, {{"a", "b"}, {"c", "d"}, {"e", "f"}}, false},
      {"moved away", [](auto& l) { LineItems gone = std::move(l[1]); }, {{"a", "b"}, {}, {"e", "f"}}, false},
      {"handed over", [](auto& l) { EXPECT_EQ(l[1].take_vector().size(), 2u); }, {{"a", "b"}, {}, {"e", "f"}},
       false},
      {"neighbour assigned", [](auto& l) { l[1] = l[0]; }, {{"a", "b"}, {"a", "b"}, {"e", "f"}}, false},
      {"swapped", [](auto& l) { swap(l[1], l[2]); }, {{"a", "b"}, {"e", "f"}, {"c", "d"}}, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh pool, so no case sees another's changes.
    Pooled p = three_slices();
    c.change(p.lines);
    ASSERT_EQ(p.lines.size(), c.expected.size());
    for (std::size_t l = 0; l < p.lines.size(); ++l) EXPECT_EQ(texts(p.lines[l]), c.expected[l]) << l;
    EXPECT_EQ(p.lines[1].is_slice(), c.middle_still_slice);
    // The first line is never changed by any case and stays a slice.
    EXPECT_TRUE(p.lines[0].is_slice());
    // A line that took its items over no longer holds the pool up.
    p.lines[0] = {};
    p.lines[2] = {};
    // So the pool expires exactly when the middle line no longer is a slice.
    EXPECT_EQ(p.pool.expired(), !p.lines[1].is_slice());
  }
}

TEST(LineItems, CopiesNeverAlias) {
  Pooled p = three_slices();
  LineItems copy = p.lines[1];
  // A copy of a slice owns its items: separate storage, so editing or growing it leaves the slice
  // as it was.
  EXPECT_FALSE(copy.is_slice());
  EXPECT_NE(copy.data(), p.lines[1].data());
  copy[0].text = "x";
  copy.push_back(text_item("y", 0, 0, 5));
  EXPECT_EQ(texts(p.lines[1]), (Texts{"c", "d"}));
  EXPECT_EQ(texts(copy), (Texts{"x", "d", "y"}));

  // Assigned over an owned vector, and over a slice.
  LineItems owned{text_item("o", 0, 0, 5)};
  // Copy assignment over an owned vector, and on the next line over a slice.
  owned = p.lines[2];
  p.lines[0] = p.lines[2];
  // The source is changed only after both copies are made, and neither copy follows it.
  p.lines[2][0].text = "z";
  EXPECT_EQ(texts(owned), (Texts{"e", "f"}));
  EXPECT_EQ(texts(p.lines[0]), (Texts{"e", "f"}));
  // A slice that is assigned over turns into an owning line.
  EXPECT_FALSE(p.lines[0].is_slice());
}

TEST(LineItems, MovesKeepTheSlice) {
  Pooled p = three_slices();
  const TextItem* first = p.lines[2].data();
  LineItems moved = std::move(p.lines[2]);
  // A move hands over the slice as it is, pointing at the same place in the pool, and leaves the
  // source empty.
  EXPECT_TRUE(moved.is_slice());
  EXPECT_EQ(moved.data(), first);
  EXPECT_TRUE(p.lines[2].empty());  // NOLINT(bugprone-use-after-move)
  p.lines[0] = std::move(moved);
  // Move assignment onto another slice also keeps the moved slice's place.
  EXPECT_EQ(p.lines[0].data(), first);
  EXPECT_EQ(texts(p.lines[0]), (Texts{"e", "f"}));
  // The pool lives as long as its last slice.
  p.lines.clear();
  // The moved-from line still exists here, so it must hold no reference to the pool, or the pool
  // would not expire.
  EXPECT_TRUE(p.pool.expired());
}

TEST(LineItems, SliceBoundsAreClamped) {
  auto pool = std::make_shared<std::vector<TextItem>>();
  pool->push_back(text_item("a", 0, 0, 5));
  pool->push_back(text_item("b", 0, 0, 5));
  // A count past the end is cut to what is left: from index 1 of two items only "b".
  EXPECT_EQ(texts(LineItems::slice(pool, 1, 5)), (Texts{"b"}));
  // A start at or past the end, a count of zero or a null pool gives an empty slice.
  EXPECT_TRUE(LineItems::slice(pool, 2, 1).empty());
  EXPECT_TRUE(LineItems::slice(pool, 0, 0).empty());
  EXPECT_TRUE(LineItems::slice(nullptr, 0, 1).empty());
}

// A page grouped as a whole: its lines are slices of one array, each
// changeable on its own.
TEST(LineItems, GroupedPageLinesAreIndependentSlices) {
  // Items come shuffled; y 100 lies above y 50, so the line at 100 comes first, each line sorted
  // by x.
  std::vector<TextItem> items = {text_item("c", 60, 100, 10), text_item("a", 10, 100, 10),
                                 text_item("b", 30, 100, 10), text_item("y", 30, 50, 10),
                                 text_item("x", 10, 50, 10)};
  std::vector<morvath::TextLine> lines = morvath::group_items_into_lines(std::move(items), 0.1f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].items.is_slice());
  EXPECT_TRUE(lines[1].items.is_slice());
  EXPECT_EQ(texts(lines[0].items), (Texts{"a", "b", "c"}));
  EXPECT_EQ(texts(lines[1].items), (Texts{"x", "y"}));
  // One line shrinks and the other grows, and each change must leave the other line alone.
  lines[0].items.erase(lines[0].items.begin() + 1);
  lines[1].items.push_back(text_item("z", 50, 50, 10));
  // Copying the lines copies their items, so changing a copy leaves the originals as they were.
  std::vector<morvath::TextLine> copies = lines;
  copies[0].items[0].text = "changed";
  EXPECT_EQ(texts(lines[0].items), (Texts{"a", "c"}));
  EXPECT_EQ(texts(lines[1].items), (Texts{"x", "y", "z"}));
}

// A page given bottom to top is walked top down: its lines take their
// places in the shared array in input order, and still read top down.
TEST(LineItems, GroupedUpwardPageLinesReadTopDown) {
  std::vector<TextItem> items;
  for (const float y : {100.0f, 200.0f, 300.0f, 400.0f}) {
    const std::string n = std::to_string(static_cast<int>(y));
    // Each baseline gets its right item first and its left one second, and the baselines rise, so
    // the page runs bottom to top.
    items.push_back(text_item(n + "b", 30, y, 10));
    items.push_back(text_item(n + "a", 10, y, 10));
  }
  const std::vector<morvath::TextLine> lines = morvath::group_items_into_lines(std::move(items), 0.1f);
  ASSERT_EQ(lines.size(), 4u);
  // The lines read top down, each left to right.
  const std::vector<Texts> expected = {{"400a", "400b"}, {"300a", "300b"}, {"200a", "200b"}, {"100a", "100b"}};
  for (std::size_t l = 0; l < lines.size(); ++l) {
    EXPECT_EQ(texts(lines[l].items), expected[l]) << l;
    EXPECT_TRUE(lines[l].items.is_slice());
  }
  // Laid out in input order: the last line read comes first in the array.
  EXPECT_EQ(lines[3].items.data() + 2, lines[2].items.data());
}

}  // namespace
