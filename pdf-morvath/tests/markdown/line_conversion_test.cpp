#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/utf8.h"
#include "markdown/block_placement.h"
#include "markdown/line_conversion.h"
#include "markdown_lines.h"

namespace morvath::markdown {
namespace {

using structure::StructRole;
using structure::StructRoleKind;
using testing::ItemStyle;
using testing::md_item;
using testing::md_line;
using testing::md_text_line;

std::string convert(std::vector<TextLine> lines, const MarkdownOptions& options = {}) {
  LineConversionInput input;
  input.lines = std::move(lines);
  return convert_lines_to_markdown(std::move(input), options);
}

// Lines 12 points apart from y 700 down, one per text, body size 10.
std::vector<TextLine> stacked(const std::vector<std::string>& texts, float y = 700, std::uint32_t page = 1) {
  std::vector<TextLine> lines;
  for (const std::string& t : texts) {
    lines.push_back(md_text_line(t, y, {}, page));
    y -= 12;
  }
  return lines;
}

// Running text `n` characters long, as a full line of the measure the lines
// under it are set in: the wrap test reads the measure from other lines.
std::string full_line(std::size_t n) {
  const std::string words = "and the lines of the page run on in the same measure ";
  std::string t;
  while (t.size() < n) t += words;
  t.resize(n);
  if (t.back() == ' ') t.back() = 'e';
  return t;
}

TEST(LineConversion, NothingGivesNothing) { EXPECT_EQ(convert({}), ""); }

TEST(LineConversion, ParagraphsJoinWithinTheGap) {
  auto lines = stacked({"first line of text", "second line of text"});
  lines.push_back(md_text_line("after a gap of twenty points the text goes on", 668));
  EXPECT_EQ(convert(lines), "first line of text second line of text\n\nafter a gap of twenty points the text goes on\n");
}

// Words that type broke with a hyphen at a line's end are written whole.
TEST(LineConversion, WordsBrokenAtTheLineEndAreJoined) {
  struct Case {
    const char* first;
    const char* second;
    const char* want;
  } cases[] = {
      {"the text is consectetuer adip-", "iscing elit and so on", "the text is consectetuer adipiscing elit and so on"},
      {"written in Междуна-", "родной form", "written in Международной form"},
      {"an old state-of-the-", "art method was used", "an old state-of-the- art method was used"},
      {"the name is Jean-", "Luc and he came", "the name is Jean- Luc and he came"},
      {"the list runs 1-", "5 in all the text", "the list runs 1- 5 in all the text"},
      {"the sum is 42 -", "and so it stays", "the sum is 42 - and so it stays"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(stacked({c.first, c.second})), std::string(c.want) + "\n") << c.first;
}

TEST(LineConversion, ColumnJumpBreaksTheParagraph) {
  LineConversionInput input;
  input.lines = stacked({"a line in the left column of text", "another line in the left column"});
  input.lines.push_back(md_text_line("a line that starts the right column", 676, {}, 1, 320));
  input.multi_column_pages = {1};
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), {}),
            "a line in the left column of text another line in the left column\n\n"
            "a line that starts the right column\n");
}

// The foot of one column, then the head of the next, higher up and to the
// right: a sentence left open there goes on in the same paragraph.
TEST(LineConversion, ParagraphRunsOnIntoTheNextColumn) {
  struct Case {
    const char* above;
    const char* foot;
    const char* head;
    const char* want;
  } cases[] = {
      {"the committee has agreed to", "buy two larger butts for the", "lower field by the pond.",
       "the committee has agreed to buy two larger butts for the lower field by the pond.\n"},
      {"last summer the tanks ran", "dry twice in", "1917 and again in 1921.",
       "last summer the tanks ran dry twice in 1917 and again in 1921.\n"},
      {"their teacher hopes to grow", "sunflowers,", "potatoes and strawberries.",
       "their teacher hopes to grow sunflowers, potatoes and strawberries.\n"},
      {"the committee has agreed to", "buy larger butts for the field.", "lower ones come later.",
       "the committee has agreed to buy larger butts for the field.\n\nlower ones come later.\n"},
      {"the committee has agreed to", "buy two larger butts for the", "Members are reminded of it.",
       "the committee has agreed to buy two larger butts for the\n\nMembers are reminded of it.\n"},
  };
  for (const Case& c : cases) {
    std::vector<TextLine> lines = stacked({c.above, c.foot}, 120);
    lines.push_back(md_text_line(c.head, 700, {}, 1, 320));
    EXPECT_EQ(convert(lines), c.want) << c.foot;
  }
  // A footnote in small print at the foot of the column carries on nothing.
  std::vector<TextLine> lines = stacked({"the devices are all"}, 300);
  lines.push_back(md_text_line("E-mail address: someone at", 120, {.size = 8}));
  lines.push_back(md_text_line("the university", 110, {.size = 8}));
  lines.push_back(md_text_line("controlled by one signal.", 700, {}, 1, 320));
  EXPECT_EQ(convert(lines),
            "the devices are all\n\nE-mail address: someone at the university\n\ncontrolled by one signal.\n");
}

// A year that opens the head of the next column, or the first line of the
// next page, carries the sentence on: it opens no list there, nor on the
// lines below it.
TEST(LineConversion, YearLedLineAfterAColumnOrPageEndOpensNoList) {
  // Each line before a year reaches its column's right edge: the year did
  // not fit after it.
  std::vector<TextLine> lines = stacked({"after the survey of the two", "old garden was measured in"}, 120);
  lines.push_back(md_text_line("1917. Sentence 18: the wall", 700, {}, 1, 320));
  lines.push_back(md_text_line("of the garden was measured in", 688, {}, 1, 320));
  lines.push_back(md_text_line("1918. Sentence 19: the bridge.", 676, {}, 1, 320));
  EXPECT_EQ(convert(lines),
            "after the survey of the two old garden was measured in 1917. Sentence 18: the wall of the garden was "
            "measured in "
            "1918. Sentence 19: the bridge.\n");

  lines = stacked({"after the survey of the two", "old garden was measured in"}, 120);
  std::vector<TextLine> next = stacked({"1917. Sentence 18: the wall", "was measured in"}, 700, 2);
  lines.insert(lines.end(), next.begin(), next.end());
  const std::string md = convert(lines);
  EXPECT_NE(md.find("\n1917\\. Sentence 18: the wall was measured in"), std::string::npos) << md;
  // After a sentence's end the page's first line is a list as before.
  lines = stacked({"the survey of the old garden", "was measured in 1916."}, 120);
  next = stacked({"1. First step of the survey", "2. Second step of the survey"}, 700, 2);
  lines.insert(lines.end(), next.begin(), next.end());
  EXPECT_NE(convert(lines).find("\n1. First step of the survey\n2. Second step"), std::string::npos) << convert(lines);
}

