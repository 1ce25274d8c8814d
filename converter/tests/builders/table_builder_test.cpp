/*
 * Tests TableBuilder. start_table_row opens rows, and place_table_cell or push_table_cell fill the
 * next position, with a spanning cell claiming the positions it covers on later columns and rows.
 * finish_table adds the remaining covered slots and fillers, clamps spans to the rows that exist,
 * and drops trailing blank rows. Every placement spends an expansion budget, and an over-budget
 * cell is refused with a max_expansion error. A second suite replays scripts through both the
 * builder and PositionModel, a position-by-position model, and requires identical shapes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "builders/table_builder.h"

namespace converter {
namespace {

std::vector<Block> para(std::string s) {
  Text t;
  t.text = std::move(s);
  return {Paragraph{{Inline{t}}}};
}

// Compact picture of a row: "t:x/cs,rs" for content "x", "f" filler, "c:r,c" covered.
std::string shape(const TableRow& row) {
  std::string out;
  for (const TableCell& cell : row) {
    if (!out.empty()) out += ' ';
    if (cell.covered) {
      out += 'c';
      out += std::to_string(cell.origin_row);
      out += std::to_string(cell.origin_col);
      continue;
    }
    // No content and zero spans draw as "f". A placed cell always has spans of at least 1, even
    // when asked for 0.
    if (cell.content.empty() && cell.col_span == 0 && cell.row_span == 0) {
      out += "f";
      continue;
    }
    std::string text;
    if (!cell.content.empty()) {
      // Only the first inline of the first paragraph is drawn; any other content draws as empty
      // text.
      if (const auto* p = std::get_if<Paragraph>(&cell.content[0].variant()); p && !p->content.empty()) {
        if (const auto* t = std::get_if<Text>(&p->content[0].variant())) text = t->text;
      }
    }
    out += text + "/" + std::to_string(cell.col_span) + "," + std::to_string(cell.row_span);
  }
  return out;
}

std::vector<std::string> shapes(const Table& table) {
  std::vector<std::string> out;
  for (const TableRow& row : table.rows) out.push_back(shape(row));
  return out;
}

// ASSERT_TRUE in a void helper returns from the helper only, so a refused placement fails the test
// but the caller continues.
void place(TableBuilder& b, std::string s, std::uint32_t cs = 1, std::uint32_t rs = 1) {
  ASSERT_TRUE(place_table_cell(b, para(std::move(s)), cs, rs));
}

TEST(TableBuilder, EmptyBuilderGivesNoRows) {
  Table t = finish_table(TableBuilder{});
  EXPECT_TRUE(t.rows.empty());
  EXPECT_EQ(t.header_rows, 0u);
  EXPECT_FALSE(t.unwrap_single_cell);
}

TEST(TableBuilder, ZeroSpansAreOneByOneAndFree) {
  TableBuilder b;
  // Spans of 0 are treated as 1, and a 1×1 cell adds nothing to the expansion count.
  place(b, "a", 0, 0);
  EXPECT_EQ(b.expansion, 0u);
  EXPECT_EQ(shapes(finish_table(std::move(b))), std::vector<std::string>{"a/1,1"});
}

TEST(TableBuilder, ColumnSpanStopsAtPositionCoveredFromAbove) {
  TableBuilder b;
  start_table_row(b);
  place(b, "a");
  place(b, "b");
  // "c" at column 2 claims row 1, column 2. In row 1, "y" asks for 3 columns from column 1 but
  // stops before the claimed column, so it spans 1. The next placement first emits the covered
  // slot c02, then puts "z" at column 3.
  place(b, "c", 1, 2);
  place(b, "d");
  start_table_row(b);
  place(b, "x");
  place(b, "y", 3);  // column 2 is covered by "c"
  EXPECT_EQ(shape(b.rows[1]), "x/1,1 y/1,1");
  place(b, "z");  // the covered slot comes first
  EXPECT_EQ(shapes(finish_table(std::move(b))),
            (std::vector<std::string>{"a/1,1 b/1,1 c/1,2 d/1,1", "x/1,1 y/1,1 c02 z/1,1"}));
}

TEST(TableBuilder, FinishClampsAndFillsSpans) {
  TableBuilder b;
  start_table_row(b);
  place(b, "a");
  place(b, "b");
  // "wide" keeps its 4 columns, filled with three covered slots. "tall" asks for 3 rows, but no
  // row follows the second, so its row span is clamped to 1.
  place(b, "wide", 4);
  start_table_row(b);
  place(b, "tall", 1, 3);
  EXPECT_EQ(shapes(finish_table(std::move(b))),
            (std::vector<std::string>{"a/1,1 b/1,1 wide/4,1 c02 c02 c02", "tall/1,1"}));
}

TEST(TableBuilder, FillerBeforeCoveredPositionPastRowEnd) {
  TableBuilder b;
  start_table_row(b);
  place(b, "a");
  place(b, "b");
  place(b, "c");
  // "d" at column 3 claims row 1, column 3. Row 1 ends after "y" at column 1, so finish pads
  // column 2 with a filler before the covered slot.
  place(b, "d", 1, 2);
  start_table_row(b);
  place(b, "x");
  place(b, "y");
  EXPECT_EQ(shapes(finish_table(std::move(b))),
            (std::vector<std::string>{"a/1,1 b/1,1 c/1,1 d/1,2", "x/1,1 y/1,1 f c03"}));
}

TEST(TableBuilder, PushTableCell) {
  // push_table_cell emits a covered slot and returns true when the next position is claimed;
  // otherwise it appends a filler and returns false.
  TableBuilder b;
  EXPECT_FALSE(push_table_cell(b));  // opens the first row
  // The filler holds column 0, so "a" starts at column 1 and claims row 1, column 1.
  place(b, "a", 1, 2);
  start_table_row(b);
  EXPECT_FALSE(push_table_cell(b));  // column 0 of row 1 is not covered: "a" is at column 1
  EXPECT_TRUE(push_table_cell(b));
  place(b, "z");
  EXPECT_EQ(shapes(finish_table(std::move(b))), (std::vector<std::string>{"f a/1,2", "f c01 z/1,1"}));
}

TEST(TableBuilder, TrailingRowOfCoveredSlots) {
  for (bool keeps : {false, true}) {
    TableBuilder b;
    // covered_keeps_row decides whether a last row holding only covered slots counts as content.
    // Without it that row is dropped and "a" falls back to a row span of 1.
    b.covered_keeps_row = keeps;
    start_table_row(b);
    place(b, "a", 1, 2);
    place(b, "b");
    start_table_row(b);
    push_table_cell(b);
    const auto got = shapes(finish_table(std::move(b)));
    if (keeps) {
      EXPECT_EQ(got, (std::vector<std::string>{"a/1,2 b/1,1", "c00"}));
    } else {
      EXPECT_EQ(got, (std::vector<std::string>{"a/1,1 b/1,1"}));
    }
  }
}

TEST(TableBuilder, TrailingBlankRows) {
  Text spaces;
  spaces.text = " \t\xC2\xA0";
  Table nested;
  struct Case {
    const char* name;
    std::vector<Block> last_cell;
    bool kept;
  };
  // Each table is a blank row, "a", a blank row, the case's cell, then an empty row. With blank
  // content, everything after "a" is dropped, leaving 2 rows. An image, nested table or code block
  // keeps its row and the blank row before it, leaving 4 rows, while the empty final row always
  // goes.
  const Case cases[] = {
      {"white space", {Paragraph{{Inline{spaces}}}}, false},
      {"bookmark and line break", {Paragraph{{Bookmark{"b"}, LineBreak{}}}}, false},
      {"no blocks", {}, false},
      {"two blank paragraphs", {Paragraph{}, Paragraph{{Inline{spaces}}}}, false},
      {"image", {Paragraph{{Image{"", std::nullopt}}}}, true},
      {"nested table", {Block{nested}}, true},
      {"code block", {Code{"", std::nullopt}}, true},
  };
  for (const Case& c : cases) {
    TableBuilder b;
    start_table_row(b);
    place(b, "");  // a leading blank row stays
    start_table_row(b);
    place(b, "a");
    start_table_row(b);
    place(b, "");  // stays only while a row after it stays
    start_table_row(b);
    ASSERT_TRUE(place_table_cell(b, c.last_cell));
    start_table_row(b);  // an empty row at the end
    const Table t = finish_table(std::move(b));
    EXPECT_EQ(t.rows.size(), c.kept ? 4u : 2u) << c.name;  // the inner blank row goes with it
  }
}

TEST(TableBuilder, RowsKeepTheirOwnLengths) {
  TableBuilder b;
  // A cell placed before any start_table_row opens the first row, and rows are not padded to a
  // common width.
  place(b, "a");
  place(b, "b");
  place(b, "c");
  start_table_row(b);
  place(b, "d");
  EXPECT_EQ(shapes(finish_table(std::move(b))), (std::vector<std::string>{"a/1,1 b/1,1 c/1,1", "d/1,1"}));
}

TEST(TableBuilder, ClaimsOnRowsThatNeverCameAreDropped) {
  TableBuilder b;
  // A row span of 5 in a one-row table is clamped to 1, and only the claim inside that row
  // survives, as c00.
  place(b, "a", 2, 5);
  const Table t = finish_table(std::move(b));
  EXPECT_EQ(shapes(t), std::vector<std::string>{"a/2,1 c00"});
}

TEST(TableBuilder, ExpansionBudgetEdge) {
  const ConvertError limit = ConvertError::resource_limit("max_expansion", "table span expansion exceeds the content budget");
  TableBuilder b;
  place(b, "a");
  // A request costs cs × rs - 1 extra slots, counted as asked and before any clamping.
  place(b, "b", 1, 2);  // costs 1
  start_table_row(b);
  // Costs 3999999 as requested, though column 1 clamps it to one column.
  place(b, "x", 4000000);
  // The limit is therefore 4,000,000: the running total may reach it but not pass it.
  EXPECT_EQ(b.expansion, 4000000u);
  place(b, "y");  // 1x1 spends nothing: exactly at the limit is accepted
  // "z" would cost 1 more, bringing the total to 4,000,001, which is over the limit.
  auto over = place_table_cell(b, para("z"), 2, 1);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), limit);
  EXPECT_EQ(shape(b.rows[1]), "x/1,1 c01 y/1,1");  // the refused cell is dropped
}

TEST(TableBuilder, HugeSpanRefusedBeforeAnythingIsRegistered) {
  TableBuilder b;
  // 65535 × 65535 - 1 is far over budget, so the cell is refused before it claims positions or
  // opens a row.
  auto r = place_table_cell(b, para("x"), 65535, 65535);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().get_if<errors::ResourceLimit>()->limit, "max_expansion");
  EXPECT_TRUE(b.claims_here.empty());
  EXPECT_TRUE(b.rows.empty());
  // The largest spans the model can carry saturate nothing and fail the same way.
  TableBuilder c;
  // (2^32 - 1)^2 still fits in 64 bits, so the cost is computed exactly and is over budget.
  EXPECT_FALSE(place_table_cell(c, {}, UINT32_MAX, UINT32_MAX));
  EXPECT_TRUE(c.claims_here.empty());
  EXPECT_TRUE(c.rows.empty());
}

TEST(TableBuilder, ModestSpanExpands) {
  TableBuilder b;
  // 100 × 100 costs 9999, within budget. Each of the 99 later rows takes its 100 claimed positions
  // by pushing, and every push returns true.
  place(b, "big", 100, 100);
  for (int r = 1; r < 100; ++r) {
    start_table_row(b);
    for (int c = 0; c < 100; ++c) EXPECT_TRUE(push_table_cell(b));
  }
  const Table t = finish_table(std::move(b));
  ASSERT_EQ(t.rows.size(), 1u);  // rows holding only covered slots are trailing blanks
  EXPECT_EQ(t.rows[0].size(), 100u);
  // The row span shrinks to 1 with the trimmed rows, while the column span keeps all 100 columns.
  EXPECT_EQ(t.rows[0][0].row_span, 1u);
  EXPECT_EQ(t.rows[0][0].col_span, 100u);
}

TEST(TableBuilder, TableFromRowsIgnoresSpans) {
  TableCell spanning;
  spanning.content = para("a");
  spanning.col_span = 3;
  spanning.row_span = 2;
  TableCell plain;
  plain.content = para("b");
  // table_from_rows keeps the cells as given but resets their spans to 1, adds no covered slots,
  // and stores the header count.
  const Table t = table_from_rows({{spanning, plain}, {plain}}, 1);
  EXPECT_EQ(shapes(t), (std::vector<std::string>{"a/1,1 b/1,1", "b/1,1"}));
  EXPECT_EQ(t.header_rows, 1u);
}

}  // namespace
}  // namespace converter

namespace converter {
namespace {

// What the builder must do, worked out one position at a time.
struct PositionModel {
  // Rows built so far; the last one is the current row.
  std::vector<TableRow> rows;
  // Maps each claimed (row, column) to the (row, column) of the cell covering it. An entry is
  // erased once a covered slot is emitted for it.
  std::map<std::pair<std::size_t, std::size_t>, std::pair<std::size_t, std::size_t>> claimed;

  // Returns the current row, opening the first one on demand, as the builder does for a cell
  // placed before any row start.
  TableRow& row() {
    if (rows.empty()) rows.emplace_back();
    return rows.back();
  }
  // Emits a covered slot when the next position of the current row is claimed, and reports whether
  // it did.
  bool take(TableRow& r) {
    auto it = claimed.find({rows.size() - 1, r.size()});
    if (it == claimed.end()) return false;
    r.push_back(TableCell::covered_slot(it->second.first, it->second.second));
    claimed.erase(it);
    return true;
  }
  // First takes every claimed position at the row's end. It then cuts the column span at the first
  // claimed column to the right, and cuts the row span at the first later row where any covered
  // column is claimed. Finally it claims every position of the rectangle except its origin.
  void place(std::string text, std::uint32_t col_span, std::uint32_t row_span) {
    TableRow& r = row();
    while (take(r)) {
    }
    const std::size_t y = rows.size() - 1, x = r.size();
    // Spans are held in 64 bits so the position sums stay exact for large requests; 0 becomes 1.
    std::uint64_t cs = std::max<std::uint32_t>(col_span, 1), rs = std::max<std::uint32_t>(row_span, 1);
    for (std::uint64_t t = 1; t < cs; ++t) {
      if (claimed.count({y, x + t})) cs = t;
    }
    for (std::uint64_t o = 1; o < rs; ++o) {
      for (std::uint64_t j = 0; j < cs; ++j) {
        if (claimed.count({y + o, x + j})) rs = o;
      }
    }
    TableCell cell;
    cell.content = para(std::move(text));
    cell.col_span = static_cast<std::uint32_t>(cs);
    cell.row_span = static_cast<std::uint32_t>(rs);
    r.push_back(std::move(cell));
    // Claims are recorded even for rows not yet opened; finish ignores those that never come.
    for (std::uint64_t l = 0; l < rs; ++l) {
      for (std::uint64_t m = 0; m < cs; ++m) {
        if (l != 0 || m != 0) claimed[{y + l, x + m}] = {y, x};
      }
    }
  }
  // Same as the builder's push: take a claim if one is here, else append a filler.
  void push() {
    TableRow& r = row();
    if (!take(r)) r.push_back(filler_cell());
  }
  // Leftover claims come in map order, by row then column. Each is padded with fillers up to its
  // column, or simply appended at the row's end when direct appends have passed it. Claims on rows
  // past the last are dropped. A real finish_table then trims and clamps, so only claim placement
  // is modelled here.
  std::vector<std::string> finish() {
    for (const auto& [pos, origin] : claimed) {
      if (pos.first >= rows.size()) continue;
      TableRow& r = rows[pos.first];
      while (r.size() < pos.second) r.push_back(filler_cell());
      r.push_back(TableCell::covered_slot(origin.first, origin.second));
    }
    TableBuilder trim;  // blank rows and clamps come from the builder itself
    trim.rows = std::move(rows);
    return shapes(finish_table(std::move(trim)));
  }
};

// One step of a script: 'r' starts a row, 'p' places a cell with spans,
// 'u' pushes a position, 'a' appends an empty cell directly (as the sheet
// grid does where nothing reaches).
struct Step {
  // 'r', 'p' or 'u'; any other letter appends a default cell directly.
  char op;
  // cs and rs are used only by 'p'.
  std::uint32_t cs = 1;
  std::uint32_t rs = 1;
};

// Cells are numbered in placement order so shapes tell them apart. A default-constructed cell
// appended directly draws as "/1,1".
std::vector<std::string> run_builder(const std::vector<Step>& steps) {
  TableBuilder b;
  int n = 0;
  for (const Step& s : steps) {
    switch (s.op) {
      case 'r': start_table_row(b); break;
      case 'p': EXPECT_TRUE(place_table_cell(b, para(std::to_string(n++)), s.cs, s.rs)); break;
      case 'u': push_table_cell(b); break;
      default:
        if (b.rows.empty()) b.rows.emplace_back();
        b.rows.back().emplace_back();
    }
  }
  return shapes(finish_table(std::move(b)));
}

// 'r' only opens a row, since the model looks claims up by row index.
std::vector<std::string> run_model(const std::vector<Step>& steps) {
  PositionModel m;
  int n = 0;
  for (const Step& s : steps) {
    switch (s.op) {
      case 'r': m.rows.emplace_back(); break;
      case 'p': m.place(std::to_string(n++), s.cs, s.rs); break;
      case 'u': m.push(); break;
      default: m.row().emplace_back();
    }
  }
  return m.finish();
}

TEST(TableBuilderSpans, ClaimsAgreeWithPositionByPosition) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
  };
  // In the first case, a push puts a filler at column 0, and cell 0 at column 1 claims rows 1 and
  // 2. In row 1, cell 1 wants 3 columns but column 1 is claimed, so it spans 1, the claim becomes
  // c01, and cell 2 lands at column 2. In row 2, cell 3 wants 2×2 but stops at column 1, and its
  // row span is clamped since no row 3 comes.
  const Case cases[] = {
      {"a wide span meets a tall one from above: the wide one stops",
       {{'r'}, {'u'}, {'p', 1, 3}, {'r'}, {'p', 3, 1}, {'p'}, {'r'}, {'p', 2, 2}},
       {"f 0/1,3", "1/1,1 c01 2/1,1", "3/1,1 c01"}},
      {"claims past the row's end, and a last row of claims only",
       {{'r'}, {'p', 2, 3}, {'p', 1, 2}, {'r'}, {'p', 1, 1}, {'p', 3, 1}},
       {"0/2,2 c00 1/1,2", "c00 c00 c02 2/1,1 3/3,1 c14 c14"}},
      {"claims taken by pushes and by the next cell, the rest filled in",
       {{'r'}, {'p', 3, 2}, {'p', 3, 2}, {'r'}, {'u'}, {'u'}, {'u'}, {'p', 9, 9}},
       {"0/3,2 c00 c00 1/3,2 c03 c03", "c00 c00 c00 c03 c03 c03 2/9,1 c16 c16 c16 c16 c16 c16 c16 c16"}},
      {"a span past the row's end and rows that never came",
       {{'r'}, {'p', 4, 6}, {'r'}, {'p'}},
       {"0/4,2 c00 c00 c00", "c00 c00 c00 c00 1/1,1"}},
      {"claims passed by direct appends come back at the row's end",
       {{'r'}, {'p', 1, 2}, {'p', 2, 2}, {'r'}, {'a'}, {'a'}, {'p'}, {'u'}},
       {"0/1,2 1/2,2 c01", "/1,1 /1,1 c01 2/1,1 f c00 c01"}},
      {"skipped rows keep their claims", {{'r'}, {'p', 2, 3}, {'r'}, {'r'}, {'p'}},
       {"0/2,3 c00", "c00 c00", "c00 c00 1/1,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_builder(c.steps), c.expected);
    EXPECT_EQ(run_model(c.steps), c.expected);
  }
  // Many scripts of short spans over a narrow grid, where claims overlap
  // often; the two must never part.
  std::uint32_t seed = 12345;
  // A fixed linear congruential generator makes the 3000 scripts identical on every run. Spans
  // drawn from 0 to 3 include zero spans.
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int script = 0; script < 3000; ++script) {
    std::vector<Step> steps;
    const std::uint32_t length = 1 + next(40);
    for (std::uint32_t k = 0; k < length; ++k) {
      // About 20% row starts, 50% placements, 20% pushes and 10% direct appends.
      const std::uint32_t pick = next(10);
      if (pick < 2) {
        steps.push_back({'r'});
      } else if (pick < 7) {
        steps.push_back({'p', next(4), next(4)});
      } else if (pick < 9) {
        steps.push_back({'u'});
      } else {
        steps.push_back({'a'});
      }
    }
    ASSERT_EQ(run_builder(steps), run_model(steps)) << "script " << script;
  }
}

// A cell's content may be a table built while the outer row is half done:
// the two builders keep their claims apart.
TEST(TableBuilderSpans, NestedTablesKeepTheirOwnClaims) {
  TableBuilder outer;
  start_table_row(outer);
  // "a" claims outer row 1, columns 0 and 1. The inner builder's own claims and rows must not
  // touch these.
  place(outer, "a", 2, 2);
  TableBuilder inner;
  start_table_row(inner);
  place(inner, "x", 1, 2);
  place(inner, "y");
  start_table_row(inner);
  place(inner, "z");  // column 0 is claimed by "x"
  Table nested = finish_table(std::move(inner));
  EXPECT_EQ(shapes(nested), (std::vector<std::string>{"x/1,2 y/1,1", "c00 z/1,1"}));
  std::vector<Block> content;
  content.push_back(Block{std::move(nested)});
  // The nested table lands at outer column 2 and asks for 3 rows; only two rows will exist.
  ASSERT_TRUE(place_table_cell(outer, std::move(content), 1, 3));
  // Row 1 first takes the two claims from "a" and the one from the nested cell, so "b" goes to
  // column 3.
  start_table_row(outer);
  place(outer, "b");
  const Table t = finish_table(std::move(outer));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(shape(t.rows[1]), "c00 c00 c02 b/1,1");
  EXPECT_EQ(t.rows[0][2].row_span, 2u);  // clamped to the rows that remain
  ASSERT_TRUE(std::holds_alternative<Table>(t.rows[0][2].content[0].variant()));
}

}  // namespace
}  // namespace converter
