#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "markdown/heading_detection.h"
#include "markdown/heading_level.h"
#include "markdown_lines.h"

namespace morvath::markdown {
namespace {

using structure::StructRole;
using structure::StructRoleKind;
using testing::ItemStyle;
using testing::md_item;
using testing::md_line;
using testing::md_text_line;

TextItem marked_item(std::string text, std::int64_t mcid, float x = 72) {
  TextItem item = md_item(std::move(text), x, 700);
  item.mcid = mcid;
  return item;
}

TEST(HeadingLevel, StructureRolesComeFirst) {
  StructIndex index;
  index[1][1] = StructRole{StructRoleKind::Span, {}};
  index[1][2] = StructRole{StructRoleKind::H2, {}};
  index[1][3] = StructRole{StructRoleKind::P, {}};
  index[1][4] = StructRole{StructRoleKind::H, {}};
  index[1][5] = StructRole{StructRoleKind::Div, {}};
  index[1][6] = StructRole{StructRoleKind::LI, {}};
  const TextLine span_then_h2 = md_line({marked_item("a", 1), marked_item("b", 2, 90)});
  EXPECT_EQ(heading_level(span_then_h2, 10, {}, &index), 2u);
  EXPECT_EQ(heading_level(md_line({marked_item("a", 4)}), 10, {}, &index), 1u);
  // Only P: the size decides, and body-size text is no heading.
  EXPECT_EQ(heading_level(md_line({marked_item("a", 3)}), 10, {}, &index), std::nullopt);

  const TextLine div_then_li = md_line({marked_item("a", 5), marked_item("b", 6, 90)});
  ASSERT_TRUE(line_struct_role(div_then_li, &index));
  EXPECT_EQ(line_struct_role(div_then_li, &index)->kind, StructRoleKind::LI);
  EXPECT_FALSE(line_struct_role(md_line({marked_item("a", 5), marked_item("b", 1)}), &index));
  EXPECT_FALSE(line_struct_role(md_text_line("plain", 700), &index));
  EXPECT_FALSE(line_struct_role(span_then_h2, nullptr));
}

TEST(HeadingLevel, SizeTiers) {
  struct Case {
    float size;
    bool bold;
    std::vector<float> known;
    std::optional<std::size_t> level;
  };
  const Case cases[] = {
      {11, true, {18, 11}, 2},  // 1.1 x body, mostly bold, near the second size
      {11, false, {18, 11}, std::nullopt},
      {16, false, {18, 14}, 3},  // 1.6 x body, no match
      {13, false, {18, 14}, std::nullopt},
      {13, false, {}, 3},
      {11.9f, false, {}, std::nullopt},
      {20, false, {}, 1},
      {15, false, {}, 2},
      {12.1f, false, {}, 4},
  };
  for (const Case& c : cases) {
    const TextLine line = md_text_line("Heading", 700, ItemStyle{.size = c.size, .bold = c.bold});
    EXPECT_EQ(heading_level(line, 10, c.known, nullptr), c.level) << c.size;
  }
}

TEST(HeadingLevel, FactsGatheredInPartsReadAsTheWholeLine) {
  // A heading split over two lines is judged as the line that merging them
  // makes: the facts of the parts, added one after the other, give the
  // level of the whole line, however it is cut.
  StructIndex index;
  index[1][7] = StructRole{StructRoleKind::P, {}};
  index[1][8] = StructRole{StructRoleKind::H3, {}};
  const ItemStyle big{.size = 16};
  const ItemStyle big_bold{.size = 11, .bold = true};
  TextItem p_item = marked_item("Body", 7);
  TextItem h3_item = marked_item("Third", 8, 120);
  const std::vector<TextLine> lines = {
      md_line({md_item("Large", 72, 700, big), md_item("title", 120, 700, big)}),
      md_line({md_item("abc", 72, 700, big_bold), md_item("d", 100, 700), md_item("e", 120, 700)}),
      md_line({md_item("  ", 72, 700, big_bold), md_item("x", 100, 700, ItemStyle{.size = 11})}),
      md_line({p_item, h3_item, md_item("tail", 160, 700)}),
  };
  const std::vector<float> known = {16, 11};
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const TextLine& line = lines[l];
    const auto whole = heading_level(line, 10, known, &index);
    for (std::size_t cut = 0; cut <= line.items.size(); ++cut) {
      const std::span<const TextItem> items(line.items);
      HeadingLevelFacts facts;
      facts.add(line.page, items.first(cut), &index);
      facts.add(line.page, items.subspan(cut), &index);
      EXPECT_EQ(facts.level(10, known), whole) << l << " cut at " << cut;
      EXPECT_EQ(facts.mostly_bold(), line_mostly_bold(line)) << l << " cut at " << cut;
    }
  }
  EXPECT_EQ(heading_level(lines[3], 10, known, &index), 3u);
  EXPECT_EQ(heading_level(lines[1], 10, known, &index), 2u);
  EXPECT_EQ(heading_level(lines[2], 10, known, &index), std::nullopt);
  // No items: body-size text.
  EXPECT_EQ(HeadingLevelFacts().level(10, known), std::nullopt);
  EXPECT_EQ(HeadingLevelFacts().level(10, {}), std::nullopt);
}

TEST(HeadingLevel, MostlyBoldCountsCharacters) {
  const ItemStyle bold{.bold = true};
  EXPECT_TRUE(line_mostly_bold(md_line({md_item("ab", 72, 700, bold), md_item("cd", 90, 700)})));
  EXPECT_FALSE(line_mostly_bold(md_line({md_item("a", 72, 700, bold), md_item("cd", 90, 700)})));
  EXPECT_FALSE(line_mostly_bold(md_line({md_item("  ", 72, 700, bold)})));
}

TEST(HeadingLevel, BoldHeadingSizesSkipLinesWithoutLetters) {
  const std::vector<TextLine> lines = {
      md_text_line("2024", 700, ItemStyle{.size = 14, .bold = true}),
      md_line({md_item("Plain", 72, 680, ItemStyle{.size = 14}), md_item("Bold", 120, 680, ItemStyle{.size = 14, .bold = true})}),
      md_text_line("Title", 660, ItemStyle{.size = 11, .bold = true}),
      md_text_line("Body", 640),
  };
  std::size_t position = 0;
  EXPECT_EQ(next_bold_heading_size(lines, position, 10), 11.0f);
  EXPECT_EQ(position, 3u);  // past the line it found
  EXPECT_EQ(next_bold_heading_size(lines, position, 10), std::nullopt);
  EXPECT_EQ(position, lines.size());
}

// A page of body text in font Body at x 72 with bold lines in font Head
// indented by 100 points at the given positions.
std::vector<TextLine> page_with_bold_titles(const std::vector<std::pair<std::size_t, std::string>>& titles,
                                            std::size_t count) {
  std::vector<TextLine> lines;
  for (std::size_t i = 0; i < count; ++i) {
    const float y = 760 - 14 * static_cast<float>(i);
    bool title = false;
    for (const auto& [at, text] : titles)
      if (at == i) {
        lines.push_back(md_text_line(text, y, ItemStyle{.size = 9, .bold = true, .font = "Head"}, 1, 172));
        title = true;
      }
    if (!title) lines.push_back(md_text_line("the running body text of the page goes on", y));
  }
  return lines;
}

TEST(HeadingDetection, BoldStyleGroupAwayFromTheBody) {
  const auto lines = page_with_bold_titles({{2, "Scope of Work"}, {8, "Delivery Plan"}}, 16);
  const auto headings = detect_headings(lines, 10, {}, {});
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings.at(2), 2u);
  EXPECT_EQ(headings.at(8), 2u);
  // A member that is one cell of a table row sinks the group.
  auto row = lines;
  row.push_back(md_text_line("cell", row[8].y, {}, 1, 400));
  EXPECT_TRUE(detect_headings(row, 10, {}, {}).empty());
  // Members too close together fail the placement test.
  EXPECT_TRUE(detect_headings(page_with_bold_titles({{2, "Scope of Work"}, {4, "Delivery Plan"}}, 16), 10, {}, {})
                  .empty());
  // Skipped lines never qualify.
  EXPECT_TRUE(detect_headings(lines, 10, {}, {2}).empty());
}