TEST(LineConversion, BlankLineStillBreaksTheParagraph) {
  auto lines = stacked({"the first paragraph runs on for a while"});
  lines.push_back(md_text_line("   ", 660));
  lines.push_back(md_text_line("and the next paragraph runs on for a while", 648));
  EXPECT_EQ(convert(lines),
            "the first paragraph runs on for a while\n\nand the next paragraph runs on for a while\n");
}

TEST(LineConversion, IsolatedShortLineIsAHeading) {
  auto lines = stacked({"a first paragraph that runs for more than six words", "and goes on"});
  lines.push_back(md_text_line("Results Overview", 640));
  lines.push_back(md_text_line("a last paragraph that runs for more than six words", 600));
  EXPECT_EQ(convert(lines),
            "a first paragraph that runs for more than six words and goes on\n\n## Results Overview\n\n"
            "a last paragraph that runs for more than six words\n");
}

TEST(LineConversion, IsolatedRunningTextIsNoHeading) {
  // A lead-in sentence ending in ':', a one-line sentence and one carried
  // on in lower case read as text; in bold, or as a short label, they
  // still head.
  const struct {
    const char* text;
    bool bold;
    bool heading;
  } cases[] = {
      {"Results Overview", false, true},        {"Three stations watch here:", false, false},
      {"in the same worn ledger.", false, false}, {"Three stations watch here:", true, true},
      {"Editorial Board:", false, true},        {"Every region reported on time.", false, false},
      {"Every region reported on time.", true, true}, {"Part Two.", false, true},
  };
  for (const auto& c : cases) {
    auto lines = stacked({"a first paragraph that runs for more than six words", "and goes on"});
    lines.push_back(md_text_line(c.text, 640, ItemStyle{.bold = c.bold}));
    lines.push_back(md_text_line("a last paragraph that runs for more than six words", 600));
    const std::string md = convert(lines);
    EXPECT_NE(md.find(c.text), std::string::npos) << md;
    EXPECT_EQ(md.find("\n#") != std::string::npos, c.heading) << c.text << "\n" << md;
  }
}

// A line standing alone between two paragraphs heads by its style only
// when it reads as a title: not a row of table cells (a day, then its event
// a column away), not a line without a letter (the end of a wrapped cell).
TEST(LineConversion, StandAloneRowsAndFiguresAreNoHeadings) {
  const ItemStyle bold{.bold = true};
  const ItemStyle big{.size = 16};
  const struct {
    const char* name;
    std::vector<TextItem> items;
    bool heading;
  } cases[] = {
      {"one run of words", {md_item("Results Overview", 72, 640)}, true},
      {"number and words of one line", {md_item("7", 72, 640), md_item("Christmas Day", 82, 640)}, true},
      {"cells of a row", {md_item("7", 72, 640), md_item("Christmas Day", 120, 640)}, false},
      {"bold figure end", {md_item("1910)", 72, 640, bold)}, false},
      {"bold year", {md_item("2017", 72, 640, bold)}, false},
      {"bold word", {md_item("Appendix", 72, 640, bold)}, true},
      {"large year", {md_item("2017", 72, 640, big)}, true},
  };
  for (const auto& c : cases) {
    auto lines = stacked({"a first paragraph that runs for more than six words", "and goes on"});
    lines.push_back(md_line(c.items));
    lines.push_back(md_text_line("a last paragraph that runs for more than six words", 600));
    const std::string md = convert(lines);
    for (const TextItem& item : c.items) EXPECT_NE(md.find(item.text), std::string::npos) << c.name << "\n" << md;
    EXPECT_EQ(md.find("\n#") != std::string::npos, c.heading) << c.name << "\n" << md;
  }
}

TEST(LineConversion, HeadingsBySizeWithoutKnownSizes) {
  // One heading size is known here (16), so 16 is level 1.
  auto lines = stacked({"body text one", "body text two", "body text three"}, 600);
  lines.insert(lines.begin(), md_text_line("Big Title", 700, ItemStyle{.size = 16}));
  EXPECT_EQ(convert(lines), "# Big Title\n\nbody text one body text two body text three\n");
}

TEST(LineConversion, ListsAndContinuations) {
  std::vector<TextLine> lines = {
      md_text_line("\u2022 First point of the list, which runs on for a while and", 700),
      md_text_line("goes on here", 688, {}, 1, 84),
      md_text_line("\u2022 Bold point", 676, ItemStyle{.bold = true}),
      md_text_line("1. Step", 664),
  };
  EXPECT_EQ(convert(lines),
            "- First point of the list, which runs on for a while and goes on here\n- **Bold point**\n1. Step\n");
}

