#include "markdown/column_layout_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "markdown/assemble_markdown.h"
#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/load_for_test.h"
#include "support/content_pdf.h"
#include "tables/heuristic_items.h"

namespace morvath::markdown {
namespace {

using testing::grid_items;
using testing::word;
using Rows = std::vector<std::vector<std::string>>;

const std::vector<float> four_columns = {50, 180, 310, 440};

// Eight rows of short cells in four columns, 14 points apart from 700 down.
Rows short_cells() {
  Rows rows;
  const char* const names[] = {"Apple", "Pear", "Plum", "Fig", "Quince", "Cherry", "Peach", "Lime"};
  for (int r = 0; r < 8; ++r)
    rows.push_back({names[r], std::to_string(10 + r), "Box " + std::to_string(r), r % 2 ? "Yes" : "No"});
  return rows;
}

// One column group holding every item of the page; the group's items are
// document items 100, 101, ... The formatter writes the cells row by row.
struct Group {
  std::vector<TextItem> items;
  std::vector<std::size_t> page_items;
  std::vector<std::size_t> indices;
  std::set<std::size_t> consumed;
  PageBlocks blocks;

  explicit Group(std::vector<TextItem> group) : items(std::move(group)) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      page_items.push_back(100 + i);
      indices.push_back(i);
    }
  }

  // The one table's rows ("a|b|c|d"), empty when there is none.
  std::vector<std::string> run(std::size_t rects = 0, std::size_t segments = 0) {
    HeuristicPassContext c;
    c.page = 1;
    c.group_page_indices = indices;
    c.page_items = page_items;
    c.consumed_items = &consumed;
    c.table_blocks = &blocks;
    c.format_table = [](const DetectedTable& t) {
      std::string text;
      for (const auto& row : t.cells) {
        for (std::size_t k = 0; k < row.size(); ++k) text += (k ? "|" : "") + row[k];
        text += "\n";
      }
      return text;
    };
    run_column_layout_table(c, items, rects, segments);
    std::vector<std::string> rows;
    if (blocks.empty()) return rows;
    EXPECT_EQ(blocks[1].size(), 1u);
    std::string text = blocks[1].front().markdown;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      rows.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return rows;
  }
};

TEST(ColumnLayoutTable, FourColumnsOfShortCellsAreATable) {
  Group group(grid_items(short_cells(), four_columns, 700, 14));
  const std::vector<std::string> rows = group.run();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "Apple|10|Box 0|No");
  EXPECT_EQ(rows[7], "Lime|17|Box 7|Yes");
  EXPECT_EQ(group.consumed.size(), 32u);
  EXPECT_TRUE(group.consumed.contains(100) && group.consumed.contains(131));
  const PageBlock& block = group.blocks[1].front();
  EXPECT_FLOAT_EQ(block.y, 700.0f);
  EXPECT_FLOAT_EQ(block.x, 50.0f);
  EXPECT_FLOAT_EQ(block.bottom, 700.0f - 7 * 14.0f);
}

TEST(ColumnLayoutTable, ParagraphLinesAroundTheTableStayText) {
  // A lead-in line and paragraphs above and below the grid: their lines run
  // over the columns but for each paragraph's short last line, which fits
  // in one. Those lines are no rows; the table starts at its first row.
  struct Case {
    const char* name;
    std::vector<TextItem> text;
  };
  const auto paragraph = [](float top, int lines, const char* last) {
    std::vector<TextItem> out;
    for (int k = 0; k < lines; ++k)
      out.push_back(word("running words of a paragraph set across the page, line " + std::to_string(k), 50,
                         top - 12.0f * static_cast<float>(k), 10, 440));
    out.push_back(word(last, 50, top - 12.0f * static_cast<float>(lines), 10, 40));
    return out;
  };
  std::vector<TextItem> above = paragraph(760, 3, "board.");
  above.push_back(word("By depot:", 50, 790, 10, 40));
  const std::vector<TextItem> below = paragraph(570, 3, "noted.");
  std::vector<TextItem> both = above;
  both.insert(both.end(), below.begin(), below.end());
  const Case cases[] = {{"above", above}, {"below", below}, {"both", both}};
  for (const Case& c : cases) {
    std::vector<TextItem> items = c.text;
    const std::vector<TextItem> grid = grid_items(short_cells(), four_columns, 700, 14);
    items.insert(items.end(), grid.begin(), grid.end());
    Group group(items);
    const std::vector<std::string> rows = group.run();
    ASSERT_EQ(rows.size(), 8u) << c.name;
    EXPECT_EQ(rows[0], "Apple|10|Box 0|No") << c.name;
    EXPECT_EQ(rows[7], "Lime|17|Box 7|Yes") << c.name;
    EXPECT_EQ(group.consumed.size(), 32u) << c.name;
    EXPECT_FALSE(group.consumed.contains(100)) << c.name;
    EXPECT_FLOAT_EQ(group.blocks[1].front().y, 700.0f) << c.name;
  }
}

