// Writes seed inputs for the table fuzz targets when KOLVEX_FUZZ_SEEDS is
// set: boxed, ruled, text-aligned and tagged tables and charts, each in the
// records its target reads, and cells for the table writer.
#include <limits>
#include <string>
#include <vector>

#include "support/fuzz_seed_test.h"
#include "tables/rect_pages.h"

namespace morvath::testing {
namespace {

std::vector<std::vector<std::string>> figures(int rows) {
  std::vector<std::vector<std::string>> out = {{"Region", "12", "Total"}};
  for (int r = 1; r < rows; ++r) out.push_back({r % 2 ? "kg" : "Region", "3.50", "12"});
  return out;
}

// The box-table target's records: boxes and items of its text list.
class RectInput {
 public:
  RectInput& rect(const PdfRect& r, unsigned copies = 0, bool down = false) {
    bytes_.byte(1 | (r.width < 0 ? 2 : 0) | (r.height < 0 ? 4 : 0) | (r.page == 2 ? 8 : 0) | copies << 4 |
                (down ? 0x80 : 0));
    bytes_.number(r.x, 3).number(r.y, 3).number(std::abs(r.width), 2).number(std::abs(r.height), 1);
    return *this;
  }
  RectInput& item(const TextItem& item) {
    static const std::vector<std::string_view> texts = {"12", "3.50",   "Total",    "The words of a line",
                                                        "",   " ",      "(a)",      "1.",
                                                        "kg", "Region", "runs on,", "\u05e9\u05dc\u05d5\u05dd"};
    const auto t = static_cast<unsigned>(closest_text(item.text, texts));
    bytes_.byte((item.kind.is_image() ? (48 + t) : t) << 2 | (item.page == 2 ? 2 : 0));
    bytes_.number(item.x, 3).number(item.y, 3).number(item.width, 1).number(item.font_size, 0.1f);
    return *this;
  }
  RectInput& grid(const BoxedGrid& g) {
    for (const PdfRect& r : g.rects) rect(r);
    for (const TextItem& i : g.items) item(i);
    return *this;
  }
  std::string str() const { return bytes_.str(); }

 private:
  SeedBytes bytes_;
};

TEST(TablesFuzzSeeds, RectTables) {
  RectInput picture;
  picture.rect(box(60, 300, 300, 200));
  TextItem image = word("[Image]", 60, 300);
  image.kind = ItemKind::image();
  picture.item(image).item(word("The words of a line", 60, 290));
  RectInput repeated;
  repeated.rect(box(60, 600, 60, 21), 5).rect(box(60, 579, 60, 21), 5).rect(box(60, 558, 60, 21), 5, true);
  for (const TextItem& i : grid_items(figures(3), {64, 124, 184, 244}, 606, 21)) repeated.item(i);
  RectInput two_pages;
  BoxedGrid second = boxed_grid(figures(3), 60, 700, {90, 90, 90}, 21);
  for (PdfRect& r : second.rects) r.page = 2;
  for (TextItem& i : second.items) i.page = 2;
  two_pages.grid(boxed_grid(figures(4), 60, 700, {90, 60, 60}, 21)).grid(second);
  RectInput odd;
  odd.rect({std::numeric_limits<float>::quiet_NaN(), 100, 50, 20, 1})
      .rect({100, 100, -50, -20, 1})
      .rect({0, 0, std::numeric_limits<float>::infinity(), 20, 1})
      .item(word("12", 100, 100, 0));
  write_seeds("rect_tables",
              {
                  {"grid", RectInput().grid(boxed_grid(figures(4), 60, 700, {120, 60, 60}, 21)).str()},
                  {"key_values", RectInput()
                                     .grid(boxed_grid({{"Total", "12"}, {"Region", "kg"}, {"(a)", "runs on,"}}, 60, 700,
                                                      {150, 150}, 24))
                                     .str()},
                  {"wide_grid", RectInput().grid(boxed_grid(figures(6), 30, 750, {60, 60, 60, 60, 60, 60}, 18)).str()},
                  {"repeated_boxes", repeated.str()},
                  {"two_pages", two_pages.str()},
                  {"picture_box", picture.str()},
                  {"odd_values", odd.str()},
              });
}

// The ruling-line target's input: the two switches, then segments and
// items of its text list.
class LineInput {
 public:
  LineInput(bool grids, bool rule_only) { bytes_.byte(grids).byte(rule_only); }
  LineInput& segment(const LineSegment& s) {
    const bool vertical = s.x1 == s.x2;
    const bool horizontal = s.y1 == s.y2;
    bytes_.byte(1 | (vertical ? 2 : 0) | (horizontal ? 4 : 0) | (s.page == 2 ? 0x80 : 0));
    bytes_.number(s.x1, 4).number(s.y1, 4);
    if (!vertical) bytes_.number(s.x2, 4);
    if (!horizontal) bytes_.number(s.y2, 4);
    return *this;
  }
  LineInput& item(const TextItem& item) {
    static const std::vector<std::string_view> texts = {
        "12", "3.50", "Name", "Total:",      "Table 3: Results", "____",      "Signed:",       "(",
        ")",  "",     " ",    "a b c d e f", "Region",           "2024 2025", "\u00e9t\u00e9", "x_1"};
    const auto t = static_cast<unsigned>(closest_text(item.text, texts));
    bytes_.byte(t << 2 | (item.kind.is_image() ? 2 : 0) | (item.page == 2 ? 0x80 : 0));
    bytes_.number(item.x, 4).number(item.y, 4).number(item.width, 1);
    return *this;
  }
  LineInput& items(const std::vector<TextItem>& list) {
    for (const TextItem& i : list) item(i);
    return *this;
  }
  // Rules under every row and between the columns of a table.
  LineInput& ruled(float left, float top, int rows, const std::vector<float>& widths, float pitch,
                   std::uint32_t page = 1) {
    float right = left;
    for (float w : widths) right += w;
    for (int r = 0; r <= rows; ++r) segment({left, top - pitch * r, right, top - pitch * r, page});
    float x = left;
    for (std::size_t c = 0; c <= widths.size(); ++c) {
      segment({x, top, x, top - pitch * rows, page});
      if (c < widths.size()) x += widths[c];
    }
    return *this;
  }
  std::string str() const { return bytes_.str(); }