TEST(LineConversion, LineBackAtTheMarkerOfATabbedItem) {
  // The marker at the body's edge, the item's text a tab further in: a
  // line at the text's indent goes on with the item, one back at the
  // marker is a paragraph of its own.
  const struct {
    const char* first;
    const char* second;
    const char* want;
  } marks[] = {
      {"3.", "4.", "3. Baz goes on here\n\nInterruption.\n\n4. Bop\n"},
      {"\u2022", "\u2022", "- Baz goes on here\n\nInterruption.\n\n- Bop\n"},
  };
  const auto item = [](const char* marker, const char* text, float y) {
    return md_line({md_item(marker, 72, y), md_item(text, 100, y)});
  };
  for (const auto& m : marks) {
    const std::vector<TextLine> lines = {item(m.first, "Baz goes", 700), md_text_line("on here", 688, {}, 1, 100),
                                         md_text_line("Interruption.", 676), item(m.second, "Bop", 664)};
    EXPECT_EQ(convert(lines), m.want) << m.first;
  }
  // A tight list of short bullet items, nothing on the page showing a
  // measure: the lead-in back at the bullets' edge opens the next section.
  EXPECT_EQ(convert({item("\u2022", "Two", 700), item("\u2022", "Three", 688), md_text_line("Loose using tabs:", 676),
                     item("\u2022", "One", 664)}),
            "- Two\n- Three\n\nLoose using tabs:\n\n- One\n");
  // Without a tab after the marker the line still goes on with the item.
  EXPECT_EQ(convert({md_text_line("3. Baz goes", 700), md_text_line("on here", 688)}), "3. Baz goes on here\n");
}

// Whether some line of the Markdown opens with digits and '.' or ')'
// followed by white space or its end: a reader would start a list there.
bool opens_ordered_list(const std::string& md) {
  std::size_t start = 0;
  while (start < md.size()) {
    std::size_t end = md.find('\n', start);
    if (end == std::string::npos) end = md.size();
    std::size_t i = start;
    while (i < end && md[i] >= '0' && md[i] <= '9') ++i;
    if (i > start && i < end && (md[i] == '.' || md[i] == ')') && (i + 1 == end || md[i + 1] == ' ')) return true;
    start = end + 1;
  }
  return false;
}

// Type that wrapped a paragraph before a year or a page figure leaves a
// line opening with a number and a full stop; under a line that runs on,
// set as it is, it goes on with the paragraph.
TEST(LineConversion, NumberLedLineContinuesAParagraphThatRunsOn) {
  const std::vector<std::vector<std::string>> cases = {
      {"over the years an extraordinary coalition of groups formed in",
       "2003. As the FCC considered changes to its rules, the coalition", "grew to include many more."},
      {"Sales were slow in the early part of the year, but based on the orders booked through",
       "2027. We now expect 2025 revenue to grow by a tenth."},
      {"for tethered nanometer positioning of chip-sized components. In: pp. 214\u2013",
       "217. June 1\u20135, 2008, Hilton Head Island."},
      {"The writer Charles Dickens was born two hundred years ago (1812-", "1870)"},
  };
  for (auto texts : cases) {
    texts.insert(texts.begin(), full_line(texts.front().size()));
    std::string want;
    for (const std::string& t : texts) want += (want.empty() ? "" : " ") + t;
    const std::string md = convert(stacked(texts));
    EXPECT_EQ(md, want + "\n") << md;
    EXPECT_FALSE(opens_ordered_list(md)) << md;
  }

  // Both lines in one tagged list body: the tags tell nothing, the lines do.
  StructIndex index;
  index[1][1] = StructRole{StructRoleKind::LBody, {}};
  const std::string measure = full_line(cases[2][0].size());
  std::vector<TextLine> lines = stacked({measure, cases[2][0], cases[2][1]});
  for (TextLine& line : lines) line.items.front().mcid = 1;
  LineConversionInput input;
  input.lines = std::move(lines);
  input.struct_index = &index;
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), {}),
            measure + " " + cases[2][0] + " " + cases[2][1] + "\n");
}

// Numbered lists stay lists: under a sentence's end or a lead-in, set
// apart from the paragraph's line (indented, a tab after the number, a
// wider pitch, another size), or tagged as items.
TEST(LineConversion, NumberedListsUnderAParagraphStayLists) {
  const auto tabbed = [](const char* marker, const char* text, float y) {
    return md_line({md_item(marker, 72, y), md_item(text, 90, y)});
  };
  const std::string first_line = "a paragraph that runs on for a while and then comes to";
  const struct {
    const char* name;
    std::vector<TextLine> lines;
    const char* want;
  } cases[] = {
      {"after a full stop",
       {md_text_line("The steps are few.", 700), md_text_line("1. Open the box", 688),
        md_text_line("2. Take it out", 676)},
       "The steps are few.\n\n1. Open the box\n2. Take it out\n"},
      {"after a lead-in",
       {md_text_line("The steps are as follows:", 700), md_text_line("1. Open the box", 688)},
       "The steps are as follows:\n\n1. Open the box\n"},
      {"indented",
       {md_text_line("The steps are", 700), md_text_line("1. Open the box", 688, {}, 1, 90)},
       "The steps are\n\n1. Open the box\n"},
      {"tab after the number",
       {md_text_line("The steps are", 700), tabbed("1.", "Open the box", 688)},
       "The steps are\n\n1. Open the box\n"},
      {"wider pitch",
       {md_text_line(first_line, 700), md_text_line("its end in", 688), md_text_line("1. Open the box", 672)},
       "a paragraph that runs on for a while and then comes to its end in\n\n1. Open the box\n"},
      {"smaller size",
       {md_text_line("The steps are", 700), md_text_line("1. Open the box", 688, ItemStyle{.size = 8})},
       "The steps are\n\n1. Open the box\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.lines), c.want) << c.name;

  StructIndex index;
  index[1][1] = StructRole{StructRoleKind::LI, {}};
  TextItem item = md_item("1. Open the box", 72, 688);
  item.mcid = 1;
  LineConversionInput input;
  input.lines = {md_text_line("The steps are", 700), md_line({item})};
  input.struct_index = &index;
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), {}), "The steps are\n\n1. Open the box\n");
}

