#include "markdown/continued_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace morvath::markdown {
namespace {

PageBlock block(std::string markdown) {
  PageBlock b;
  b.markdown = std::move(markdown);
  b.y = 700;
  b.x = 72;
  return b;
}

const std::string head3 = "| A | B | C |\n| --- | --- | --- |\n";

TEST(ContinuedTables, ColumnCount) {
  EXPECT_EQ(markdown_table_columns("| A | B |\n| --- | --- |\n| 1 | 2 |\n"), 2u);
  EXPECT_EQ(markdown_table_columns("|A|B|\r\n|---|---|\r\n"), 2u);
  EXPECT_EQ(markdown_table_columns("Label\t12\nOther\t3\n"), 0u);
  EXPECT_EQ(markdown_table_columns("| A |\n"), 0u);
  EXPECT_EQ(markdown_table_columns("x\n---\n"), 0u);
}

TEST(ContinuedTables, Runs) {
  struct Case {
    const char* name;
    std::map<std::uint32_t, std::vector<std::string>> pages;
    std::set<std::uint32_t> text_pages;
    std::map<std::uint32_t, std::vector<std::string>> expected;
  } cases[] = {
      {"three table-only pages with repeated headers",
       {{4, {head3 + "| 1 | 2 | 3 |\n"}}, {5, {head3 + "| 4 | 5 | 6 |\n"}}, {6, {head3 + "| 7 | 8 | 9 |\n"}}},
       {},
       {{4, {head3 + "| 1 | 2 | 3 |\n| 4 | 5 | 6 |\n| 7 | 8 | 9 |\n"}}}},
      {"a page with text starts nothing",
       {{4, {head3 + "| 1 | 2 | 3 |\n"}}, {5, {head3 + "| 4 | 5 | 6 |\n"}}},
       {4},
       {{4, {head3 + "| 1 | 2 | 3 |\n"}}, {5, {head3 + "| 4 | 5 | 6 |\n"}}}},
      {"a gap between pages",
       {{4, {head3 + "| 1 | 2 | 3 |\n"}}, {6, {head3 + "| 4 | 5 | 6 |\n"}}},
       {},
       {{4, {head3 + "| 1 | 2 | 3 |\n"}}, {6, {head3 + "| 4 | 5 | 6 |\n"}}}},
      {"another column count starts its own run",
       {{4, {head3 + "| 1 | 2 | 3 |\n"}},
        {5, {"| A | B | C | D |\n| --- | --- | --- | --- |\n| 1 | 2 | 3 | 4 |\n"}},
        {6, {"| A | B | C | D |\n| --- | --- | --- | --- |\n| 5 | 6 | 7 | 8 |\n"}}},
       {},
       {{4, {head3 + "| 1 | 2 | 3 |\n"}}, {5, {"| A | B | C | D |\n| --- | --- | --- | --- |\n| 1 | 2 | 3 | 4 |\n| 5 | 6 | 7 | 8 |\n"}}}},
      {"two blocks on a page",
       {{4, {head3 + "| 1 | 2 | 3 |\n"}}, {5, {head3 + "| 4 | 5 | 6 |\n", head3}}},
       {},
       {{4, {head3 + "| 1 | 2 | 3 |\n"}}, {5, {head3 + "| 4 | 5 | 6 |\n", head3}}}},
      {"key-value lines never join",
       {{4, {"Label\t1\n"}}, {5, {"Other\t2\n"}}},
       {},
       {{4, {"Label\t1\n"}}, {5, {"Other\t2\n"}}}},
      {"carriage returns dropped",
       {{4, {head3 + "| 1 | 2 | 3 |\n"}}, {5, {"| A | B | C |\r\n| --- | --- | --- |\r\n| 4 | 5 | 6 |\r\n"}}},
       {},
       {{4, {head3 + "| 1 | 2 | 3 |\n| 4 | 5 | 6 |\n"}}}},
  };
  for (const Case& c : cases) {
    PageBlocks blocks;
    for (const auto& [page, texts] : c.pages)
      for (const std::string& text : texts) blocks[page].push_back(block(text));
    join_continued_tables(blocks, c.text_pages, c.text_pages);
    std::map<std::uint32_t, std::vector<std::string>> got;
    for (const auto& [page, list] : blocks)
      for (const PageBlock& b : list) got[page].push_back(b.markdown);
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(blocks.begin() == blocks.end() ? 0.0f : blocks.at(c.expected.begin()->first).front().y, 700.0f) << c.name;
  }
}

// Text above a run's first table and below its last one stays outside the
// run; text after the table on its page, or before the continuation on the
// next, means the table ended.
TEST(ContinuedTables, TextAtTheRunsEdges) {
  const struct {
    const char* name;
    std::set<std::uint32_t> before, after;
    bool joined;
  } cases[] = {
      {"heading above, note below", {4}, {5}, true},
      {"table-only pages", {}, {}, true},
      {"text after the first table", {}, {4}, false},
      {"text before the continuation", {5}, {}, false},
  };
  for (const auto& c : cases) {
    PageBlocks blocks;
    blocks[4].push_back(block(head3 + "| 1 | 2 | 3 |\n"));
    blocks[5].push_back(block("| 4 | 5 | 6 |\n| --- | --- | --- |\n| 7 | 8 | 9 |\n"));
    join_continued_tables(blocks, c.before, c.after);
    EXPECT_EQ(blocks.size() == 1, c.joined) << c.name;
    if (c.joined) {
      EXPECT_EQ(blocks.at(4).front().markdown, head3 + "| 1 | 2 | 3 |\n| 4 | 5 | 6 |\n| 7 | 8 | 9 |\n");
    }
  }
}

// The continuation's first line is its first data row unless it repeats
// the header, and its rows go before the first table's notes.
TEST(ContinuedTables, NoRowIsLostOrPlacedAfterTheNotes) {
  PageBlocks blocks;
  blocks[4].push_back(block(head3 + "| 1 | 2 | 3 |\n\n(1) Estimated\n"));
  blocks[5].push_back(block("| 4 | 5 | 6 |\n| --- | --- | --- |\n| 7 | 8 | 9 |\n\nNote: final\n"));
  join_continued_tables(blocks, {}, {});
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks.at(4).front().markdown, head3 + "| 1 | 2 | 3 |\n| 4 | 5 | 6 |\n| 7 | 8 | 9 |\n\n(1) Estimated\nNote: final\n");
}

}  // namespace
}  // namespace morvath::markdown
