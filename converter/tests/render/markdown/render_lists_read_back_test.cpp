// The writer's lists read back by a CommonMark reader: the nesting and the
// paragraphs of the model, never an indented code block.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commonmark_reader.h"
#include "render/markdown/render_markdown.h"
#include "render_builders.h"

namespace {

using namespace build;

// One expectation: a document and the outline that commonmark::block_outline should give after
// reading the rendered Markdown back. In the expectations, L- marks a bullet list, L1. or L99. an
// ordered list with its start, and items are separated by semicolons.
struct ReadBackCase {
  const char* name;
  Document doc;
  std::string outline;
};

// Only the top level is a numbered list; the deeper levels are bullet lists whose items carry the
// outline numbers as labels, and those labels come back as the opening text of each item's first
// paragraph, as in P(1.1. Section).
Block outline_list() {
  // A Word outline numbered "%1.", "%1.%2.", "%1.%2.%3.": levels 0, 1, 2, 2, 1.
  return list(ListStyle::Decimal, 1,
              {item({p("Chapter"),
                     bullets({item({p("Section"), bullets({item({p("Sub one")}, "1.1.1."),
                                                           item({p("Sub two")}, "1.1.2.")})},
                                   "1.1."),
                              item({p("Next section")}, "1.2.")})})});
}

// Lists in letter or roman styles, such as UpperRoman starting at 4, read back as bullet lists
// with IV. and V. written as labels, while decimal lists stay ordered lists with their start
// number. Every later block of an item must land under the item rather than as code, however long
// the label.
TEST(RenderListsReadBack, LabelsDoNotPushInnerBlocksIntoCode) {
  const std::vector<ReadBackCase> cases = {
      {"outline under long labels", doc({outline_list()}),
       "L1.[P(Chapter) L-[P(1.1. Section) L-[P(1.1.1. Sub one); P(1.1.2. Sub two)]; P(1.2. Next section)]]"},
      {"roman labels with nested lists",
       doc({list(ListStyle::UpperRoman, 4,
                 {item({p("Fourth"), list(ListStyle::LowerRoman, 1, {item({p("one"), p("more")}), item("two")})}),
                  item("Fifth")})}),
       "L-[P(IV. Fourth) L-[P(i. one) P(more); P(ii. two)]; P(V. Fifth)]"},
      {"paragraphs of a labelled item",
       doc({bullets({item({p("first"), p("second"), p("third")}, "(viii)"), item({p("x")}, "(ix)")})}),
       "L-[P((viii) first) P(second) P(third); P((ix) x)]"},
      {"quote and code under a label", doc({bullets({item({p("a"), quote({p("q")}), code_block("x\n\ny")}, "10.1.")})}),
       "L-[P(10.1. a) Q[P(q)] C]"},
      {"wide decimal markers keep their own column",
       doc({list(ListStyle::Decimal, 99, {item({p("a"), p("b")}), item({p("c"), bullets({item("d")})})})}),
       "L99.[P(a) P(b); P(c) L-[P(d)]]"},
      {"labelled item in a quote in a footnote",
       doc({p(Inlines{t("x"), fref("1")})},
           {note("1", {p("n"), quote({bullets({item({p("a"), bullets({item({p("b")}, "2.1.")})}, "2.")})})})}),
       "P(x) FN[P(n) Q[L-[P(2. a) L-[P(2.1. b)]]]]"},
  };
  for (const ReadBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string markdown = render_markdown(c.doc);
    // Streaming the Markdown after the comparison shows the written text whenever the outline
    // differs.
    EXPECT_EQ(commonmark::block_outline(markdown), c.outline) << markdown;
  }
}

// When an item's first block cannot open with text, such as a code block, quote, table, nested
// list, rule or display math, the label is written as a paragraph of its own; a heading instead
// takes the label into its text. A blank or empty label writes nothing, and a first block that
// writes nothing leaves the label as its own paragraph ahead of the next block.
TEST(RenderListsReadBack, LabelMeetsAnItemsFirstBlock) {
  const std::vector<ReadBackCase> cases = {
      {"code block under a label", doc({bullets({item({code_block("make all")}, "a."), item({p("x")}, "b.")})}),
       "L-[P(a.) C; P(b. x)]"},
      {"heading takes the label", doc({bullets({item({h(2, "A heading in an item")}, "b.")})}),
       "L-[H2(b. A heading in an item)]"},
      {"letters of the list style", doc({list(ListStyle::LowerAlpha, 1, {item({code_block("x")}), item({h(3, "y")})})}),
       "L-[P(a.) C; H3(b. y)]"},
      {"quote under a label", doc({bullets({item({quote({p("q")}), p("after")}, "IV.")})}),
       "L-[P(IV.) Q[P(q)] P(after)]"},
      {"table under a label", doc({bullets({item({table({{cell("h1"), cell("h2")}, {cell("a"), cell("b")}}, 1)}, "1.1.")})}),
       "L-[P(1.1.) T]"},
      {"nested list under a label", doc({bullets({item({bullets({item("x"), item("y")})}, "a.")})}),
       "L-[P(a.) L-[P(x); P(y)]]"},
      {"ordered nested list under a label", doc({bullets({item({list(ListStyle::Decimal, 3, {item("x")})}, "a.")})}),
       "L-[P(a.) L3.[P(x)]]"},
      {"rule under a label", doc({bullets({item({hr()}, "a.")})}), "L-[P(a.) HR]"},
      {"display math under a label", doc({bullets({item({dmath("x^2")}, "a.")})}), "L-[P(a.) P($$ x^2 $$)]"},
      {"heading after a block that writes nothing", doc({bullets({item({p(" "), h(2, "H")}, "a.")})}),
       "L-[P(a.) H2(H)]"},
      {"heading in an unwrapped cell", doc({bullets({item({table({{cell({h(2, "H")})}}, 0, true)}, "a.")})}),
       "L-[P(a.) H2(H)]"},
      {"paragraph in an unwrapped cell", doc({bullets({item({table({{cell("text")}}, 0, true)}, "a.")})}),
       "L-[P(a. text)]"},
      {"in a nested list",
       doc({list(ListStyle::Decimal, 1,
                 {item({p("Chapter"), bullets({item({code_block("x")}, "1.1."), item({h(2, "H")}, "1.2.")})})})}),
       "L1.[P(Chapter) L-[P(1.1.) C; H2(1.2. H)]]"},
      {"in a quote", doc({quote({bullets({item({code_block("x")}, "a."), item({quote({p("q")})}, "b.")})})}),
       "Q[L-[P(a.) C; P(b.) Q[P(q)]]]"},
      {"in a footnote",
       doc({p(Inlines{t("x"), fref("1")})}, {note("1", {bullets({item({code_block("x")}, "a."), item({h(2, "H")}, "b.")})})}),
       "P(x) FN[L-[P(a.) C; H2(b. H)]]"},
      {"label holding markup", doc({bullets({item({h(2, "H")}, "#1"), item({code_block("x")}, "*")})}),
       "L-[H2(#1 H); P(*) C]"},
      {"blank label", doc({bullets({item({code_block("x")}, " "), item({h(2, "H")}, "")})}), "L-[C; H2(H)]"},
      {"unlabelled items", doc({bullets({item({h(2, "H")}), item({code_block("x")}), item({quote({p("q")})})})}),
       "L-[H2(H); C; Q[P(q)]]"},
      {"unlabelled table", doc({list(ListStyle::Decimal, 1, {item({table({{cell("h")}, {cell("a")}}, 1)})})}),
       "L1.[T]"},
      {"rule opening a bullet item", doc({bullets({item({hr()}), item({bullets({item({hr()})})})})}),
       "L-[HR; L-[HR]]"},
      {"rule opening a numbered item", doc({list(ListStyle::Decimal, 1, {item({hr()})})}), "L1.[HR]"},
  };
  for (const ReadBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string markdown = render_markdown(c.doc);
    EXPECT_EQ(commonmark::block_outline(markdown), c.outline) << markdown;
  }
}

// The exact text behind those outlines. A label alone stays on the marker line, and a code block
// follows after a blank line, indented two spaces to the content column. A heading is written on
// the marker line itself. In the second check the anchor b-a-heading comes from the heading text
// with its leading space dropped, lower-cased, the dot removed and spaces turned into hyphens.
TEST(RenderListsReadBack, LabelOnTheMarkerLineAndTheBlockBelow) {
  EXPECT_EQ(render_markdown(doc({bullets({item({code_block("make all")}, "a."), item({h(2, "A heading")}, "b."),
                                          item({p("text")}, "c.")})})),
            "- a.\n\n  ```\n  make all\n  ```\n\n- ## b. A heading\n\n- c. text\n");
  // A link to the heading follows the label written into it.
  EXPECT_EQ(render_markdown(doc({bullets({item({h(2, Inlines{t(" A heading")}, "h")}, "b.")}),
                                 p(Inlines{internal("h", {t("see")})})})),
            "- ## b. A heading\n\n[see](#b-a-heading)\n");
}

// Nested lists are indented to the column after the parent's marker: three spaces under 1. and
// five under the - of 1.1. The two sub-items sit on adjacent lines, while blank lines surround
// each nested list.
TEST(RenderListsReadBack, OutlineWrittenAtTheMarkersColumn) {
  EXPECT_EQ(render_markdown(doc({outline_list()})),
            "1. Chapter\n\n   - 1.1. Section\n\n     - 1.1.1. Sub one\n     - 1.1.2. Sub two\n\n"
            "   - 1.2. Next section\n");
}

}  // namespace