// Only the geometry type leaves tells a wrapped number from an item: the
// line above reaches its measure's right edge, so that the number did not
// fit after it, and the number starts at the paragraph's left edge, left of
// an indented first line. A line ending short of the edge did not wrap.
TEST(LineConversion, NumberLedLineWrapsOnlyWhereTheLineAboveFillsItsMeasure) {
  const struct {
    const char* name;
    std::vector<TextLine> lines;
    std::string want;
  } cases[] = {
      {"typed list after a lead-in without a colon",
       stacked({"Before you start, make sure that the box is strong enough for what",
                "goes inside it and that everything is at hand. The steps are", "1. Open the box",
                "2. Take the old wrapping out"}),
       "Before you start, make sure that the box is strong enough for what goes inside it and that everything is "
       "at hand. The steps are\n\n1. Open the box\n2. Take the old wrapping out\n"},
      {"year under a line ending short of the edge",
       stacked({"The library kept every letter that came to it from the day it opened",
                "and until the spring of", "1998. Since then the letters have gone into boxes in the"}),
       "The library kept every letter that came to it from the day it opened and until the spring of\n\n"
       "1998. Since then the letters have gone into boxes in the\n"},
      {"year under an indented first line",
       {md_text_line("We saw a glimpse of this bipartisan outrage in the early summer of", 700, {}, 1, 90),
        md_text_line("2003. As the FCC considered changes to its rules, the coalition grew", 688),
        md_text_line(full_line(70), 676), md_text_line("to include many more.", 664)},
       "We saw a glimpse of this bipartisan outrage in the early summer of 2003. As the FCC considered changes to "
       "its rules, the coalition grew " + full_line(70) + " to include many more.\n"},
      {"closing bracket under an indented first line",
       {md_text_line("If you look at the work created in the first twenty years (1923 to", 700, {}, 1, 90),
        md_text_line("1942) affected by the longer term, you find that only a sliver of it", 688),
        md_text_line(full_line(70), 676)},
       "If you look at the work created in the first twenty years (1923 to 1942) affected by the longer term, you "
       "find that only a sliver of it " + full_line(70) + "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.lines), c.want) << c.name;

  // A lead-in's ':' at a column's foot, even one that fills the column,
  // leads into the items at the next column's head.
  std::vector<TextLine> lines =
      stacked({"the committee met twice and heard", "everyone, and the options are as follows:"}, 120);
  lines.push_back(md_text_line("a) keep the present system", 700, {}, 1, 320));
  lines.push_back(md_text_line("b) build a new hall", 688, {}, 1, 320));
  EXPECT_EQ(convert(lines),
            "the committee met twice and heard everyone, and the options are as follows:\n\n"
            "a) keep the present system\nb) build a new hall\n");
}

// The measure is read from lines other than the two judged: a lead-in that
// is the widest of its lines proves no wrap, and a number-led line followed
// at its edge by the next mark of its list is an item.
TEST(LineConversion, TypedItemsAreProvedByOtherLinesAndTheirSequence) {
  const std::string full = full_line(70);
  const struct {
    const char* name;
    std::vector<std::string> texts;
    std::string want;
  } cases[] = {
      {"lone lead-in wider than its one item",
       {"Before you start, make sure that the power is off and then do the following", "1. Remove the cover"},
       "Before you start, make sure that the power is off and then do the following\n\n1. Remove the cover\n"},
      {"lead-in the widest of its lines",
       {"The hall needs work before the winter.", "In that order the tasks we agreed on at the meeting are",
        "1. survey the old hall"},
       "The hall needs work before the winter. In that order the tasks we agreed on at the meeting are\n\n"
       "1. survey the old hall\n"},
      {"lead-in filling the measure, then items in sequence",
       {full, full, "1. Open the box", "2. Take the old wrapping out"},
       full + " " + full + "\n\n1. Open the box\n2. Take the old wrapping out\n"},
      {"letter items in sequence", {full, full, "a) keep the present system", "b) build a new hall"},
       full + " " + full + "\n\na) keep the present system\nb) build a new hall\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(stacked(c.texts)), c.want) << c.name;
}

// One line as laid out below the one before it.
struct Row {
  std::string text;
  float step = 12;
  float x = 72;
  float size = 10;
  // The first word's width as the extraction measured it; negative: not
  // measured.
  float first_word = -1;
};

std::vector<TextLine> laid_out(const std::vector<Row>& rows) {
  std::vector<TextLine> lines;
  float y = 700;
  for (const Row& r : rows) {
    y -= r.step;
    lines.push_back(md_text_line(r.text, y, ItemStyle{.size = r.size}, 1, r.x));
    lines.back().items.front().first_word_width = r.first_word;
  }
  return lines;
}

// A full line of the measure (70 characters) that ends with `tail`, after
// `head` where one is given.
std::string ending(const std::string& tail, const std::string& head = {}) {
  const std::string start = head.empty() ? head : head + " ";
  return start + full_line(69 - start.size() - tail.size()) + " " + tail;
}

// An unmarked line under an item goes on with it, whatever sentence ended
// above it, unless the page sets it apart: a step larger than the list's
// pitch, a line above with room left for its first word, or a hanging
// indent it starts left of.
TEST(LineConversion, UnmarkedLinesGoOnWithTheirItemUnlessThePageSetsThemApart) {
  const std::string step_one = "1. Turn off the power at the wall and lift the filter out over a bin.";
  const struct {
    const char* name;
    std::vector<Row> rows;
    std::string want;
  } cases[] = {
      {"several sentences in a tight item",
       {{full_line(70)}, {"and keep to these steps in order:"}, {step_one}, {"Wash it in warm water. Let it dry."},
        {"2. Put the filter back and turn the power on again."}},
       full_line(70) + " and keep to these steps in order:\n\n" + step_one +
           " Wash it in warm water. Let it dry.\n2. Put the filter back and turn the power on again.\n"},
      {"the same under a numbered heading",
       {{"3. Cleaning the filter", 12, 72, 16}, {step_one, 30}, {"Wash it in warm water. Let it dry."},
        {"2. Put the filter back and turn the power on again."}, {full_line(70), 30}, {full_line(70)}},
       "# 3. Cleaning the filter\n\n" + step_one +
           " Wash it in warm water. Let it dry.\n2. Put the filter back and turn the power on again.\n\n" +
           full_line(70) + " " + full_line(70) + "\n"},
      {"spaced items of two lines",
       {{ending("led by the vicar of St", "1.")},
        {"Mary and John Peel of the Old Mill."},
        {ending("and the cake stall", "2."), 20},
        {"sold out by three in the afternoon."},
        {"3. The raffle was drawn at five.", 20}},
       ending("led by the vicar of St", "1.") + " Mary and John Peel of the Old Mill.\n" +
           ending("and the cake stall", "2.") + " sold out by three in the afternoon.\n3. The raffle was drawn at five.\n"},
      {"a paragraph after the list's own spacing",
       {{"1. First"}, {"2. Second"}, {"3. Third"}, {"Same thing but with paragraphs:", 15.5f}, {"1. One", 15.5f}},
       "1. First\n2. Second\n3. Third\n\nSame thing but with paragraphs:\n\n1. One\n"},
      {"a capital word wider than its share of the line's bytes, which did not fit above",
       {{full_line(70)}, {"and keep to these steps in order:"}, {"1. " + full_line(54) + " was 50"},
        {"MeV and we have seen losses in the tank.", 12, 72, 10, 40}, {"2. Put the filter back."}},
       full_line(70) + " and keep to these steps in order:\n\n1. " + full_line(54) +
           " was 50 MeV and we have seen losses in the tank.\n2. Put the filter back.\n"},
      {"a paragraph below an item with room left",
       {{full_line(70)}, {"and the box is ready. The steps are"}, {"1. Close the lid with strong tape"},
        {ending("on weekdays", "The counter opens")}, {"and so on."}},
       full_line(70) + " and the box is ready. The steps are\n\n1. Close the lid with strong tape\n\n" +
           ending("on weekdays", "The counter opens") + " and so on.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(laid_out(c.rows)), c.want) << c.name;

  // A mark set apart from its text by a tab: the list hangs its text there,
  // and a line back at the mark stands apart from the item.
  std::vector<TextLine> hanging = {md_line({md_item("1.", 72, 700), md_item("Open the box and lift out the", 90, 700)}),
                                   md_text_line("old wrapping", 688, {}, 1, 90),
                                   md_text_line("The box is ready.", 676)};
  EXPECT_EQ(convert(hanging), "1. Open the box and lift out the old wrapping\n\nThe box is ready.\n");
}

// In spaced prose the column's other paragraphs show the measure: a wrapped
// line that opens with a number, a year or an initial stays in its
// paragraph when the line above fills it and leaves its sentence open.
TEST(LineConversion, MarkLedWrapsInSpacedProseStayInTheirParagraph) {
  const struct {
    const char* upper_end;
    const char* lower;
  } cases[] = {
      {"the results are shown in Table", "1. The roof was mended in the spring and the walls were limed."},
      {"was held in the summer of", "2003. As the work went on, more people came."},
      {"much as the old accounts do, as in", "J. Smith and the others who wrote of it."},
  };
  for (const auto& c : cases) {
    const std::string upper = ending(c.upper_end);
    const std::string md =
        convert(laid_out({{full_line(70)}, {"and the work went on."}, {upper, 20}, {c.lower}, {full_line(70), 20},
                          {"to the end of the year."}}));
    EXPECT_EQ(md, full_line(70) + " and the work went on.\n\n" + upper + " " + c.lower + "\n\n" + full_line(70) +
                      " to the end of the year.\n")
        << c.upper_end;
  }
}

// A list's marks follow one another within the lines set in its size: a
// numbered heading further down proves no item, and outline numbers and
// bracketed clauses that do follow one another keep a line each.
TEST(LineConversion, MarksInSequenceOpenItemsAndHeadingsEndTheSearch) {
  const std::string upper = ending("the results are shown in Table");
  EXPECT_EQ(convert(laid_out({{full_line(70)},
                              {upper},
                              {"1. The roof was mended in the spring and the walls"},
                              {"were limed before the rains came."},
                              {"2. Methods", 30, 72, 16},
                              {full_line(70), 24},
                              {"and the rest."}})),
            full_line(70) + " " + upper +
                " 1. The roof was mended in the spring and the walls were limed before the rains came.\n\n"
                "# 2. Methods\n\n" +
                full_line(70) + " and the rest.\n");

  const struct {
    const char* lead_end;
    std::vector<std::string> lines;
  } lists[] = {
      {"the plan of the work is set out below in parts",
       {"1.1 Background of the study", "1.2 Aims of the study", "2.1 Sample"}},
      {"and the notice of the sale shall state", {"(a) the name of the buyer", "(b) the date of the sale"}},
      {"and everyone on the walk must", {"(1) Keep to the path", "(2) Shut every gate"}},
      {"and the stall will sell these", {"1. Fruit", "a) apples", "b) pears", "2. Greens"}},
  };
  for (const auto& list : lists) {
    std::vector<Row> rows = {{full_line(70)}, {ending(list.lead_end)}};
    std::string want = full_line(70) + " " + ending(list.lead_end) + "\n\n";
    for (const std::string& line : list.lines) {
      rows.push_back({line});
      want += line + "\n";
    }
    EXPECT_EQ(convert(laid_out(rows)), want) << list.lead_end;
  }

  // Outline numbers drawn apart from their text, touching it or not, keep
  // a line each: a number piece is a mark, not a figure run into a word.
  const auto outline = [](const char* number, const char* text, float y, float gap) {
    const TextItem mark = md_item(number, 72, y);
    return md_line({mark, md_item(text, mark.x + mark.width + gap, y)});
  };
  const std::string lead = ending("and the outline of the work runs in parts");
  EXPECT_EQ(convert({md_text_line(full_line(70), 712), md_text_line(lead, 700), outline("2.1.", "OL 2.1", 688, 5),
                     outline("2.2.", "OL 2.2", 676, 5), outline("2.2.1.", "OL 2.2.1", 664, 0),
                     outline("2.2.2.", "OL 2.2.2", 652, 0), outline("2.2.2.1.", "OL 2.2.2.1", 640, 5)}),
            full_line(70) + " " + lead +
                "\n\n2.1. OL 2.1\n2.2. OL 2.2\n2.2.1.OL 2.2.1\n2.2.2.OL 2.2.2\n2.2.2.1. OL 2.2.2.1\n");

  // A bullet set apart from its text follows the item's own bullet.
  const auto bullet = [](const char* text, float y) {
    return md_line({md_item("\u2022", 108, y), md_item(text, 126, y)});
  };
  const std::string carol = "the carol service in the church on the night of Christmas Eve";
  EXPECT_EQ(convert({md_text_line(full_line(70), 712), md_text_line(ending("The choir sings at"), 700),
                     bullet(carol.c_str(), 688), bullet("the summer fair in the vicarage", 676),
                     md_text_line("garden.", 664, {}, 1, 126)}),
            full_line(70) + " " + ending("The choir sings at") + "\n\n- " + carol +
                "\n- the summer fair in the vicarage garden.\n");
}

// Typed items without a hanging indent: a year the type wrapped into an item
// stays in it, and a paragraph set apart below a short item is no part of it.
TEST(LineConversion, TypedItemsKeepTheirWrappedYearsAndEndAtAParagraphGap) {
  const std::vector<std::string> items = {
      "15. a report on the hall and a survey of the roof found that the",
      "2003. As loose careful the soon report went to the council, which",
      "met in the spring",
      "16. the roof was mended before the winter came into the valley and",
      "the walls were limed",
      "17. the doors were painted",
  };
  std::string md = convert(stacked(items));
  EXPECT_EQ(md, items[0] + " " + items[1] + " " + items[2] + "\n" + items[3] + " " + items[4] + "\n" + items[5] +
                    "\n")
      << md;

  // Each item followed by a paragraph's spacing, as a word processor's body
  // style sets it.
  std::vector<TextLine> lines;
  float y = 700;
  for (const char* item : {"1. a map of the area", "2. a warm coat", "3. a bottle of water"}) {
    lines.push_back(md_text_line(item, y));
    y -= 20;
  }
  for (const std::string& t : {full_line(66), std::string("and agreed on the plan.")}) {
    lines.push_back(md_text_line(t, y));
    y -= 12;
  }
  md = convert(lines);
  EXPECT_EQ(md, "1. a map of the area\n2. a warm coat\n3. a bottle of water\n\n" + full_line(66) +
                    " and agreed on the plan.\n")
      << md;
}

// A wrapped line that opens with what the engine takes for a mark goes on
// with its paragraph: a decimal or a version under an open sentence, an
// initial, an abbreviation or a dash before a figure where the line above
// fills the measure.
TEST(LineConversion, MarkLedWrappedLineStaysInItsParagraph) {
  const struct {
    const char* name;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"decimal", "then pour in the milk that is left in the jug, about", "1.5 litres of water and the flour"},
      {"version", "Bray, T. et al. Namespaces in XML", "1.0 (Third Edition), 8 December 2009."},
      {"version after a short line", "In an article in Business", "2.0, Rafe Needleman describes the"},
      {"initials", "the court said that nothing in the statutes of", "U.S. law allowed the sale of the land"},
      {"abbreviation", "there are many ways to read it, and some of them,", "e.g. the first, are old"},
      {"initial", "the letter of the late spring was written by our friend", "J. Smith, who lived by the sea"},
      {"dash before a figure", "at night the temperature on the high plain drops to", "- 5 degrees and by day"},
  };
  for (const auto& c : cases) {
    const std::string upper = c.upper;
    const std::string measure = full_line(upper.size());
    const std::string md = convert(stacked({measure, upper, c.lower}));
    EXPECT_EQ(md, measure + " " + upper + " " + c.lower + "\n") << c.name;
  }
}

// A line that opens an output line with digits and '.' or ')' but is no
// list item gets the mark escaped; numbers that read as no list start,
// and list items, stay as they are.
TEST(LineConversion, NumberOpeningAParagraphIsEscaped) {
  MarkdownOptions no_lists;
  no_lists.emit_lists = false;
  const struct {
    const char* text;
    bool lists;
    const char* want;
  } cases[] = {
      {"2003. As the FCC considered changes.", false, "2003\\. As the FCC considered changes.\n"},
      {"12) items were counted twice.", false, "12\\) items were counted twice.\n"},
      {"7.", false, "7\\.\n"},
      {"123456. is a long number here.", true, "123456\\. is a long number here.\n"},
      {"1. Step", true, "1. Step\n"},
      {"12) items were counted twice.", true, "12) items were counted twice.\n"},
      {"2003 was a year of change.", false, "2003 was a year of change.\n"},
      {"3.14 is pi", false, "3.14 is pi\n"},
      {"1.5 times more", false, "1.5 times more\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(convert({md_text_line(c.text, 700)}, c.lists ? MarkdownOptions{} : no_lists), c.want) << c.text;

  // Under a leader line the number opens an output line of its own.
  const std::string md = convert(stacked({"Preface .......... 5", "2003. A year .......... 9"}), no_lists);
  EXPECT_EQ(md, "Preface .......... 5\n2003\\. A year .......... 9\n");

  // A quoted line starts a line as well.
  StructIndex index;
  index[1][1] = StructRole{StructRoleKind::BlockQuote, {}};
  TextItem quoted = md_item("2003. As the FCC considered", 72, 700);
  quoted.mcid = 1;
  LineConversionInput input;
  input.lines = {md_line({quoted})};
  input.struct_index = &index;
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), no_lists), "> 2003\\. As the FCC considered\n");
}

TEST(LineConversion, BlockStartOpeningAParagraphIsEscaped) {
  MarkdownOptions no_lists;
  no_lists.emit_lists = false;
  const struct {
    const char* text;
    const char* want;
  } cases[] = {
      {"+ (V, W) is a pair of spaces.", "\\+ (V, W) is a pair of spaces.\n"},
      {"- a dash that opens the line.", "\\- a dash that opens the line.\n"},
      {"* a star that opens the line.", "\\* a star that opens the line.\n"},
      {"> a sign that opens the line.", "\\> a sign that opens the line.\n"},
      {"# 3 of the lines were kept.", "\\# 3 of the lines were kept.\n"},
      {"### three of them.", "\\### three of them.\n"},
      {"---", "\\---\n"},
      {"___", "\\___\n"},
      {"```js", "\\```js\n"},
      {"~~~~", "\\~~~~\n"},
      {"<div class=x> was the tag.", "\\<div class=x> was the tag.\n"},
      {"<!-- a comment that runs on.", "\\<!-- a comment that runs on.\n"},
      {"<custom-tag a=\"1\">", "\\<custom-tag a=\"1\">\n"},
      // Nothing here opens a block.
      {"-5 degrees at night, they said.", "-5 degrees at night, they said.\n"},
      {"+1 for the idea of the group.", "+1 for the idea of the group.\n"},
      {"#hashtag of the day was long.", "#hashtag of the day was long.\n"},
      {"<3 is a heart in the messages.", "<3 is a heart in the messages.\n"},
      {"<b>bold</b> is a tag in running text.", "<b>bold</b> is a tag in running text.\n"},
      {"*stressed* words in the line.", "*stressed* words in the line.\n"},
      {"``code`` in the line of text.", "``code`` in the line of text.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert({md_text_line(c.text, 700)}, no_lists), c.want) << c.text;

  // Under a leader line, a rule of equals signs would underline it into a
  // heading.
  EXPECT_EQ(convert(stacked({"Preface .......... 5", "==="}), no_lists), "Preface .......... 5\n\\===\n");
  // The engine's own underline at a line start stays markup.
  MarkdownOptions underline = no_lists;
  underline.emit_underline_strike = true;
  TextLine underlined = md_line({md_item("Tag JS Type Description", 72, 700, ItemStyle{.underline = true}),
                                 md_item("and the rest of the line.", 220, 700)});
  EXPECT_EQ(convert({underlined}, underline), "<u>Tag JS Type Description</u> and the rest of the line.\n");
}

TEST(LineConversion, BulletStyledApartFromItsText) {
  // Only the glyph is bold: the markup goes with it.
  const TextLine line = md_line({md_item("\u2022", 72, 700, ItemStyle{.bold = true}), md_item("We explain", 100, 700)});
  EXPECT_EQ(convert({line}), "- We explain\n");
}

TEST(LineConversion, ParagraphAfterListOrQuoteStandsApart) {
  // The paragraph below a list item must not read as a lazy continuation
  // of the item.
  std::vector<TextLine> lines = {
      md_text_line("\u2022 An item", 700),
      md_text_line("A paragraph well below the list goes on and on", 600),
  };
  EXPECT_EQ(convert(lines), "- An item\n\nA paragraph well below the list goes on and on\n");
  // Nor a caption.
  lines[1] = md_text_line("Figure 2: The chart", 600);
  EXPECT_EQ(convert(lines), "- An item\n\nFigure 2: The chart\n");

  StructIndex index;
  index[1][1] = StructRole{StructRoleKind::BlockQuote, {}};
  TextItem quoted = md_item("Quoted words", 72, 700);
  quoted.mcid = 1;
  LineConversionInput input;
  input.lines = {md_line({quoted}), md_text_line("Plain text after it goes on for a while here", 600)};
  input.struct_index = &index;
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), {}), "> Quoted words\n\nPlain text after it goes on for a while here\n");
}

TEST(LineConversion, CodeBlocksFromMonospaceFonts) {
  const ItemStyle mono{.font = "CourierNew"};
  std::vector<TextLine> lines = {
      md_text_line("int  x = 1;", 700, mono),
      md_text_line("return  x;", 688, mono),
      md_text_line("Back to text", 676),
  };
  // The code keeps its doubled spaces: the clean-up leaves fences alone.
  EXPECT_EQ(convert(lines), "```\nint  x = 1;\nreturn  x;\n```\nBack to text\n");
  MarkdownOptions no_code;
  no_code.emit_code_blocks = false;
  EXPECT_EQ(convert(lines, no_code), "int x = 1; return x; Back to text\n");

  // A comment's " * " lines stand a character in, their blank drawn in the
  // line: the code back at the margin is no part of the "*" line.
  const auto code = [](const std::string& text, float y) {
    TextItem item = md_item(text, 72, y, ItemStyle{.size = 8, .font = "LiberationMono"});
    item.width = static_cast<float>(kolvex::count_code_points(text)) * 4.8f;
    return md_line({item});
  };
  EXPECT_EQ(convert({code("/**", 700), code(" * \u0441 \u043a\u043e\u0442\u043e\u0440\u044b\u043c.", 690.7f),
                     code("public class SingleTraversalUtilVisitorCallback", 681.4f)}),
            "```\n/**\n```\n* \u0441 \u043a\u043e\u0442\u043e\u0440\u044b\u043c.\n\n"
            "```\npublic class SingleTraversalUtilVisitorCallback\n```\n");
}

TEST(LineConversion, FenceOutlastsBackticksInTheCode) {
  const ItemStyle mono{.font = "Courier"};
  const std::string out = convert({md_text_line("```", 700, mono), md_text_line("a ```` b", 688, mono)});
  EXPECT_EQ(out, "`````\n```\na ```` b\n`````\n");
}

TEST(LineConversion, CaptionInCodeFontClosesTheFence) {
  const ItemStyle mono{.font = "Courier"};
  const std::string out = convert({md_text_line("x = 1", 700, mono), md_text_line("Figure 3: Listing", 688, mono)});
  EXPECT_EQ(out, "```\nx = 1\n```\nFigure 3: Listing\n");
}

TEST(LineConversion, TaggedHeadingInCodeFontClosesTheFence) {
  StructIndex index;
  index[1][7] = StructRole{StructRoleKind::H2, {}};
  TextItem heading = md_item("Usage", 72, 688, ItemStyle{.font = "Courier"});
  heading.mcid = 7;
  LineConversionInput input;
  input.lines = {md_text_line("run --now", 700, ItemStyle{.font = "Courier"}), md_line({heading})};
  input.struct_index = &index;
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), {}), "```\nrun --now\n```\n## Usage\n");
}