TEST(ColumnLayoutTable, GateOnGraphicsAndTakenItems) {
  struct Case {
    std::size_t rects, segments;
    bool table;
  };
  const Case cases[] = {{5, 3, true}, {6, 0, false}, {0, 4, false}};
  for (const Case& c : cases) {
    Group group(grid_items(short_cells(), four_columns, 700, 14));
    EXPECT_EQ(group.run(c.rects, c.segments).empty(), !c.table) << c.rects << " " << c.segments;
  }
  // An item another table took switches the step off.
  Group taken(grid_items(short_cells(), four_columns, 700, 14));
  taken.consumed.insert(117);
  EXPECT_TRUE(taken.run().empty());
  EXPECT_EQ(taken.consumed.size(), 1u);
  // A position that maps nowhere counts for nothing.
  Group unmapped(grid_items(short_cells(), four_columns, 700, 14));
  unmapped.indices[3] = 999;
  unmapped.consumed.insert(103);
  EXPECT_EQ(unmapped.run().size(), 8u);
}

TEST(ColumnLayoutTable, TwoOrThreeColumnsStayText) {
  Rows rows = short_cells();
  for (auto& row : rows) row.pop_back();
  Group three(grid_items(rows, {50, 220, 390}, 700, 14));
  EXPECT_TRUE(three.run().empty());
  EXPECT_TRUE(three.consumed.empty());
  for (auto& row : rows) row.pop_back();
  Group two(grid_items(rows, {50, 300}, 700, 14));
  EXPECT_TRUE(two.run().empty());
}

TEST(ColumnLayoutTable, TwoItemsOfATopRowInOneRangeCutIt) {
  // 'Ab' and 'Bc' stand 6 points apart, too close for a gap of the column
  // bounds; as two items of the top row they cut their range at
  // (50 + 38 + 94) / 2.
  std::vector<TextItem> items = grid_items(short_cells(), four_columns, 700, 14);
  for (const TextItem& head : {word("Ab", 50, 714, 10, 38), word("Bc", 94, 714, 10, 10), word("H2", 180, 714),
                               word("H3", 310, 714), word("H4", 440, 714)})
    items.push_back(head);
  Group group(items);
  const std::vector<std::string> rows = group.run();
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], "Ab|Bc|H2|H3|H4");
  EXPECT_EQ(rows[1], "Apple||10|Box 0|No");
}

TEST(ColumnLayoutTable, RowsFromDistinctBaselines) {
  // A line 2 points below a row belongs to it; an item over two columns
  // is in no cell; two items of one cell and row join with a space (below
  // the top five rows, which would cut the column between them).
  std::vector<TextItem> items = grid_items(short_cells(), four_columns, 700, 14);
  items[1].y = 698;
  items.push_back(word("kg", 210, 630));
  items.push_back(word("Spanning both middle cells", 200, 560, 10, 200));
  Group group(items);
  const std::vector<std::string> rows = group.run();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "Apple|10|Box 0|No");
  EXPECT_EQ(rows[5], "Cherry|15 kg|Box 5|Yes");
  EXPECT_EQ(group.consumed.size(), 33u);
  EXPECT_FALSE(group.consumed.contains(133));
}

