// Paragraph styles through placeholders and masters, numbering, runs and
// math of PPTX text bodies.

#include <gtest/gtest.h>

#include "pptx_test_util.h"

namespace {

using namespace pptx_test;

// Takes the deck by value, so every case starts from the same styles and layout. It replaces the
// slides with one slide holding `tree`, with no extra rels and no notes.
std::string one_slide(std::string tree, Deck deck = {}) {
  deck.slides = {{std::move(tree), "", std::nullopt}};
  return markdown(deck);
}

TEST(PptxText, PlaceholderStylesInherit) {
  Deck deck;
  // The master's level-1 title style is bold italic, and its level-1 body style bullets with "*".
  deck.master_styles =
      "<p:titleStyle><a:lvl1pPr><a:defRPr b=\"1\" i=\"1\"/></a:lvl1pPr></p:titleStyle>"
      "<p:bodyStyle><a:lvl1pPr><a:buChar char=\"*\"/></a:lvl1pPr></p:bodyStyle>";
  // The layout holds an untyped placeholder with idx 2 and a title. It also holds an obj
  // placeholder with idx 1 that numbers in upper-case Roman numerals in parentheses, starting from
  // +7.
  deck.layout_tree =
      shape("<p:ph idx=\"2\"/>", "") + shape("<p:ph type=\"obj\" idx=\"1\"/>", "",
            "<a:lvl1pPr><a:buAutoNum type=\"romanUcParenBoth\" startAt=\"+7\"/></a:lvl1pPr>") +
      shape("<p:ph type=\"title\"/>", "");
  // Body idx 1 matches the obj placeholder by idx, so "num" gets the label (VII). A ctrTitle uses
  // the title placeholder: its two paragraphs join into one heading, the trailing empty paragraph
  // drops, and the bold italic adds no emphasis. lvl 12 reads the lvl9pPr bullet. pic with idx 9
  // matches nothing and falls back to the untyped idx 2 placeholder, taking the master's body
  // bullet.
  const struct {
    const char* name;
    std::string tree;
    const char* markdown;
  } cases[] = {
      {"a body placeholder takes the master's bullet", shape("<p:ph type=\"body\"/>", para("dot")), "- dot\n"},
      {"idx finds the layout placeholder whatever its type", shape("<p:ph type=\"body\" idx=\"1\"/>", para("num")),
       "- (VII) num\n"},
      {"a body list style that sets only bold keeps the bullet",
       shape("<p:ph type=\"body\"/>", para("bold"), "<a:lvl1pPr><a:defRPr b=\"1\"/></a:lvl1pPr>"), "- **bold**\n"},
      {"a ctrTitle finds the title and its bold italic style gives plain text",
       shape("<p:ph type=\"ctrTitle\"/>", para("Heading") + para("Second") + "<a:p/>"), "## Heading Second\n"},
      {"a text box takes no placeholder style", shape("", para("free")), "free\n"},
      {"buNone wins over buChar", shape("<p:ph type=\"body\"/>", para("none", "<a:pPr><a:buChar char=\"-\"/><a:buNone/></a:pPr>")),
       "none\n"},
      {"lvl 12 reads level 9",
       shape("", para("deep", "<a:pPr lvl=\"12\"/>"), "<a:lvl9pPr><a:buChar char=\"-\"/></a:lvl9pPr>"), "- deep\n"},
      {"footer, date and number placeholders are left out",
       shape("<p:ph type=\"ftr\"/>", para("f")) + shape("<p:ph type=\"dt\"/>", para("d")) +
           shape("<p:ph type=\"sldNum\"/>", para("n")) + shape("<p:ph type=\"hdr\"/>", para("header")),
       "- header\n"},
      {"a type no placeholder has takes the first that is not a title",
       shape("<p:ph type=\"pic\" idx=\"9\"/>", para("other")), "- other\n"},
      {"an empty title gives nothing", shape("<p:ph type=\"title\"/>", "<a:p/>"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(one_slide(c.tree, deck), c.markdown) << c.name;
}

TEST(PptxText, AutoNumberSchemes) {
  // Builds a pPr at `lvl` holding a buAutoNum of `type`. An empty `start` leaves startAt out.
  auto num = [](std::string_view type, std::string_view start, std::string_view lvl = "0") {
    return "<a:pPr lvl=\"" + std::string(lvl) + "\"><a:buAutoNum type=\"" + std::string(type) + "\"" +
           (start.empty() ? std::string() : " startAt=\"" + std::string(start) + "\"") + "/></a:pPr>";
  };
  // alphaLcParenR from 4 gives the bullet labels d), e) and f), while arabicPeriod gives an
  // ordered list. arabicPlain from 40000 is capped at 32767, and the next item continues at 32768
  // despite its own startAt of -3. Level-1 items restart at their startAt of 5 after each level-0
  // item.
  const struct {
    const char* name;
    std::string paragraphs;
    const char* markdown;
  } cases[] = {
      {"start 4 with alphaLcParenR",
       para("a", num("alphaLcParenR", "4")) + para("b", num("alphaLcParenR", "4")) + para("c", num("alphaLcParenR", "4")),
       "- d) a\n- e) b\n- f) c\n"},
      {"arabicPeriod numbers from startAt", para("a", num("arabicPeriod", "3")) + para("b", num("arabicPeriod", "3")),
       "3. a\n4. b\n"},
      {"an empty paragraph splits the list but the numbering goes on",
       para("a", num("arabicPlain", "40000")) + "<a:p/>" + para("b", num("arabicPlain", "-3")),
       "- 32767 a\n\n- 32768 b\n"},
      {"deeper slots restart after a shallower item",
       para("a", num("arabicPeriod", "")) + para("b", num("arabicPeriod", "5", "1")) +
           para("c", num("arabicPeriod", "5", "1")) + para("d", num("arabicPeriod", "")) +
           para("e", num("arabicPeriod", "5", "1")),
       "1. a\n\n   5. b\n   6. c\n\n2. d\n\n   5. e\n"},
      {"a plain paragraph ends the list but not the numbering",
       para("a", num("arabicPeriod", "")) + para("plain") + para("b", num("arabicPeriod", "")),
       "1. a\n\nplain\n\n2. b\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(one_slide(shape("", c.paragraphs)), c.markdown) << c.name;
  // Each text body numbers on its own; unreadable or small startAt values give 1.
  EXPECT_EQ(one_slide(shape("", para("a", num("arabicPlain", "-3"))) + shape("", para("b", num("arabicPlain", "x1"))) +
                      shape("", para("c", num("arabicPlain", "+"))) + shape("", para("d", num("Plain", "0")))),
            "- 1 a\n\n- 1 b\n\n- 1 c\n\n- 1 d\n");
}

TEST(PptxText, RunsAndMath) {
  const std::string math =
      "<mc:AlternateContent><mc:Choice Requires=\"a14\"><a14:m><m:oMathPara>"
      "<m:oMath><m:r><m:t>x</m:t></m:r></m:oMath><m:oMath><m:r><m:t>y</m:t></m:r></m:oMath>"
      "</m:oMathPara></a14:m></mc:Choice><mc:Fallback><a:r><a:t>[math]</a:t></a:r></mc:Fallback></mc:AlternateContent>";
  // b="on" with strike="sngStrike" makes x bold and struck through, while b="yes" leaves y only
  // italic. A run of three invisible characters yields no block. An oMathPara in a paragraph of
  // its own becomes one display block per oMath, taken from the a14 Choice rather than the
  // Fallback. Beside text, each oMath renders inline, with a line break between them.
  const struct {
    const char* name;
    std::string tree;
    const char* markdown;
  } cases[] = {
      {"flags of a run", shape("", "<a:p><a:r><a:rPr b=\"on\" strike=\"sngStrike\"/><a:t>x</a:t></a:r><a:r><a:rPr b=\"yes\" i=\"1\"/><a:t>y</a:t></a:r></a:p>"),
       "~~**x**~~*y*\n"},
      {"only invisible characters give nothing", shape("", "<a:p><a:r><a:t>\xC2\xAD\xE2\x80\x8B\xEF\xBB\xBF</a:t></a:r></a:p>"), ""},
      {"a field's text is a run and a break a line break",
       shape("", "<a:p><a:fld type=\"slidenum\"><a:t>7</a:t></a:fld><a:br/><a:r><a:t>next</a:t></a:r></a:p>"),
       "7\\\nnext\n"},
      {"a paragraph of math alone is display math",
       "<mc:AlternateContent><mc:Choice Requires=\"a14\">" +
           shape("", "<a:p><a14:m><m:oMathPara><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath>"
                     "<m:oMath><m:r><m:t>y</m:t></m:r></m:oMath></m:oMathPara></a14:m></a:p>") +
           "</mc:Choice><mc:Fallback>" + shape("", para("fallback")) + "</mc:Fallback></mc:AlternateContent>",
       "$$\nx\n$$\n\n$$\ny\n$$\n"},
      {"math beside text stays inline",
       shape("", "<a:p><a:r><a:t>see </a:t></a:r><a14:m><m:oMathPara><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath>"
                 "<m:oMath><m:r><m:t>y</m:t></m:r></m:oMath></m:oMathPara></a14:m></a:p>"),
       "see $x$\\\n$y$\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(one_slide(c.tree), c.markdown) << c.name;
  (void)math;
}

}  // namespace
