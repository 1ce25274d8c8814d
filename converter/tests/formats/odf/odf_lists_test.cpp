// Lists, their numbering across lists and levels, and heading numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "odf_test_util.h"

namespace {

using namespace converter;
using odf_test::text_doc;
using odf_test::text_markdown;

// Builds one numbered level element for a list style. `attrs` is pasted verbatim after a space, so
// an empty `attrs` leaves a space before "/>", which XML accepts.
std::string number_level(int level, std::string_view attrs) {
  return "<text:list-level-style-number text:level=\"" + std::to_string(level) + "\" " + std::string(attrs) + "/>";
}

// Wraps level elements in a named text:list-style. The name is what a `text:list`'s
// `text:style-name` refers to in the tests below.
std::string list_style(std::string_view name, std::string_view levels) {
  return "<text:list-style style:name=\"" + std::string(name) + "\">" + std::string(levels) + "</text:list-style>";
}

// One list item holding a single paragraph. `text` is inserted without escaping, so callers pass
// plain words only.
std::string item(std::string_view text) { return "<text:list-item><text:p>" + std::string(text) + "</text:p></text:list-item>"; }

// The model paragraph that `item()` is expected to turn into: a single `Text` inline.
Block para(std::string text) { return Paragraph{{Text{std::move(text)}}}; }

// Expected list item. Leaving `label` empty means the test expects no explicit label. For example,
// a "." suffix on decimal numbering gives no label, while a ")" suffix keeps "1)" as a label.
ListItem li(std::string text, std::optional<std::string> label = std::nullopt) {
  return ListItem{{para(std::move(text))}, std::move(label)};
}

// `at()` throws on a missing index and `std::get` throws if the block is not a `List`. A document
// of the wrong shape therefore fails the test instead of being misread.
const List& list_at(const Document& doc, std::size_t i) { return std::get<List>(doc.blocks.at(i)); }

// Six lists, one per style. Expected results: "." decimal gives `Decimal` without labels; ")"
// gives the labels "1)", "2)"; roman with prefix, suffix and start 3 gives `LowerRoman` from 3; an
// empty num-format, a bullet style and a list with no style all give `Bullet`.
TEST(OdfLists, MarkersFromTheStyle) {
  const std::string styles = list_style("Dot", number_level(1, "style:num-suffix=\".\" style:num-format=\"1\"")) +
                             list_style("Paren", number_level(1, "style:num-suffix=\")\" style:num-format=\"1\"")) +
                             list_style("Roman", number_level(1, "style:num-prefix=\"(\" style:num-suffix=\")\" "
                                                                 "style:num-format=\"i\" text:start-value=\"3\"")) +
                             list_style("None", number_level(1, "style:num-format=\"\"")) +
                             list_style("Bul", "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"•\"/>");
  Document doc = text_doc("<text:list text:style-name=\"Dot\">" + item("a") + item("b") + "</text:list>" +
                              "<text:list text:style-name=\"Paren\">" + item("a") + item("b") + "</text:list>" +
                              "<text:list text:style-name=\"Roman\">" + item("a") + "</text:list>" +
                              "<text:list text:style-name=\"None\">" + item("a") + "</text:list>" +
                              "<text:list text:style-name=\"Bul\">" + item("a") + "</text:list>" +
                              "<text:list>" + item("a") + "</text:list>",
                          styles);
  // Asserting the count first stops the test before `list_at` would throw on a shorter document.
  ASSERT_EQ(doc.blocks.size(), 6u);
  EXPECT_EQ(list_at(doc, 0), (List{{li("a"), li("b")}, 1, ListStyle::Decimal}));
  EXPECT_EQ(list_at(doc, 1), (List{{li("a", "1)"), li("b", "2)")}, 1, ListStyle::Decimal}));
  // Start value 3 in format "i" is "iii", and the prefix "(" and suffix ")" wrap it into "(iii)".
  EXPECT_EQ(list_at(doc, 2), (List{{li("a", "(iii)")}, 3, ListStyle::LowerRoman}));
  // An empty num-format turns numbering off, and the test expects such a list to read as a bullet
  // list.
  EXPECT_EQ(list_at(doc, 3), (List{{li("a")}, 1, ListStyle::Bullet}));
  EXPECT_EQ(list_at(doc, 4), (List{{li("a")}, 1, ListStyle::Bullet}));
  EXPECT_EQ(list_at(doc, 5), (List{{li("a")}, 1, ListStyle::Bullet}));
}

// The inner lists name no style, yet the test expects them to take level 2 of the enclosing list's
// style "L". Because that level has display-levels 2, each inner label shows the parent's number
// first.
TEST(OdfLists, NestedLevelsShowTheirParents) {
  const std::string styles =
      list_style("L", number_level(1, "style:num-suffix=\".\"") +
                          number_level(2, "style:num-suffix=\".\" text:display-levels=\"2\""));
  // The same nested list sits under both outer items. The test expects its numbers to follow the
  // parent, as 1.1/1.2 and then 2.1/2.2.
  const std::string nested = "<text:list><text:list-item><text:p>x</text:p></text:list-item>" + item("y") +
                             "</text:list>";
  // Outer items render as plain "1." and "2." markdown. Inner items render as bullets that carry
  // their composed labels, for example "- 1.1. x".
  EXPECT_EQ(text_markdown("<text:list text:style-name=\"L\"><text:list-item><text:p>one</text:p>" + nested +
                              "</text:list-item><text:list-item><text:p>two</text:p>" + nested +
                              "</text:list-item></text:list>",
                          styles),
            "1. one\n\n   - 1.1. x\n   - 1.2. y\n\n2. two\n\n   - 2.1. x\n   - 2.2. y\n");
}

// Blocks in order: list "first" (a, b, c); paragraph p; a list with continue-numbering; a plain
// list; a list continuing "first"; a list continuing an unknown id.
TEST(OdfLists, NumberingContinues) {
  const std::string styles = list_style("L", number_level(1, "style:num-suffix=\".\""));
  const std::string three = item("a") + item("b") + item("c");
  Document doc = text_doc("<text:list text:style-name=\"L\" xml:id=\"first\">" + three + "</text:list><text:p>p</text:p>" +
                              "<text:list text:style-name=\"L\" text:continue-numbering=\"true\">" + item("d") +
                              "</text:list>" + "<text:list text:style-name=\"L\">" + item("e") + "</text:list>" +
                              "<text:list text:style-name=\"L\" text:continue-list=\"first\">" + item("f") +
                              "</text:list>" + "<text:list text:style-name=\"L\" text:continue-list=\"nobody\" "
                              "text:continue-numbering=\"true\">" + item("g") + "</text:list>",
                          styles);
  // Five lists plus the paragraph at index 1, so the list indices below skip 1.
  ASSERT_EQ(doc.blocks.size(), 6u);
  EXPECT_EQ(list_at(doc, 0).start, 1u);
  // continue-numbering picks up after the three items of the preceding list, so this list starts
  // at 3 + 1 = 4.
  EXPECT_EQ(list_at(doc, 2).start, 4u);
  // With neither continue attribute, numbering restarts at the style's start.
  EXPECT_EQ(list_at(doc, 3).start, 1u);
  EXPECT_EQ(list_at(doc, 4).start, 4u);  // after the three items of "first"
  EXPECT_EQ(list_at(doc, 5).start, 1u);  // unknown id: the style's start; continue-numbering not read
}

// A start-value on an item splits the list. a=5, b=6; c restarts a new list at 10, d=11. The
// list-header leaves the list as a plain paragraph "head", and e continues at 12. On the bullet
// list, both the item start-value and continue-numbering are expected to be ignored, so it starts
// at 1.
TEST(OdfLists, StartValuesAndHeadersSplitTheList) {
  const std::string styles = list_style("L", number_level(1, "style:num-suffix=\".\"")) +
                             list_style("B", "<text:list-level-style-bullet text:level=\"1\"/>");
  Document doc = text_doc(
      "<text:list text:style-name=\"L\"><text:list-item text:start-value=\"5\"><text:p>a</text:p></text:list-item>" +
          item("b") + "<text:list-item text:start-value=\"10\"><text:p>c</text:p></text:list-item>" + item("d") +
          "<text:list-header><text:p>head</text:p></text:list-header>" + item("e") + "</text:list>" +
          "<text:list text:style-name=\"B\" text:continue-numbering=\"true\">"
          "<text:list-item text:start-value=\"7\"><text:p>x</text:p></text:list-item></text:list>",
      styles);
  // Traced: [5, 6], [10, 11], the header paragraph, then [12], then the bullet list from 1.
  std::vector<Block> expected = {List{{li("a"), li("b")}, 5, ListStyle::Decimal},
                                 List{{li("c"), li("d")}, 10, ListStyle::Decimal}, para("head"),
                                 List{{li("e")}, 12, ListStyle::Decimal}, List{{li("x")}, 1, ListStyle::Bullet}};
  EXPECT_EQ(doc.blocks, expected);
}

// The style defines ten levels while the lists nest twelve deep. The test checks that levels 1 to
// 10 are `Decimal` and that level 11 falls back to `Bullet`.
TEST(OdfLists, DeeperThanTenLevels) {
  std::string levels;
  // Levels 1 through 10, each with a ")" suffix.
  for (int l = 1; l <= 10; ++l) levels += number_level(l, "style:num-suffix=\")\"");
  std::string body = "<text:p>end</text:p>";
  // Builds from the inside out, so iteration 11 adds the outermost list. That is the only list
  // naming style "L"; every inner list is unnamed and relies on the outer style.
  for (int depth = 0; depth < 12; ++depth) {
    body = "<text:list" + std::string(depth == 11 ? " text:style-name=\"L\"" : "") +
           "><text:list-item>" + body + "</text:list-item></text:list>";
  }
  Document doc = text_doc(body, list_style("L", levels));
  // Walks down the chain. Each list's first item's first block must be the next nested `List`,
  // otherwise `std::get` or `at()` throws.
  const List* list = &list_at(doc, 0);
  // Ten steps check levels 1 to 10, leaving `list` at level 11.
  for (int depth = 0; depth < 10; ++depth) {
    EXPECT_EQ(list->style, ListStyle::Decimal);
    list = &std::get<List>(list->items.at(0).blocks.at(0));
  }
  // Level 11 lies beyond the ten defined levels. The test expects `Bullet`, yet still expects the
  // label "1)".
  EXPECT_EQ(list->style, ListStyle::Bullet);
  EXPECT_EQ(list->items.at(0).label, "1)");
}

// Wraps level styles in a text:outline-style. Heading numbers are taken from this element.
std::string outline(std::string_view levels) {
  return "<text:outline-style style:name=\"Outline\">" + std::string(levels) + "</text:outline-style>";
}
// One outline level style; `attrs` is inserted verbatim after a space.
std::string outline_level(int level, std::string_view attrs) {
  return "<text:outline-level-style text:level=\"" + std::to_string(level) + "\" " + std::string(attrs) + "/>";
}
// A heading at the given outline level, with optional extra attributes such as restart or start
// values.
std::string h(int level, std::string_view text, std::string_view attrs = "") {
  return "<text:h text:outline-level=\"" + std::to_string(level) + "\" " + std::string(attrs) + ">" +
         std::string(text) + "</text:h>";
}

// Collects each heading's visible text, number included, and skips every other block.
// `std::get<Text>` throws if a heading holds a non-`Text` inline, which fails the test.
std::vector<std::string> heading_texts(const Document& doc) {
  std::vector<std::string> out;
  for (const Block& b : doc.blocks) {
    if (const auto* heading = std::get_if<Heading>(&b)) {
      std::string text;
      for (const Inline& in : heading->content) text += std::get<Text>(in).text;
      out.push_back(text);
    }
  }
  return out;
}

// Traced: "early" at level 2 before any level 1 gets "1.1". A=1, a=1.1. Level 3 has an empty
// format, so "plain" gets no number. b=1.2, B=2, and level 2 restarts so c=2.1. C restarts at 1
// and D starts at 5. E, a list header, is unnumbered and uses no number, so F=6.
TEST(OdfOutline, HeadingNumbers) {
  const std::string styles = outline(outline_level(1, "style:num-format=\"1\"") +
                                     outline_level(2, "style:num-format=\"1\" text:display-levels=\"2\"") +
                                     outline_level(3, "style:num-format=\"\""));
  Document doc = text_doc(h(2, "early") + h(1, "A") + h(2, "a") + h(3, "plain") + h(2, "b") + h(1, "B") + h(2, "c") +
                              h(1, "C", "text:restart-numbering=\"true\"") + h(1, "D", "text:start-value=\"5\"") +
                              h(1, "E", "text:is-list-header=\"true\"") + h(1, "F"),
                          "", styles);
  EXPECT_EQ(heading_texts(doc), (std::vector<std::string>{"1.1 early", "1 A", "1.1 a", "plain", "1.2 b", "2 B",
                                                          "2.1 c", "1 C", "5 D", "E", "6 F"}));
  // Block 1 is heading "A". Its anchor comes from the text without the number, and the number "1 "
  // is kept as a separate leading `Text` inline.
  const auto& numbered = std::get<Heading>(doc.blocks[1]);
  EXPECT_EQ(numbered.anchor, "A");
  EXPECT_EQ(std::get<Text>(numbered.content[0]), Text{"1 "});
}

// Without an outline style, headings carry no number and render as plain markdown levels.
TEST(OdfOutline, NoOutlineStyleNoNumbers) {
  EXPECT_EQ(text_markdown(h(1, "A") + h(2, "B")), "# A\n\n## B\n");
}

}  // namespace