TEST(ColumnLayoutTable, RowCountBounds) {
  struct Case {
    int rows;
    bool table;
  };
  for (const Case c : {Case{2, false}, Case{3, true}, Case{40, true}, Case{41, false}}) {
    // Each cell two items 3.5 points apart: one row, and enough items for
    // column bounds with only two rows. The last column holds only the top
    // two rows: columns as full as the others would read as text columns.
    std::vector<TextItem> items;
    const float pitch = 680.0f / static_cast<float>(c.rows);
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < (r < 2 ? 5 : 4); ++k)
        for (const float dy : {0.0f, 3.5f})
          items.push_back(word(std::string(1, static_cast<char>('a' + k)) + (dy > 0 ? "2" : "1"), 50.0f + 100.0f * k,
                               760 - pitch * static_cast<float>(r) - dy, 10, 10));
    Group group(items);
    const std::vector<std::string> rows = group.run();
    ASSERT_EQ(rows.size(), c.table ? static_cast<std::size_t>(c.rows) : 0u) << c.rows;
    if (c.table) {
      EXPECT_EQ(rows[0], "a1 a2|b1 b2|c1 c2|d1 d2|e1 e2");
    }
  }
}

TEST(ColumnLayoutTable, FootnoteMarkRowsFold) {
  struct Case {
    float below_row, above_next;
    bool folded;
  };
  for (const Case c : {Case{8, 12, true}, Case{11, 11, false}}) {
    // Rows at 700, 680 and, with the mark between, one more further down.
    Rows cells = short_cells();
    std::vector<TextItem> items = grid_items(cells, four_columns, 700, 20);
    const float mark_y = 680 - c.below_row;
    for (TextItem& item : items)
      if (item.y < 680) item.y = mark_y - c.above_next - (660 - item.y);
    items.push_back(word("*", 440, mark_y));
    Group group(items);
    const std::vector<std::string> rows = group.run();
    ASSERT_EQ(rows.size(), c.folded ? 8u : 9u) << c.below_row;
    EXPECT_EQ(rows[1], c.folded ? "Pear|11|Box 1|Yes*" : "Pear|11|Box 1|Yes");
    if (!c.folded) {
      EXPECT_EQ(rows[2], "|||*");
    }
  }
}

TEST(ColumnLayoutTable, TextThatOnlyLooksColumnar) {
  // Each case changes the texts of a grid that is a table as it stands;
  // the changed items keep a width inside their column.
  struct Case {
    const char* name;
    std::size_t column;
    std::vector<std::string> texts;  // from the top row down; empty: unchanged
    bool table;
  };
  const std::string sentence = "The committee met twice during the year.";
  const std::string long_text(85, 'x');
  const Case cases[] = {
      {"unchanged", 0, {}, true},
      // 4 of 32 cells are sentences (0.125); 5 are too many.
      {"four sentences", 0, {sentence, sentence, sentence, sentence}, true},
      {"five sentences", 0, {sentence, sentence, sentence, sentence, sentence}, false},
      {"short sentences", 0, {"The board met twice.", "The board met twice.", "The board met twice.",
                              "The board met twice.", "The board met twice."}, true},
      // 3 of 32 cells longer than 80 bytes (0.094); 4 are too many.
      {"three long cells", 2, {long_text, long_text, long_text}, true},
      {"four long cells", 2, {long_text, long_text, long_text, long_text}, false},
  };
  for (const Case& c : cases) {
    std::vector<TextItem> items = grid_items(short_cells(), four_columns, 700, 14);
    for (std::size_t r = 0; r < c.texts.size(); ++r) {
      TextItem& item = items[4 * r + c.column];
      item.text = c.texts[r];
      item.width = 60;
    }
    Group group(items);
    EXPECT_EQ(group.run().empty(), !c.table) << c.name;
  }
}

TEST(ColumnLayoutTable, GridsMostlyInOneColumnAreText) {
  // Every other row holds a second cell, in one of the three other columns
  // by turn: one column holds 18 of 27 filled cells (0.67).
  std::vector<TextItem> mostly_one;
  for (int r = 0; r < 18; ++r) {
    const float y = 700 - 14.0f * static_cast<float>(r);
    mostly_one.push_back(word("Name " + std::to_string(r), 50, y));
    if (r % 2 == 0) mostly_one.push_back(word("Cell", four_columns[1 + (r / 2) % 3], y));
  }
  EXPECT_TRUE(Group(mostly_one).run().empty());
  // The same with a second cell in every row is a table.
  std::vector<TextItem> every_row = mostly_one;
  for (int r = 1; r < 18; r += 2) every_row.push_back(word("Cell", four_columns[1 + (r / 2) % 3], 700 - 14.0f * r));
  EXPECT_EQ(Group(every_row).run().size(), 18u);
}

