#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "markdown/line_analysis.h"
#include "markdown/line_render.h"
#include "markdown_lines.h"

namespace morvath::markdown {
namespace {

using testing::ItemStyle;
using testing::md_item;
using testing::md_line;
using testing::md_text_line;

std::vector<std::string> texts(const LineAnalysis& a) {
  std::vector<std::string> out;
  for (const TextLine& line : a.lines) out.push_back(render_line_inline(line, false, false, false));
  return out;
}

LineAnalysis analyse(std::vector<TextLine> lines, bool keep_split = false) {
  LineAnalysisInput input;
  input.keep_split_bold_titles = keep_split;
  return analyse_lines(std::move(lines), input);
}

TEST(LineAnalysis, SectionNumbers) {
  const std::pair<const char*, bool> cases[] = {
      {"2.1 Scope", true},  {"10.2.3 Results", true}, {"1.2. Scope", true}, {"  2.1 Scope", true},
      {"1. Introduction", false}, {"2.1", false}, {"2.1Scope", false}, {"2.1 42", false},
      {"1.2345 Text", false}, {"", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_section_number(text), expected) << text;
}

TEST(LineAnalysis, BodySizeFromLinesOrOverride) {
  EXPECT_EQ(analyse({md_text_line("small", 700, ItemStyle{.size = 8})}).body_size, 12.0f);
  EXPECT_EQ(analyse({md_text_line("a", 700, ItemStyle{.size = 11}), md_text_line("b", 680, ItemStyle{.size = 11})})
                .body_size,
            11.0f);
  LineAnalysisInput input;
  input.body_size_override = 9.5f;
  EXPECT_EQ(analyse_lines({md_text_line("a", 700, ItemStyle{.size = 11})}, input).body_size, 9.5f);
}

TEST(LineAnalysis, DropCapitalJoinsItsParagraph) {
  const ItemStyle big{.size = 30};
  const auto a = analyse({
      md_text_line("Title Line", 760),
      md_text_line("he quick brown fox", 740, {}, 1, 110),
      md_text_line("jumps over", 726, {}, 1, 110),
      md_text_line("T", 740, big),
  });
  EXPECT_EQ(texts(a), (std::vector<std::string>{"Title Line", "The quick brown fox", "jumps over"}));
  // Two letters join the same way; a lower-case line after an upper-case
  // one is the next target.
  EXPECT_EQ(texts(analyse({md_text_line("out it", 740), md_text_line("Ab", 740, big),
                           md_text_line("nd then", 700), md_text_line("A", 700, big)})),
            (std::vector<std::string>{"About it", "And then"}));
}

TEST(LineAnalysis, DropCapitalWithoutTargetIsKept) {
  // Nothing after it starts in lower case: the letter stays a line of its
  // own instead of vanishing from the text.
  const auto a = analyse({md_text_line("Q", 740, ItemStyle{.size = 30}), md_text_line("Quiet start", 740)});
  EXPECT_EQ(texts(a), (std::vector<std::string>{"Q", "Quiet start"}));
  // Three bytes are no drop capital.
  const auto b = analyse({md_text_line("\u0100b", 740, ItemStyle{.size = 30}), md_text_line("and more", 700)});
  EXPECT_EQ(texts(b), (std::vector<std::string>{"\u0100b", "and more"}));
}

TEST(LineAnalysis, HeadingSizesAreDistinctAndCapped) {
  std::vector<TextLine> lines;
  float y = 760;
  for (float s : {24.0f, 23.7f, 18.0f, 16.0f, 14.0f, 13.0f}) lines.push_back(md_text_line("Head", y -= 40, ItemStyle{.size = s}));
  for (int i = 0; i < 10; ++i) lines.push_back(md_text_line("body", y -= 14));
  const auto a = analyse(lines);
  EXPECT_EQ(a.heading_sizes, (std::vector<float>{24, 18, 16, 14, 13}));
  EXPECT_EQ(a.heading_size_count, 4u);
}

TEST(LineAnalysis, SplitHeadingsMergeUnderTwentyOneWords) {
  const ItemStyle h{.size = 16};
  auto words = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? " Word" : "Word";
    return s;
  };
  auto with_body = [](std::vector<TextLine> lines) {
    for (int i = 0; i < 3; ++i) lines.push_back(md_text_line("body", 600 - 12.0f * static_cast<float>(i)));
    return lines;
  };
  const auto merged = analyse(with_body({md_text_line(words(12), 700, h), md_text_line(words(8), 680, h)}));
  ASSERT_EQ(merged.lines.size(), 4u);
  EXPECT_EQ(texts(merged)[0], words(12) + " " + words(8));
  EXPECT_EQ(analyse(with_body({md_text_line(words(12), 700, h), md_text_line(words(10), 680, h)})).lines.size(), 5u);
  // A bold line ending in ':' keeps the bold line below apart (the split
  // title step left out, which would join any short bold pair).
  const ItemStyle bold{.bold = true};
  EXPECT_EQ(analyse({md_text_line("Note the following:", 700, bold), md_text_line("items here", 688, bold)}, true)
                .lines.size(),
            2u);
  EXPECT_EQ(analyse({md_text_line("Note the following", 700, bold), md_text_line("items here", 688, bold)}, true)
                .lines.size(),
            1u);
}

TEST(LineAnalysis, GapLimit) {
  std::vector<TextLine> four;
  for (float y : {700.0f, 688.0f, 676.0f, 664.0f, 652.0f}) four.push_back(md_text_line("body text", y));
  EXPECT_FLOAT_EQ(analyse(four).gap_limit, 18.0f);
  std::vector<TextLine> five;
  for (float y : {700.0f, 688.0f, 676.0f, 662.0f, 648.0f, 618.0f}) five.push_back(md_text_line("body text", y));
  EXPECT_FLOAT_EQ(analyse(five).gap_limit, 18.2f);
  // Mostly one-line paragraphs: the median gap is the paragraph spacing,
  // which must stay a break; the line pitch comes from the lower quartile.
  std::vector<TextLine> spaced;
  for (float y : {700.0f, 688.0f, 663.0f, 651.0f, 626.0f, 601.0f, 576.0f, 551.0f})
    spaced.push_back(md_text_line("body text", y));
  EXPECT_FLOAT_EQ(analyse(spaced).gap_limit, 15.6f);
}

TEST(LineAnalysis, HeadingsOfOneSizeSpacedApartStayApart) {
  const ItemStyle h{.size = 16};
  auto with_body = [](std::vector<TextLine> lines) {
    for (int i = 0; i < 3; ++i) lines.push_back(md_text_line("body", 600 - 12.0f * static_cast<float>(i)));
    return lines;
  };
  // One line pitch apart: a wrapped heading; paragraph spacing apart: two.
  const std::pair<float, std::size_t> cases[] = {{19.0f, 4u}, {24.0f, 4u}, {29.5f, 5u}};
  for (const auto& [dy, count] : cases)
    EXPECT_EQ(analyse(with_body({md_text_line("A Test of Headers", 700, h), md_text_line("Second Level", 700 - dy, h)}))
                  .lines.size(),
              count)
        << dy;
}

std::vector<TextLine> bold_run_below_paragraph(const char* first) {
  const ItemStyle bold{.bold = true};
  return {md_text_line("a paragraph line of ordinary text", 712), md_text_line(first, 700, bold),
          md_text_line("Second Experiment", 688, bold), md_text_line("far below", 500)};
}

TEST(LineAnalysis, SplitBoldTitles) {
  EXPECT_EQ(texts(analyse(bold_run_below_paragraph("3.2 Results of the")))[1], "3.2 Results of the Second Experiment");
  // Unnumbered with a line right above: left apart.
  EXPECT_EQ(analyse(bold_run_below_paragraph("Results of the")).lines.size(), 4u);
  // Nothing near: merged.
  auto alone = bold_run_below_paragraph("Results of the");
  alone.erase(alone.begin());
  EXPECT_EQ(analyse(alone).lines.size(), 2u);
  EXPECT_EQ(analyse(alone, true).lines.size(), 3u);
}

TEST(LineAnalysis, MergeSwitchReadsTheEnvironment) {
  ::unsetenv("MV_NO_MERGE");
  EXPECT_FALSE(bold_title_merge_disabled());
  ::setenv("MV_NO_MERGE", "", 1);
  EXPECT_TRUE(bold_title_merge_disabled());
  ::setenv("MV_NO_MERGE", "\xff", 1);
  EXPECT_FALSE(bold_title_merge_disabled());
  ::unsetenv("MV_NO_MERGE");
}

TEST(LineAnalysis, ShortLinesAreDroppedOnCrowdedPages) {
  auto page = [](std::size_t count, std::size_t shorts) {
    std::vector<TextLine> lines;
    float y = 760;
    for (std::size_t i = 0; i < count; ++i) {
      const bool short_line = i % 3 == 0 && i / 3 < shorts;
      // Gaps of ten body sizes or more do not shape the paragraph gap.
      y -= short_line ? 120 : 12;
      lines.push_back(md_text_line(short_line ? "Alone Here" : "the body text goes on here", y));
      if (short_line) y -= 108;
    }
    return lines;
  };
  EXPECT_EQ(analyse(page(9, 3)).short_lines.size(), 3u);
  EXPECT_TRUE(analyse(page(10, 3)).short_lines.empty());
}

TEST(LineAnalysis, RowsOfCellsAreNoShortLinesButCountOnTheirPage) {
  // Ten lines: prose, then short ones standing alone; `rows` of the short
  // ones are a day and its event a column apart.
  auto page = [](std::size_t shorts, std::size_t rows) {
    std::vector<TextLine> lines;
    float y = 760;
    for (std::size_t i = 0; i < 10; ++i) {
      const bool short_line = i % 3 == 0 && i / 3 < shorts;
      const bool row = short_line && i / 3 < rows;
      y -= short_line ? 120 : 12;
      if (row)
        lines.push_back(md_line({md_item("12", 72, y), md_item("Library Day", 130, y)}));
      else
        lines.push_back(md_text_line(short_line ? "Alone Here" : "the body text goes on here", y));
      if (short_line) y -= 108;
    }
    return lines;
  };
  const struct {
    std::size_t shorts;
    std::size_t rows;
    std::size_t kept;
  } cases[] = {
      {2, 0, 2},  // a fifth of the page: both stay
      {2, 1, 1},  // the row leaves, the line beside it stays
      {3, 0, 0},  // three in ten: a form, none stays
      {3, 2, 0},  // rows count towards that share all the same
  };
  for (const auto& c : cases)
    EXPECT_EQ(analyse(page(c.shorts, c.rows)).short_lines.size(), c.kept) << c.shorts << " " << c.rows;
}

TEST(LineAnalysis, ChartTextAndNonHeadingRolesStayOutOfTheHeadingPass) {
  // Two bold titles in their own font and place: headings, unless one of
  // them is chart text or tagged as a list item.
  std::vector<TextLine> lines;
  for (std::size_t i = 0; i < 16; ++i) {
    const float y = 760 - 14 * static_cast<float>(i);
    if (i == 2 || i == 8)
      lines.push_back(md_text_line(i == 2 ? "Scope of Work" : "Delivery Plan", y,
                                   ItemStyle{.size = 9, .bold = true, .font = "Head"}, 1, 172));
    else
      lines.push_back(md_text_line("the running body text of the page goes on", y));
  }
  LineAnalysisInput input;
  input.keep_split_bold_titles = true;
  EXPECT_EQ(analyse_lines(lines, input).heading_map.size(), 2u);

  const PageChartRegions regions{{1, {ChartRegion{160, 640, 300, 660}}}};
  const ChartRegionTest in_chart = [](const TextItem& item, const std::vector<ChartRegion>& rs) {
    return !rs.empty() && item.y >= rs[0].bottom() && item.y <= rs[0].top();
  };
  LineAnalysisInput charted = input;
  charted.chart_regions = &regions;
  charted.in_chart_region = &in_chart;
  EXPECT_TRUE(analyse_lines(lines, charted).heading_map.empty());

  StructIndex index;
  index[1][3] = structure::StructRole{structure::StructRoleKind::LI, {}};
  auto tagged = lines;
  tagged[8].items.front().mcid = 3;
  LineAnalysisInput with_roles = input;
  with_roles.struct_index = &index;
  EXPECT_TRUE(analyse_lines(tagged, with_roles).heading_map.empty());
}

TEST(LineAnalysis, FrequentStructureLevels) {
  StructIndex index;
  std::vector<TextLine> lines;
  for (int i = 0; i < 25; ++i) {
    index[1][i] = structure::StructRole{i < 20 ? structure::StructRoleKind::H2 : structure::StructRoleKind::H1, {}};
    TextItem item = md_item("Heading", 72, 760 - 20.0f * static_cast<float>(i));
    item.mcid = i;
    lines.push_back(md_line({item}));
  }
  LineAnalysisInput input;
  input.struct_index = &index;
  const auto a = analyse_lines(lines, input);
  EXPECT_EQ(a.frequent_role_levels, (std::unordered_set<std::size_t>{1, 2}));
  lines.resize(19);
  EXPECT_TRUE(analyse_lines(lines, input).frequent_role_levels.empty());
}

}  // namespace
}  // namespace morvath::markdown
