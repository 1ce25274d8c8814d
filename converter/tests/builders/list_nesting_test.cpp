/*
 * Tests flush_list_items and nest_list_items, which turn a flat run of pending items into nested
 * List blocks. Each item carries a level, number, style and list id. Most expected shapes are
 * compared as render_markdown output, so a single string shows nesting, start numbers and list
 * breaks. The structural test inspects the blocks directly, and the last test checks that depth
 * stops at max_list_nesting however high the levels go.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/markdown/render_markdown.h"
#include "render/markdown/render_builders.h"
#include "builders/list_nesting.h"

namespace {

using namespace build;

// One item holding a single paragraph; the defaults make a bullet with number 0 in list 1.
PendingListItem pending(std::string text, std::uint64_t level, std::uint64_t number = 0,
                        ListStyle style = ListStyle::Bullet, std::uint64_t list_id = 1) {
  PendingListItem it;
  it.blocks.push_back(p(std::move(text)));
  it.list_id = list_id;
  it.style = style;
  it.level = level;
  it.number = number;
  return it;
}

// The nested blocks, shown through the writer.
std::string nested(std::vector<PendingListItem> items) {
  // flush_list_items appends the nested lists after the blocks already present and must leave the
  // pending vector empty.
  Document d;
  d.blocks.push_back(p("before"));
  flush_list_items(d.blocks, items);
  EXPECT_TRUE(items.empty());
  return render_markdown(d);
}

TEST(ListNesting, Cases) {
  constexpr auto D = ListStyle::Decimal;
  struct Case {
    const char* name;
    std::vector<PendingListItem> items;
    std::string expected;
  };
  std::vector<Case> cases;
  // A deeper item goes into the blocks of the item before it, and a jump of two levels still adds
  // only one list. A first item deeper than 0 is wrapped in a placeholder item, rendered "- - a".
  // A numbered list starts at its first number. A number that does not follow the previous one, a
  // style change or a new list id closes the list and starts another.
  cases.push_back({"deeper items go into the item before",
                   {pending("a", 0), pending("b", 1), pending("c", 1), pending("d", 0)},
                   "before\n\n- a\n\n  - b\n  - c\n\n- d\n"});
  cases.push_back({"a skipped level adds no empty list", {pending("a", 0), pending("b", 2)}, "before\n\n- a\n\n  - b\n"});
  cases.push_back({"a deeper start gets a placeholder item",
                   {pending("a", 2), pending("b", 0)},
                   "before\n\n- - a\n\n- b\n"});
  cases.push_back({"a gap in the numbers starts a new list",
                   {pending("a", 0, 1, D), pending("b", 0, 2, D), pending("c", 0, 4, D)},
                   "before\n\n1. a\n2. b\n\n4. c\n"});
  cases.push_back({"a list starts at its first number", {pending("a", 0, 3, D), pending("b", 0, 4, D)},
                   "before\n\n3. a\n4. b\n"});
  cases.push_back({"a style change starts a new list", {pending("a", 0, 1), pending("b", 0, 2, D)},
                   "before\n\n- a\n\n2. b\n"});
  cases.push_back({"another list id starts a new list", {pending("a", 0, 0, ListStyle::Bullet, 1), pending("b", 0, 0, ListStyle::Bullet, 2)},
                   "before\n\n- a\n\n- b\n"});
  cases.push_back({"bullets start at 1 whatever their number", {pending("a", 5, 9), pending("b", 5, 3)},
                   "before\n\n- a\n- b\n"});
  cases.push_back({"nested numbering", {pending("a", 0, 1, D), pending("x", 1, 1, ListStyle::LowerAlpha), pending("y", 1, 2, ListStyle::LowerAlpha), pending("b", 0, 2, D)},
                   "before\n\n1. a\n\n   - a. x\n   - b. y\n\n2. b\n"});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nested(std::move(c.items)), c.expected);
  }
}

TEST(ListNesting, StructureAndEdges) {
  std::vector<PendingListItem> none;
  std::vector<Block> target;
  flush_list_items(target, none);
  EXPECT_TRUE(target.empty());

  // A placeholder list: bullet, start 1, one empty item holding the nested list.
  auto blocks = nest_list_items({pending("a", 3), pending("b", 1)});
  ASSERT_EQ(blocks.size(), 2u);
  const auto& first = std::get<List>(blocks[0]);
  ASSERT_EQ(first.items.size(), 1u);
  EXPECT_EQ(first.start, 1u);
  ASSERT_EQ(first.items[0].blocks.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<List>(first.items[0].blocks[0]));

  // A number at the top of the range cannot be followed.
  constexpr auto top = std::numeric_limits<std::uint64_t>::max();
  // The maximum uint64 number has no successor, so whatever comes next, here number 0, starts a
  // second list.
  blocks = nest_list_items({pending("a", 0, top, ListStyle::Decimal), pending("b", 0, 0, ListStyle::Decimal)});
  EXPECT_EQ(blocks.size(), 2u);

  // Labels are carried unchanged.
  auto labelled = pending("a", 0, 1, ListStyle::Decimal);
  labelled.label = "(1)";
  blocks = nest_list_items({std::move(labelled)});
  EXPECT_EQ(std::get<List>(blocks[0]).items[0].label, "(1)");
}

TEST(ListNesting, ManyDistinctLevelsStayBounded) {
  // Levels taken from a file may climb without end; nesting stops at a fixed depth.
  std::vector<PendingListItem> items;
  // 10000 items, each one level deeper than the one before.
  for (std::uint64_t l = 0; l < 10000; ++l) items.push_back(pending("x", l));
  const auto blocks = nest_list_items(std::move(items));
  ASSERT_EQ(blocks.size(), 1u);
  unsigned depth = 0;
  const Block* b = &blocks[0];
  std::size_t last_items = 0;
  // Walks into the last item of each list while that item holds more than its own paragraph,
  // counting the depth reached.
  while (const auto* l = std::get_if<List>(b)) {
    ++depth;
    last_items = l->items.size();
    const auto& inner = l->items.back().blocks;
    if (inner.size() < 2) break;
    b = &inner.back();
  }
  EXPECT_EQ(depth, max_list_nesting);
  // The first max_list_nesting - 1 items each open a level, and every later item lands in the
  // deepest list, so that list has 10000 - (max_list_nesting - 1) items.
  EXPECT_EQ(last_items, 10000u - (max_list_nesting - 1));
}

}  // namespace
