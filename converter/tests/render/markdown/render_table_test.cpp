/*
 * Checks how render_markdown writes Table blocks as pipe tables: header rows, padding of ragged
 * rows, dropping of trailing blank rows and columns, covered slots, the unwrapping of a single
 * cell, and how block content is squeezed into one cell line. run_cases renders each table as the
 * only block of a document and compares the output. Two further tests bound the output size of a
 * very ragged table and check that long runs of empty positions keep every column in place.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/markdown/render_markdown.h"
#include "render_builders.h"

namespace {

using namespace build;

struct Case {
  const char* name;
  Block table;
  std::string expected;  // without the final line feed; empty for nothing
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The one final line feed is added only to non-empty expectations, so a table that writes
    // nothing must leave the document completely empty.
    EXPECT_EQ(render_markdown(doc({c.table})), c.expected.empty() ? "" : c.expected + "\n");
  }
}

// With no header rows, an empty header row of the right width is written so every model row stays
// in the body; with two header rows only the first is a header. Short rows are padded to the
// widest row, and trailing blank rows and empty columns vanish, while blank ones between filled
// ones keep their place. Unwrapping writes the cell's blocks as plain blocks only when the table
// has exactly one cell.
TEST(RenderTable, LayoutAndHeader) {
  run_cases({
      {"no rows", table({}), ""},
      {"no header row", table({{cell("a"), cell("b")}}), "|  |  |\n| --- | --- |\n| a | b |"},
      {"header row", table({{cell("a"), cell("b")}}, 1), "| a | b |\n| --- | --- |"},
      {"further header rows are body rows", table({{cell("h")}, {cell("a")}, {cell("b")}}, 2),
       "| h |\n| --- |\n| a |\n| b |"},
      {"ragged rows padded", table({{cell("a"), cell("b"), cell("c")}, {cell("d")}, {cell("e"), cell("f")}}, 1),
       "| a | b | c |\n| --- | --- | --- |\n| d |  |  |\n| e | f |  |"},
      {"short header row padded", table({{cell("h")}, {cell("a"), cell("b")}}, 1),
       "| h |  |\n| --- | --- |\n| a | b |"},
      {"trailing blank rows dropped, inner ones kept",
       table({{cell("a")}, {cell(" ")}, {cell("b")}, {cell(""), cell(Blocks{})}}, 1),
       "| a |\n| --- |\n|  |\n| b |"},
      {"one blank row writes nothing", table({{cell(" "), cell(Blocks{})}}), ""},
      {"trailing empty columns dropped", table({{cell("a"), cell(""), cell("b"), cell(" ")}, {cell("c")}}, 1),
       "| a |  | b |\n| --- | --- | --- |\n| c |  |  |"},
      {"a covered slot keeps its column", table({{cell("a"), covered()}, {cell("b")}}, 1),
       "| a |  |\n| --- | --- |\n| b |  |"},
      {"a covered slot keeps its row", table({{cell("a")}, {covered()}}, 1), "| a |\n| --- |\n|  |"},
      {"unwrapped single cell", table({{cell({p("x"), p("y")})}}, 0, true), "x\n\ny"},
      {"unwrap needs exactly one cell", table({{cell("x"), cell("y")}}, 1, true), "| x | y |\n| --- | --- |"},
      {"empty unwrapped cell writes nothing", table({{cell(" ")}}, 0, true), ""},
  });
}

// Each cell becomes one line: paragraphs and breaks join with <br>, runs of breaks collapse, and
// list items get • or continuing numbers such as 3. then 4. Headings turn bold, and a code block
// becomes a span with line feeds as spaces. Bars are escaped as \| in text and code and encoded as
// %7C in link targets; a backslash in front of a bar is doubled first, so a\|b becomes `a\\\|b`.
TEST(RenderTable, CellContent) {
  run_cases({
      {"two paragraphs", table({{cell({p("x"), p("y")})}}, 1), "| x<br>y |\n| --- |"},
      {"line break", table({{cell({p(Inlines{t("x"), br(), t("y")})})}}, 1), "| x<br>y |\n| --- |"},
      {"blank lines vanish", table({{cell({p(Inlines{t("x"), br(), br(), t(" y ")})})}}, 1), "| x<br>y |\n| --- |"},
      {"bullet list", table({{cell({bullets({item("one"), item("two")})})}}, 1), "| • one<br>• two |\n| --- |"},
      {"numbered list", table({{cell({list(ListStyle::Decimal, 3, {item("one"), item("two")})})}}, 1),
       "| 3. one<br>4. two |\n| --- |"},
      {"letter list and labels",
       table({{cell({list(ListStyle::LowerRoman, 2, {item("a"), item({p("b")}, "x|y"), item(Blocks{})})})}}, 1),
       "| ii. a<br>x\\|y b |\n| --- |"},
      {"item blocks joined by spaces", table({{cell({bullets({item({p("a"), p("b")})})})}}, 1), "| • a b |\n| --- |"},
      {"nested table", table({{cell({table({{cell("a"), cell("b")}, {cell("c"), cell("d")}, {cell(" ")}})})}}, 1),
       "| a / b<br>c / d |\n| --- |"},
      {"nested covered slot", table({{cell({table({{cell("a"), covered()}})})}}, 1), "| a / |\n| --- |"},
      {"heading in bold", table({{cell({h(2, "T"), p("x")})}}, 1), "| **T**<br>x |\n| --- |"},
      {"quote flattened", table({{cell({quote({p("q"), p("r")})})}}, 1), "| q<br>r |\n| --- |"},
      {"code as a span", table({{cell({code_block("a|b\nc\n")})}}, 1), "| `a\\|b c` |\n| --- |"},
      {"code with backslash before bar", table({{cell({code_block("a\\|b")})}}, 1), "| `a\\\\\\|b` |\n| --- |"},
      {"display math inline", table({{cell({dmath("a|b")})}}, 1), "| $a\\|b$ |\n| --- |"},
      {"rule writes nothing", table({{cell({hr(), p("x")})}}, 1), "| x |\n| --- |"},
      {"bar in text", table({{cell("a|b")}}, 1), "| a\\|b |\n| --- |"},
      {"bar in a link target", table({{cell({p(Inlines{url("a|b", {t("x")})})})}}, 1), "| [x](a%7Cb) |\n| --- |"},
      {"line start rules do not apply", table({{cell("# 1. - x")}}, 1), "| # 1. - x |\n| --- |"},
  });
}

TEST(RenderTable, RaggedTableStaysInProportion) {
  // One long row and many one-cell rows: padding every row to full width
  // would write rows x columns cells.
  std::vector<TableRow> rows;
  TableRow wide;
  for (int c = 0; c < 5000; ++c) wide.push_back(cell("w"));
  rows.push_back(std::move(wide));
  for (int r = 0; r < 5000; ++r) rows.push_back({cell("x")});
  const std::string out = render_markdown(doc({table(std::move(rows), 1)}));
  // Full padding would write 5001 x 5000, about 25,000,000 cells, so the 200000-byte bound only
  // passes when the output stays roughly in proportion to the cells given.
  EXPECT_LT(out.size(), 200000u);
  // Two consecutive rows written as | x | show that these one-cell rows are not padded out to 5000
  // cells.
  EXPECT_NE(out.find("\n| x |\n| x |\n"), std::string::npos);
}

// Empty, filler and covered positions are written in runs; texts between
// them, short rows and the widest row must keep their places.
TEST(RenderTable, RunsOfEmptyPositions) {
  // A cell with both spans zero, a filler position; the cases expect it to be written like a
  // covered or empty slot.
  const auto filler = [] {
    TableCell c;
    c.col_span = 0;
    c.row_span = 0;
    return c;
  };
  const auto repeat = [](const std::string& piece, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += piece;
    return out;
  };
  TableRow long_run;
  long_run.push_back(cell("a"));
  // The 300 inner positions cycle through covered, filler and empty cell, so the row has 302
  // columns with text only in the first and the last.
  for (int k = 0; k < 300; ++k) long_run.push_back(k % 3 == 0 ? covered() : k % 3 == 1 ? filler() : cell(""));
  long_run.push_back(cell("z"));
  run_cases({
      {"a run between texts",
       table({{cell("a"), covered(), covered(), filler(), cell(""), cell("b"), cell(" "), cell("c")}}, 1),
       "| a |  |  |  |  | b |  | c |\n| --- | --- | --- | --- | --- | --- | --- | --- |"},
      {"a run to the end of a short row", table({{cell("h"), cell("i"), cell("j")}, {cell("a")}, {covered()}}, 1),
       "| h | i | j |\n| --- | --- | --- |\n| a |  |  |\n|  |  |  |"},
      {"an empty header row and a leading run", table({{filler(), covered(), cell("x")}, {cell("y")}}),
       "|  |  |  |\n| --- | --- | --- |\n|  |  | x |\n| y |  |  |"},
      {"a long run", table({long_run}, 1), "| a |" + repeat("  |", 300) + " z |\n|" + repeat(" --- |", 302)},
  });
}

}  // namespace