 private:
  SeedBytes bytes_;
};

TEST(TablesFuzzSeeds, LineTables) {
  const auto cells = grid_items({{"Name", "2024 2025", "Total:"}, {"Region", "12", "3.50"}, {"x_1", "12", "3.50"}},
                                {64, 164, 264}, 686, 20);
  LineInput header_rules(true, false);
  header_rules.segment({60, 700, 360, 700, 1})
      .segment({60, 680, 360, 680, 1})
      .segment({60, 640, 360, 640, 1})
      .items(cells);
  LineInput signature(false, true);
  signature.items({word("Signed:", 60, 100), word("____", 120, 100), word("Table 3: Results", 60, 400)})
      .segment({120, 98, 300, 98, 1});
  LineInput two_pages(true, true);
  std::vector<TextItem> second = cells;
  for (TextItem& i : second) i.page = 2;
  two_pages.ruled(60, 700, 3, {100, 100, 100}, 20).items(cells).ruled(60, 700, 3, {100, 100, 100}, 20, 2).items(second);
  LineInput odd(true, true);
  odd.segment({std::numeric_limits<float>::quiet_NaN(), 10, 100, 10, 1})
      .segment({10, 10, 400, 300, 1})
      .segment({0, 0, std::numeric_limits<float>::infinity(), 0, 1})
      .items({word("(", 10, 12), word(")", 90, 12)});
  write_seeds("line_tables",
              {
                  {"full_grid", LineInput(true, false).ruled(60, 700, 3, {100, 100, 100}, 20).items(cells).str()},
                  {"header_rules", header_rules.str()},
                  {"rules_only", LineInput(false, true).ruled(60, 500, 4, {80, 80}, 16).str()},
                  {"signature", signature.str()},
                  {"two_pages", two_pages.str()},
                  {"odd_values", odd.str()},
              });
}

// The alignment target's input: the body size, the small-only switch, the
// page width, then items of its text list.
std::string heuristic_input(float body, bool small_only, float width, const std::vector<TextItem>& items) {
  static const std::vector<std::string_view> texts = {
      "12",   "3.50", "1,200 3,400 (560) 12%",    "Total:",          "The words of a line",
      "con-", "$",    "\u05e9\u05dc\u05d5\u05dd", "Item ........ 4", "",
      " ",    "kg",   "1.2 Scope of the work",    "\u2014",          "Region"};
  SeedBytes out;
  out.number(body, 0.1f).byte(small_only).number(width, 4);
  for (const TextItem& item : items) {
    const auto t = static_cast<unsigned>(closest_text(item.text, texts));
    out.byte(t << 2 | (item.is_strikethrough ? 1 : 0) | (item.is_underlined ? 2 : 0));
    out.number(item.x, 3).number(item.y, 3).number(item.width, 2).number(item.font_size, 0.1f);
  }
  return out.str();
}

TEST(TablesFuzzSeeds, HeuristicTables) {
  const std::vector<std::vector<std::string>> money = {{"Region", "Total:", "$"},
                                                       {"kg", "12", "3.50"},
                                                       {"Region", "1,200 3,400 (560) 12%", "12"},
                                                       {"kg", "3.50", "\u2014"},
                                                       {"Total:", "12", "3.50"}};
  std::vector<TextItem> prose;
  for (int r = 0; r < 6; ++r) prose.push_back(word("The words of a line", 72, 700 - 12.0f * r));
  std::vector<TextItem> contents;
  for (int r = 0; r < 5; ++r) contents.push_back(word("Item ........ 4", 72, 600 - 14.0f * r));
  contents.push_back(word("1.2 Scope of the work", 72, 520));
  std::vector<TextItem> struck = grid_items(money, {72, 180, 300}, 400, 14);
  struck[1].is_strikethrough = true;
  struck[4].is_underlined = true;
  std::vector<TextItem> odd = grid_items(figures(3), {72, 150, 230}, 300, 12);
  odd.push_back(word("12", std::numeric_limits<float>::quiet_NaN(), 300));
  odd.push_back(word("12", 300, 300, std::numeric_limits<float>::infinity()));
  write_seeds(
      "heuristic_tables",
      {
          {"money", heuristic_input(10, false, 612, grid_items(money, {72, 180, 300}, 700, 14))},
          {"wide_columns", heuristic_input(10, false, 612, grid_items(figures(8), {72, 200, 330, 460}, 700, 12))},
          {"small_only", heuristic_input(10, true, 612, grid_items(money, {72, 150, 230}, 700, 12, 7))},
          {"prose", heuristic_input(10, false, 612, prose)},
          {"contents", heuristic_input(10, false, 612, contents)},
          {"marked", heuristic_input(10, false, 612, struck)},
          {"odd_values", heuristic_input(0, false, 0, odd)},
      });
}

// The chart target's records: items of its text list, bars and segments.
class ChartInput {
 public:
  ChartInput& item(std::uint32_t page, float x, float y, float width, std::string_view text) {
    static const std::vector<std::string_view> texts = {
        "10", "D1", "Figure 2: Rates", "lorem ipsum dolor sit amet consectetur", "", "-", "25%"};
    bytes_.byte(static_cast<unsigned>(closest_text(text, texts)) << 2 | (page == 2 ? 0x80 : 0));
    bytes_.number(x, 3).number(y, 3).number(width, 2);
    return *this;
  }
  ChartInput& bar(std::uint32_t page, float x, float y, float width, float height) {
    bytes_.byte(1 | (page == 2 ? 0x80 : 0));
    bytes_.number(x, 3).number(y, 3).number(width + 60, 1).number(height + 60, 1);
    return *this;
  }
  ChartInput& segment(std::uint32_t page, float x1, float y1, float x2, float y2) {
    const bool vertical = x1 == x2;
    const bool horizontal = y1 == y2;
    bytes_.byte(2 | (vertical ? 4 : 0) | (horizontal ? 8 : 0) | (page == 2 ? 0x80 : 0));
    bytes_.number(x1, 3).number(y1, 3);
    if (!vertical) bytes_.number(x2, 3);
    if (!horizontal) bytes_.number(y2, 3);
    return *this;
  }
  std::string str() const { return bytes_.str(); }