TEST(LineConversion, TaggedRoles) {
  StructIndex index;
  index[1][1] = StructRole{StructRoleKind::H2, {}};
  index[1][2] = StructRole{StructRoleKind::LI, {}};
  TextItem heading = md_item("Tagged", 72, 700);
  heading.mcid = 1;
  TextItem item = md_item("No marker here", 72, 680);
  item.mcid = 2;
  LineConversionInput input;
  input.lines = {md_line({heading}), md_line({item})};
  input.struct_index = &index;
  MarkdownOptions options;
  options.emit_headings = false;
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), options), "## Tagged\n\n- No marker here\n");
}

TEST(LineConversion, ContentsPageHasNoSizeHeadings) {
  auto lines = stacked({"body text a", "body text b", "body text c", "body text d"}, 400);
  lines.insert(lines.begin(), md_text_line("Contents:", 700, ItemStyle{.size = 16}));
  lines.insert(lines.begin() + 1, md_text_line("Second Big", 650, ItemStyle{.size = 16}));
  const std::string out = convert(lines);
  EXPECT_EQ(out.find("# Contents:\n"), 0u) << out;
  EXPECT_EQ(out.find("# Second Big"), std::string::npos) << out;
}

TEST(LineConversion, LeaderLinesStayOnTheirOwnLines) {
  EXPECT_EQ(convert(stacked({"Chapter 1 .......... 5", "Chapter 2 .......... 9"})),
            "Chapter 1 .......... 5\nChapter 2 .......... 9\n");
}

