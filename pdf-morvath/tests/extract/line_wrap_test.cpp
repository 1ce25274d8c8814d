// Whether a line of running text wraps into the next one.
#include <gtest/gtest.h>

#include "extract/layout/line_wrap.h"

namespace {

TEST(LineWrap, RunningTextAgainstCellsHeadingsAndNumbers) {
  // Only the two lines' words decide here; no positions are given.
  struct Case {
    const char* upper;
    const char* lower;
    // Lowercase words run on; a sentence end, a colon lead-in, a heading number such as "8." or
    // "2.1.4", code, an empty side or short name-like lines stop the run; a bare number under an
    // open sentence, as in "Figure" then "3 shows", runs on.
    bool runs_on;
  } cases[] = {
      {"and the waiting list", "is now shorter than", true},
      {"Sentence 52: the river", "bank was measured in", true},
      {"the soft bank on the \u201Cnorth", "side\u201D of the pond", true},
      {"measured in 1917.", "Sentence 18: the", false},
      {"a question for them?", "answers came later", false},
      {"he said \u201Cstop.\u201D", "and they stopped", false},
      {"the tall lantern tower was measured in", "1917. Sentence 18: the", true},
      {"the sum came to", "2,400 in all", true},
      {"based on", "1 for (var i = 2; i < 100; ++i) {", false},
      {"we evaluate it based on", "8. Related Work", false},
      {"as described in", "2.1.4 of the report", false},
      {"1925. Sentence", "26: the bridge was", true},
      {"as shown in Figure", "3 shows the same", true},
      {"as shown in Figure", "3. Results", false},
      {"and the options are as follows:", "a) keep the present system", false},
      {"the figures are these:", "2003. As the year", false},
      {"Stone Keeper", "harbour", false},
      {"yes", "no", false},
      {"", "and more", false},
      {"a line of text", "", false},
  };
  // The case prints both lines on a mismatch.
  for (const Case& c : cases)
    EXPECT_EQ(morvath::line_runs_on(c.upper, c.lower), c.runs_on) << c.upper << " | " << c.lower;
}

// Before an item mark only the geometry shows a wrap: the upper line
// reaches the measure's right edge (400 here) and the lower one starts at
// the paragraph's left edge (72), left of an indented first line.
TEST(LineWrap, ItemMarkWrapsOnlyWhereTheGeometryShowsIt) {
  using morvath::WrapLine;
  using morvath::WrapStep;
  // The second and third fields are the line's left and right x: a full line sits at 72 to 398
  // against the measure 400, and an indented first line starts at 90.
  const WrapLine full{"bipartisan outrage in the early summer of", 72, 398, 0, 10};
  const WrapLine indented{"bipartisan outrage in the early summer of", 90, 398, 0, 10};
  const WrapLine year{"2003. As the commission considered", 72, 400, 25, 10};
  struct Case {
    const char* name;
    WrapLine upper;
    WrapLine lower;
    WrapStep step;
    // Whether a line with an item mark below wraps turns on the step between the lines, how far
    // the upper line reaches and where the lower line starts; words that run on need no geometry
    // at all.
    bool wraps;
  } cases[] = {
      {"full line, same edge", full, year, WrapStep::NextLine, true},
      {"indented first line", indented, year, WrapStep::AfterFirstLine, true},
      {"indented line that is not the first", indented, year, WrapStep::NextLine, false},
      {"lower line indented", full, {year.text, 90, 400, 25, 10}, WrapStep::AfterFirstLine, false},
      {"line short of the edge", {"and everything is at hand. The steps are", 72, 300, 0, 10},
       {"1. Open the box", 72, 150, 10, 10}, WrapStep::NextLine, false},
      {"a number that would have fitted", {full.text, 72, 380, 0, 10}, {"1. Open the box", 72, 150, 10, 10},
       WrapStep::NextLine, false},
      {"lead-in at a column's foot", {"and the options are as follows:", 72, 400, 0, 10},
       {"a) keep the present system", 320, 450, 10, 10}, WrapStep::NextColumn, false},
      {"open sentence at a column's foot", full, {"1917. Sentence 18", 320, 420, 25, 10}, WrapStep::NextColumn,
       true},
      {"sentence end", {"the survey ended in 1916.", 72, 400, 0, 10}, year, WrapStep::NextLine, false},
      {"words that run on need no geometry", {"and the waiting list", 72, 200, 0, 10},
       {"is now shorter than", 320, 400, 10, 10}, WrapStep::NextColumn, true},
      {"item that runs on in words", {"3) the committee agreed that", 72, 200, 0, 10},
       {"all of them were right", 72, 300, 10, 10}, WrapStep::UnderItem, true},
      {"full item above the next item", {"15. a report on the hall and a survey of the", 72, 398, 0, 10}, year,
       WrapStep::UnderItem, true},
      {"line standing out past its measure", {"and then do the following", 72, 460, 0, 10},
       {"1. Remove the cover", 72, 150, 10, 10}, WrapStep::NextLine, false},
      {"dash before a figure the engine takes for a bullet", full, {"- 5 degrees by night", 72, 200, 5, 10, true},
       WrapStep::NextLine, true},
      {"dash under a line ending short", {"the nights fell to", 72, 300, 0, 10},
       {"- 5 degrees by night", 72, 200, 5, 10, true}, WrapStep::NextLine, false},
  };
  // Every case uses the measure 400 as the right edge.
  for (const Case& c : cases) EXPECT_EQ(morvath::line_wraps(c.upper, c.lower, 400, c.step), c.wraps) << c.name;
  // Where no other line shows the measure, nothing shows the break.
  EXPECT_FALSE(morvath::line_wraps(full, year, std::nullopt, WrapStep::NextLine));
}

// How far a line reaches against its measure's right edge, give or take the
// next line's first word.
TEST(LineWrap, ReachAgainstTheMeasure) {
  using morvath::Reach;
  const morvath::WrapLine next{"Wash it in warm water", 72, 300, 20, 10};
  const struct {
    float right;
    Reach reach;
  } cases[] = {{398, Reach::Full}, {380, Reach::Full}, {420, Reach::Full}, {300, Reach::Short}, {430, Reach::Past}};
  for (const auto& c : cases)
    EXPECT_EQ(morvath::reach({"over a bin", 72, c.right, 0, 10}, next, 400), c.reach) << c.right;
}

// A mark inside a word (a decimal, a version, an abbreviation) opens no
// list: under an open sentence at the paragraph's edge it goes on, however
// far the line above reaches.
TEST(LineWrap, MarkInsideAWordGoesOnWhereTheSentenceIsOpen) {
  using morvath::WrapLine;
  using morvath::WrapStep;
  const WrapLine short_line{"the jug then holds", 72, 250, 0, 10};
  struct Case {
    const char* name;
    WrapLine upper;
    const char* lower;
    WrapStep step;
    // Decimals, versions, initials and abbreviations at the lower line's start go on under an open
    // sentence, but not after a sentence end, under an indent or at the next column's head.
    bool wraps;
  } cases[] = {
      {"decimal", short_line, "1.5 litres of water", WrapStep::NextLine, true},
      {"version", {"in the recommendation Namespaces in XML", 72, 390, 0, 10}, "1.0 (Third Edition), 8 December",
       WrapStep::NextLine, true},
      {"initials", short_line, "U.S. law says", WrapStep::NextLine, true},
      {"abbreviation under an indented first line", {"and the jug then holds", 90, 250, 0, 10},
       "e.g. the water", WrapStep::AfterFirstLine, true},
      {"after a sentence's end", {"the jug is full.", 72, 250, 0, 10}, "1.5 litres of water", WrapStep::NextLine,
       false},
      {"indented", short_line, "1.5 litres of water", WrapStep::NextLine, false},
      {"at the next column's head the words decide", short_line, "1.5 litres of water", WrapStep::NextColumn,
       false},
  };
  for (const Case& c : cases) {
    // Every lower line ends at 300 and starts at the paragraph's edge 72, except in the "indented"
    // case, where it starts at 90.
    const WrapLine lower{c.lower, std::string_view(c.name) == "indented" ? 90.0f : 72.0f, 300, 15, 10, true};
    // No measure is passed, so only the words and the left edges can show the wrap.
    EXPECT_EQ(morvath::line_wraps(c.upper, lower, std::nullopt, c.step), c.wraps) << c.name;
  }
}

}  // namespace
