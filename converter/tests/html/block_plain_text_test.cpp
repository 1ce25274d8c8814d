/*
 * Checks blocks_plain_text on one block of each kind and block_texts on a short list. Heading
 * anchors and bookmarks add no text, line breaks become newlines, list items and table cells are
 * joined by single spaces, and covered table slots are left out.
 */
#include <gtest/gtest.h>

#include "html/block_plain_text.h"

namespace {

using namespace converter;

Block para(std::string text) { return Paragraph{{Text{std::move(text)}}}; }

std::vector<Block> cell(std::string text) { return {para(std::move(text))}; }

TEST(BlockPlainText, EveryKindOfBlock) {
  // Expected to add nothing, not even a separator, so the second row reads "3" alone and the table
  // gives "1 2 3".
  TableCell covered = TableCell::covered_slot(1, 0);
  // A cell with no blocks still takes its place, which leaves the separating space in " 2".
  TableCell empty;
  struct Case {
    const char* what;
    Block block;
    const char* text;
  } cases[] = {
      {"heading without its anchor", Heading{{Text{"T"}, Bookmark{"b"}, LineBreak{}, Text{"u"}}, "anchor", 2},
       "T\nu"},
      {"paragraph with link, image, math, checkbox and note",
       Paragraph{{Link{LinkTarget::url("u"), {Text{"l"}}}, Image{"alt", std::nullopt}, Math{"x^2"}, Checkbox{true},
                  FootnoteRef{"fn1"}}},
       "laltx^2[x]"},
      {"list of two items", List{{ListItem{cell("a"), "9."}, ListItem{cell("b"), std::nullopt}}, 3, ListStyle::Decimal},
       "a b"},
      {"items of several blocks and none",
       List{{ListItem{{para("x"), para("y")}, std::nullopt}, ListItem{}, ListItem{cell("z"), std::nullopt}}},
       "x y z"},
      {"table skips covered cells", Table{{{TableCell{cell("1")}, TableCell{cell("2")}}, {TableCell{cell("3")}, covered}}},
       "1 2 3"},
      {"empty first cell", Table{{{empty, TableCell{cell("2")}}}}, " 2"},
      {"quote keeps code lines", Quote{{para("q"), Code{"l1\nl2", "cpp"}}}, "q l1\nl2"},
      {"nested table in a quote", Quote{{Table{{{TableCell{{List{{ListItem{cell("deep"), std::nullopt}}}}}}}}}}, "deep"},
      {"rule", ThematicBreak{}, ""},
      {"formula", DisplayMath{"\\frac{a}{b}"}, "\\frac{a}{b}"},
  };
  for (const auto& c : cases) EXPECT_EQ(blocks_plain_text(c.block), c.text) << c.what;

  // A thematic break keeps its empty string, so the result has one entry per block.
  EXPECT_EQ(block_texts({para("a"), ThematicBreak{}, Code{"c", std::nullopt}}), (std::vector<std::string>{"a", "", "c"}));
}

}  // namespace
