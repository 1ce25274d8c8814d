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

struct ReadBackCase {
  const char* name;
  Document doc;
  std::string outline;
};

Block outline_list() {
  // A Word outline numbered "%1.", "%1.%2.", "%1.%2.%3.": levels 0, 1, 2, 2, 1.
  return list(ListStyle::Decimal, 1,
              {item({p("Chapter"),
                     bullets({item({p("Section"), bullets({item({p("Sub one")}, "1.1.1."),
                                                           item({p("Sub two")}, "1.1.2.")})},
                                   "1.1."),
                              item({p("Next section")}, "1.2.")})})});
}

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
    EXPECT_EQ(commonmark::block_outline(markdown), c.outline) << markdown;
  }
}

TEST(RenderListsReadBack, OutlineWrittenAtTheMarkersColumn) {
  EXPECT_EQ(render_markdown(doc({outline_list()})),
            "1. Chapter\n\n   - 1.1. Section\n\n     - 1.1.1. Sub one\n     - 1.1.2. Sub two\n\n"
            "   - 1.2. Next section\n");
}

}  // namespace