TEST(LineConversion, BlocksPlacedByHeight) {
  LineConversionInput input;
  input.lines = stacked({"first line", "second line"});
  input.lines.push_back(md_text_line("third page text that runs on for a while", 700, {}, 3));
  input.table_blocks[1] = {PageBlock{"| a |\n| - |", std::nullopt, 750, 72},
                           PageBlock{"| low |\n| - |", std::nullopt, 100, 72}};
  input.image_blocks[2] = {PageBlock{"![img](p2.png)", std::nullopt, 500, 72}};
  MarkdownOptions markers;
  markers.emit_page_markers = true;
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), markers),
            "<!-- Page 1 -->\n\n| a |\n| - |\n\nfirst line second line\n\n| low |\n| - |\n\n"
            "![img](p2.png)\n\n<!-- Page 3 -->\n\nthird page text that runs on for a while\n");
}

TEST(LineConversion, BlocksAboveALineComeTopFirst) {
  // Found by different passes, the lower table first: written as they
  // stand on the page, above the line and after the last one.
  LineConversionInput input;
  input.lines = stacked({"end of the page"}, 300);
  input.table_blocks[1] = {PageBlock{"| lower |\n| - |", std::nullopt, 400, 72},
                           PageBlock{"| upper |\n| - |", std::nullopt, 600, 72},
                           PageBlock{"| last |\n| - |", std::nullopt, 100, 72},
                           PageBlock{"| above last |\n| - |", std::nullopt, 200, 72}};
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), {}),
            "| upper |\n| - |\n\n| lower |\n| - |\n\nend of the page\n\n| above last |\n| - |\n\n| last |\n| - |\n");
}