// A table of words alone, with a header row.
Rows fruit_words() {
  return {{"Name", "Colour", "Shape", "Taste"}, {"Apple", "Red", "Round", "Sweet"},
          {"Lemon", "Yellow", "Oval", "Sour"},  {"Plum", "Purple", "Round", "Sweet"},
          {"Lime", "Green", "Round", "Sour"},   {"Banana", "Yellow", "Long", "Sweet"},
          {"Cherry", "Red", "Small", "Tart"},   {"Grape", "Green", "Small", "Sweet"}};
}

std::string assemble(std::vector<TextItem> items) {
  MarkdownOptions options;
  options.drop_page_number_lines = false;
  return assemble_pdf_markdown(std::move(items), options, {}, {}, {});
}

TEST(ColumnLayoutTable, OnThePageATableTheAlignmentPassesLeaveAlone) {
  // A table of words set larger than the body text below it: the alignment
  // passes, which look for tables in the body size, leave it alone.
  const Rows words = fruit_words();
  std::vector<TextItem> items = grid_items(words, four_columns, 700, 16, 12);
  for (int i = 0; i < 40; ++i)
    items.push_back(word("Body text of the page, line " + std::to_string(i) + ".", 50, 560 - 12.0f * i, 10, 300));
  const std::string md = assemble(items);
  EXPECT_NE(md.find("| Name | Colour | Shape | Taste |\n| --- | --- | --- | --- |\n| Apple | Red | Round | Sweet |\n"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("| Grape | Green | Small | Sweet |\n\nBody text of the page, line 0."), std::string::npos) << md;
}

TEST(ColumnLayoutTable, ThroughTheEngine) {
  // The same page drawn in a PDF: the table in 12 points, the body in 10.
  const Rows words = fruit_words();
  std::string content = "BT /F1 12 Tf\n";
  for (std::size_t r = 0; r < words.size(); ++r)
    for (std::size_t c = 0; c < 4; ++c)
      content += "1 0 0 1 " + std::to_string(static_cast<int>(four_columns[c])) + " " + std::to_string(700 - 16 * r) +
                 " Tm (" + words[r][c] + ") Tj\n";
  content += "/F1 10 Tf\n";
  for (int i = 0; i < 40; ++i)
    content += "1 0 0 1 50 " + std::to_string(560 - 12 * i) +
               " Tm (Body text of the page that runs over the width of the table, line " + std::to_string(i) +
               ".) Tj\n";
  content += "ET\n";
  reader::QpdfDocument document = morvath::testing::load_for_test(morvath::testing::content_pdf(content));
  EngineServices services({std::uint64_t{1} << 24, std::uint64_t{1} << 26});
  auto result = process_pdf(std::move(document), 1, PdfOptions{}, std::chrono::steady_clock::now(),
                            {.max_decoded_bytes = std::uint64_t{1} << 24}, services);
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->markdown_text);
  const std::string& md = *result->markdown_text;
  EXPECT_NE(md.find("| Name | Colour | Shape | Taste |\n| --- | --- | --- | --- |\n| Apple | Red | Round | Sweet |\n"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("| Grape | Green | Small | Sweet |\n"), std::string::npos) << md;
}

TEST(ColumnLayoutTable, OnThePageTextColumnsStayText) {
  // Two, three and four columns of running text, 20 lines each.
  for (const int columns : {2, 3, 4}) {
    std::vector<TextItem> items;
    const float width = 500.0f / static_cast<float>(columns) - 20;
    for (int k = 0; k < columns; ++k)
      for (int r = 0; r < 20; ++r)
        items.push_back(word("words of column " + std::to_string(k) + " line " + std::to_string(r),
                             50 + (width + 20) * k, 700 - 12.0f * r, 10, width));
    const std::string md = assemble(items);
    EXPECT_EQ(md.find('|'), std::string::npos) << columns << "\n" << md;
    EXPECT_NE(md.find("words of column 0 line 0 words of column 0 line 1"), std::string::npos) << columns << "\n" << md;
  }
}

}  // namespace
}  // namespace morvath::markdown