TEST(HeadingDetection, NestedNumbersPairUnlessAdjacent) {
  auto lines = page_with_bold_titles({{2, "3. Methods"}, {6, "3.1. Data"}}, 16);
  for (TextLine& line : lines) line.items.front().font_size = line.items.front().font == "Head" ? 12 : 10;
  const auto headings = detect_headings(lines, 10, {}, {});
  EXPECT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings.at(2), 1u);
  EXPECT_EQ(headings.at(6), 2u);
  auto adjacent = page_with_bold_titles({{2, "3. Methods"}, {3, "3.1. Data"}}, 16);
  for (TextLine& line : adjacent) line.items.front().font_size = line.items.front().font == "Head" ? 12 : 10;
  EXPECT_TRUE(detect_headings(adjacent, 10, {}, {}).empty());
}

TEST(HeadingDetection, NeverHeadings) {
  EXPECT_TRUE(detect_headings({}, 10, {}, {}).empty());
  // '1.' and 'Introduction.' and a row of figures.
  const auto lines = page_with_bold_titles({{2, "1."}, {6, "Introduction."}, {10, "1. 3.5 mm"}}, 16);
  EXPECT_TRUE(detect_headings(lines, 10, {}, {}).empty());
}

}  // namespace
}  // namespace morvath::markdown