 private:
  SeedBytes bytes_;
};

TEST(TablesFuzzSeeds, ChartRegions) {
  ChartInput bars;
  for (int i = 0; i < 6; ++i) {
    bars.bar(1, 120 + 30.0f * i, 300, 18, 15.0f * (i + 1));
    bars.item(1, 120 + 30.0f * i, 288, 12, "D1");
  }
  for (int t = 0; t < 4; ++t) bars.item(1, 96, 300 + 30.0f * t, 12, "10");
  bars.segment(1, 114, 300, 114, 420).segment(1, 114, 300, 320, 300).item(1, 120, 440, 90, "Figure 2: Rates");
  ChartInput lines;
  float y = 200;
  for (int i = 0; i < 8; ++i) {
    const float next = 200 + (i % 3) * 21.0f;
    lines.segment(1, 60 + 24.0f * i, y, 84 + 24.0f * i, next);
    y = next;
  }
  lines.segment(1, 60, 180, 60, 300)
      .segment(1, 60, 180, 300, 180)
      .item(1, 40, 180, 12, "25%")
      .item(1, 40, 300, 12, "-");
  ChartInput with_prose;
  with_prose.item(1, 60, 600, 300, "lorem ipsum dolor sit amet consectetur")
      .item(1, 60, 588, 300, "lorem ipsum dolor sit amet consectetur");
  for (int i = 0; i < 4; ++i) with_prose.bar(2, 90 + 30.0f * i, 300, 21, 30).item(2, 90 + 30.0f * i, 288, 12, "D1");
  ChartInput odd;
  odd.bar(1, std::numeric_limits<float>::quiet_NaN(), 100, 20, 20)
      .segment(1, 0, 0, std::numeric_limits<float>::infinity(), 0)
      .item(1, 10, 10, 0, "");
  write_seeds("chart_regions",
              {
                  {"bars", bars.str()},
                  {"lines", lines.str()},
                  {"two_pages", with_prose.str()},
                  {"empty_frame", ChartInput().segment(1, 60, 60, 60, 300).segment(1, 60, 60, 400, 60).str()},
                  {"odd_values", odd.str()},
              });
}

// The tagged-table target's input: items with MCIDs, then structure
// tables whose cells name them.
class StructInput {
 public:
  struct Item {
    unsigned mcid;
    unsigned page;
    unsigned x4;
    unsigned y4;
    char letter;
  };
  struct Cell {
    bool header;
    std::vector<std::pair<unsigned, unsigned>> refs;  // MCID, page
  };
  using Table = std::vector<std::vector<Cell>>;
  StructInput(const std::vector<Item>& items, const std::vector<Table>& tables) {
    bytes_.byte(static_cast<unsigned>(items.size()));
    for (const Item& i : items)
      bytes_.byte(1 | (i.page == 2 ? 0x80 : 0))
          .byte(i.mcid)
          .byte(i.x4)
          .byte(i.y4)
          .byte(1)
          .byte(static_cast<unsigned>(i.letter - 'A'));
    bytes_.byte(static_cast<unsigned>(tables.size() - 1));
    for (const Table& t : tables) {
      bytes_.byte(static_cast<unsigned>(t.size()));
      for (const auto& row : t) {
        bytes_.byte(static_cast<unsigned>(row.size()));
        for (const Cell& c : row) {
          bytes_.byte(static_cast<unsigned>(c.refs.size()) << 6 | (c.header ? 1 : 0));
          for (const auto& [mcid, page] : c.refs) bytes_.byte(mcid).byte(page - 1);
        }
      }
    }
  }
  std::string str() const { return bytes_.str(); }