TEST(LineConversion, BlockEndsTheList) {
  LineConversionInput input;
  input.lines = {md_text_line("\u2022 Item", 700), md_text_line("under the table the text runs on for a while", 650, {}, 1, 80)};
  input.table_blocks[1] = {PageBlock{"| t |\n| - |", std::nullopt, 680, 72}};
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), {}), "- Item\n\n| t |\n| - |\n\nunder the table the text runs on for a while\n");
}

TEST(LineConversion, OnlyBlocks) {
  LineConversionInput input;
  input.image_blocks[4] = {PageBlock{"![b](b.png)", std::nullopt, 0, 0}};
  input.table_blocks[2] = {PageBlock{"| a |\n| - |", std::nullopt, 0, 0}};
  EXPECT_EQ(convert_lines_to_markdown(std::move(input), {}), "| a |\n| - |\n\n![b](b.png)\n");
}

TEST(BlockPlacement, OrderAroundAChart) {
  const BlockContext context{ChartRegion{300, 300, 500, 500}, 300};
  const PageBlock above_left{"", context, 600, 72};
  const PageBlock above_right{"", context, 650, 350};
  const PageBlock within{"", context, 400, 72};
  const PageBlock below{"", context, 100, 72};
  const PageBlock table_twin{"", context, 100, 72};
  const PageBlockRef refs[] = {
      {0, PageBlockKind::Table, &above_left}, {1, PageBlockKind::Table, &above_right},
      {2, PageBlockKind::Table, &within},     {3, PageBlockKind::Image, &below},
      {4, PageBlockKind::Table, &table_twin},
  };
  EXPECT_TRUE(page_block_less(refs[0], refs[1]));  // left column before the right one
  EXPECT_TRUE(page_block_less(refs[1], refs[2]));
  EXPECT_TRUE(page_block_less(refs[2], refs[4]));
  EXPECT_TRUE(page_block_less(refs[4], refs[3]));  // equal place: table before image
  EXPECT_EQ(block_band(508, context), BlockBand::Within);
  EXPECT_EQ(block_band(508.5f, context), BlockBand::Above);
  EXPECT_EQ(block_band(std::numeric_limits<float>::quiet_NaN(), context), BlockBand::Below);

  // A right-column block above the chart waits for the left column's lines
  // above the chart.
  const TextLine left_line = md_text_line("left column", 520, {}, 1, 72);
  const TextLine band_line = md_text_line("beside the chart", 400, {}, 1, 72);
  EXPECT_FALSE(block_precedes_line(above_right, left_line, {}));
  EXPECT_TRUE(block_precedes_line(above_right, band_line, {}));
}

}  // namespace
}  // namespace morvath::markdown