 private:
  SeedBytes bytes_;
};

TEST(TablesFuzzSeeds, StructTables) {
  using Item = StructInput::Item;
  using Cell = StructInput::Cell;
  std::vector<Item> items;
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      items.push_back({r * 3 + c, 1, 20 + 30 * c, 150 - 5 * r, static_cast<char>('A' + r * 3 + c)});
  StructInput::Table three;
  for (unsigned r = 0; r < 3; ++r) {
    std::vector<Cell> row;
    for (unsigned c = 0; c < 3; ++c) row.push_back({r == 0, {{r * 3 + c, 1}}});
    three.push_back(row);
  }
  StructInput::Table ragged = {
      {{true, {{0, 1}, {1, 1}}}}, {{false, {{3, 1}}}, {false, {{4, 1}}}, {false, {}}}, {{false, {{30, 1}}}}};
  StructInput::Table other_page = {{{true, {{0, 2}}}, {true, {{1, 2}}}}, {{false, {{2, 2}}}, {false, {{2, 1}}}}};
  std::vector<Item> two_pages = items;
  for (unsigned i = 0; i < 3; ++i) two_pages.push_back({i, 2, 20 + 30 * i, 100, 'Z'});
  write_seeds("struct_tables", {
                                   {"three_by_three", StructInput(items, {three}).str()},
                                   {"ragged", StructInput(items, {ragged}).str()},
                                   {"two_tables", StructInput(items, {three, ragged}).str()},
                                   {"two_pages", StructInput(two_pages, {other_page, three}).str()},
                                   {"no_rows", StructInput(items, {{}, {}}).str()},
                               });
}

TEST(TablesFuzzSeeds, TableMarkdown) {
  const auto table = [](unsigned width, const std::vector<std::vector<std::string>>& rows) {
    std::string out(1, static_cast<char>(width - 1));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (r) out += '\x1e';
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        if (c) out += '\x1f';
        out += rows[r][c];
      }
    }
    return out;
  };
  write_seeds("table_markdown",
              {
                  {"figures", table(3, figures(4))},
                  {"key_values", table(2, {{"Name:", "Ada"}, {"Born:", "1815"}, {"Field:", "Maths"}})},
                  {"escapes", table(2, {{"a|b", "`code`"}, {"*x*", "line\nbreak"}, {"\\", "<br>"}})},
                  {"empty_cells", table(4, {{"", "", "", ""}, {"x", "", "", ""}, {"", "", "", "y"}})},
                  {"ragged", table(6, {{"one"}, {"a", "b", "c", "d", "e", "f", "g"}, {}})},
                  {"scripts", table(2, {{"\u05e9\u05dc\u05d5\u05dd", "\u4e2d\u6587"}, {"\xFF", "12"}})},
              });
}

}  // namespace
}  // namespace morvath::testing
