/*
 * Checks the block layer of the Markdown writer by rendering small documents and comparing each
 * result with an exact expected string. Every case is built with the `build` helpers and passed to
 * `expect_rendered`, which renders each document and attaches the case name to any failure. The
 * tests cover headings, paragraphs, rules and display math, then code fences, lists and quotes.
 * The last test nests quotes, list items, tables and footnotes inside each other, so line prefixes
 * from several levels must combine.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/markdown/render_markdown.h"
#include "render_cases.h"

namespace {

using namespace build;

// Heading levels are clamped into 1 to 6, so level 0 writes "# " and level 12 writes "###### ".
// Blocks that come out blank write nothing, and they add no separating blank line either. A
// trailing line break writes no backslash. An inner double break writes "a\" and then an empty
// line. In display math a dollar is bare unless an odd number of backslashes precede it. So
// "a\\$b", with two backslashes, still gets one more backslash before its dollar.
TEST(RenderBlocks, HeadingsParagraphsRulesAndMath) {
  expect_rendered({
      {"empty document", doc({}), ""},
      {"level 0 reads as 1", doc({h(0, "A")}), "# A\n"},
      {"level above 6 reads as 6", doc({h(12, "A")}), "###### A\n"},
      {"level 2", doc({h(2, "Scope")}), "## Scope\n"},
      {"blank heading writes nothing", doc({h(1, Inlines{t("  "), br()}), p("x")}), "x\n"},
      {"heading text trimmed", doc({h(3, Inlines{t("  a "), b("b "), t(" ")})}), "### a **b**\n"},
      {"blocks parted by blank lines, blank ones skipped", doc({p("a"), p("   "), p(Inlines{}), p("b")}),
       "a\n\nb\n"},
      {"final line break leaves no backslash", doc({p(Inlines{t("a"), br()})}), "a\n"},
      {"two breaks leave an empty line", doc({p(Inlines{t("a"), br(), br(), t("b")})}), "a\\\n\nb\n"},
      {"paragraph lines trimmed, outer empty lines dropped", doc({p("\n  a  \n\n b \n\n")}), "a\n\nb\n"},
      {"paragraph of only breaks", doc({p(Inlines{br(), br()})}), ""},
      {"rule", doc({p("a"), hr()}), "a\n\n---\n"},
      {"display math escapes bare dollars", doc({dmath(" a$b "), dmath("a\\$b"), dmath("a\\\\$b")}),
       "$$\na\\$b\n$$\n\n$$\na\\$b\n$$\n\n$$\na\\\\\\$b\n$$\n"},
      {"blank display math writes nothing", doc({dmath(" \n ")}), ""},
  });
}

// The fence is one backtick longer than the longest backtick run in the text: "a ```` b" holds a
// run of four, so the fence is five. Trailing line feeds are dropped, but empty code still writes
// an empty line between its fences. In the info string the line feed turns into a space and the
// backtick is left out, so "c\n`y" becomes "c y".
TEST(RenderBlocks, CodeBlocks) {
  expect_rendered({
      {"language and text", doc({code_block("int x;\n", "cpp")}), "```cpp\nint x;\n```\n"},
      {"fence longer than backtick runs", doc({code_block("a ```` b")}), "`````\na ```` b\n`````\n"},
      {"trailing line feeds dropped", doc({code_block("a\n\n\n")}), "```\na\n```\n"},
      {"empty code still written", doc({code_block("")}), "```\n\n```\n"},
      {"inner blank lines kept", doc({code_block("a\n\n  b")}), "```\na\n\n  b\n```\n"},
      {"info string stays on its line", doc({code_block("x", "c\n`y")}), "```c y\nx\n```\n"},
  });
}

TEST(RenderBlocks, Lists) {
  // Used as a start value to show that item numbers stop at the largest 64-bit value rather than
  // wrapping to zero on the second item.
  constexpr auto u64max = std::numeric_limits<std::uint64_t>::max();
  // Ordered numbers count up from the list's start. Alphabetic and roman styles are written as
  // bullets followed by the computed label: LowerAlpha from 3 gives "c." and "d.", and UpperAlpha
  // from 26 goes "Z." then "AA.". A list turns loose, with blank lines between items, when any
  // item renders two blocks or holds an empty line. Continuation lines are indented by the item's
  // own marker width: three spaces under "9. " and four under "10. ". A label replaces the number
  // and is escaped, while an unlabelled item still takes its position's number, here 3.
  expect_rendered({
      {"empty list writes nothing", doc({list(ListStyle::Bullet, 1, {})}), ""},
      {"tight bullets", doc({bullets({item("a"), item("b")})}), "- a\n- b\n"},
      {"decimal from start", doc({list(ListStyle::Decimal, 3, {item("a"), item("b"), item("c")})}),
       "3. a\n4. b\n5. c\n"},
      {"numbers saturate", doc({list(ListStyle::Decimal, u64max, {item("a"), item("b")})}),
       "18446744073709551615. a\n18446744073709551615. b\n"},
      {"letters and roman numbers as bullets",
       doc({list(ListStyle::LowerAlpha, 3, {item("x"), item("y")}), list(ListStyle::UpperRoman, 4, {item("z")})}),
       "- c. x\n- d. y\n\n- IV. z\n"},
      {"upper letters past z", doc({list(ListStyle::UpperAlpha, 26, {item("x"), item("y")})}), "- Z. x\n- AA. y\n"},
      {"empty item keeps its marker", doc({bullets({item(Blocks{}), item("b")})}), "- \n- b\n"},
      {"nested list makes the list loose",
       doc({bullets({item({p("a"), bullets({item("b"), item("c")})}), item("d")})}),
       "- a\n\n  - b\n  - c\n\n- d\n"},
      {"continuation indent follows marker width",
       doc({list(ListStyle::Decimal, 9, {item({p("a"), bullets({item("x")})}), item({p("b"), bullets({item("y")})})})}),
       "9. a\n\n   - x\n\n10. b\n\n    - y\n"},
      {"empty line inside an item makes it loose", doc({bullets({item({p(Inlines{t("a"), br(), br(), t("b")})}), item("c")})}),
       "- a\\\n\n  b\n\n- c\n"},
      {"two blocks of which one is blank still loose", doc({bullets({item({p("a"), p(" ")}), item("b")})}),
       "- a\n\n- b\n"},
      {"label replaces the number and is escaped",
       doc({list(ListStyle::Decimal, 1, {item({p("x")}, "1."), item({p("y")}, "(b)"), item("z")})}),
       "- 1\\. x\n- (b) y\n3. z\n"},
      {"label control characters become spaces", doc({bullets({item({p("x")}, "a\nb")})}), "- a b x\n"},
      {"task item", doc({bullets({item({p(Inlines{check(true), t("done")})}), item({p(Inlines{check(false), t("open")})})})}),
       "- [x] done\n- [ ] open\n"},
      {"code block in an item", doc({bullets({item({code_block("x\n\ny")})})}), "- ```\n  x\n\n  y\n  ```\n"},
      {"carriage returns belong to line ends", doc({bullets({item({code_block("a\r\nb")})})}), "- ```\n  a\n  b\n  ```\n"},
  });
}

// Every quoted line starts with "> ", and the blank line between quoted blocks is a bare ">". A
// quote whose blocks are all blank disappears entirely. Text inside a quote is still escaped as if
// it were at the start of a line, so a leading ">" becomes "\>".
TEST(RenderBlocks, Quotes) {
  expect_rendered({
      {"two paragraphs", doc({quote({p("first"), p("second")})}), "> first\n>\n> second\n"},
      {"empty quote writes nothing", doc({quote({p(" ")}), p("x")}), "x\n"},
      {"nested quote", doc({quote({p("a"), quote({p("b")})})}), "> a\n>\n> > b\n"},
      {"list and code inside", doc({quote({bullets({item("a")}), code_block("x\n\ny")})}),
       "> - a\n>\n> ```\n> x\n>\n> y\n> ```\n"},
      {"line start escaping inside", doc({quote({p("> not a quote")})}), "> \\> not a quote\n"},
  });
}

// Each nesting level strips at most one carriage return before a line feed, and it judges whether
// a line is blank only after its own strip. Under a quote and an item, "\r\r" therefore becomes ">
// ", because the inner level kept one "\r" and wrote its indent, while "\r" becomes a bare ">". A
// one-cell table marked unwrap writes its content with no table syntax. Footnote continuation
// lines carry four spaces before any quote prefix.
TEST(RenderBlocks, QuotesAndItemsInsideEachOther) {
  // Each line is written once with the prefixes of every quote and item
  // around it: "> " or ">" for quotes, the marker's width for items.
  expect_rendered({
      {"item in a quote in an item",
       doc({bullets({item({p("a"), quote({p("b"), bullets({item({p("c"), p("d")}), item("e")})})}), item("f")})}),
       "- a\n\n  > b\n  >\n  > - c\n  >\n  >   d\n  >\n  > - e\n\n- f\n"},
      {"quoted blank lines keep the list tight",
       doc({bullets({item({quote({p("a"), p("b")})}), item("c")})}),
       "- > a\n  >\n  > b\n- c\n"},
      {"loose list in a quote in an item",
       doc({bullets({item({quote({bullets({item({p("a"), p("b")}), item("c")})})}), item("d")})}),
       "- > - a\n  >\n  >   b\n  >\n  > - c\n- d\n"},
      {"loose inner list makes the outer loose",
       doc({bullets({item({bullets({item({code_block("x\n\ny")}), item("z")})}), item("w")})}),
       "- - ```\n    x\n\n    y\n    ```\n\n  - z\n\n- w\n"},
      {"blank code line under a quote and an item",
       doc({quote({bullets({item({code_block("x\n\ny")}), item("z")})})}),
       "> - ```\n>   x\n>\n>   y\n>   ```\n>\n> - z\n"},
      {"carriage returns dropped once per level",
       doc({quote({quote({code_block("a\r\r\nb\r\n\r\nc\r\r\r\nd\r\n\r\r\ne")})}),
            bullets({item({code_block("a\r\r\nb\r\r\n\r\r\nc")})}),
            quote({bullets({item({code_block("\r\r\n\r\nq")})})})}),
       "> > ```\n> > a\n> > b\n> >\n> > c\r\n> > d\n> > \n> > e\n> > ```\n\n"
       "- ```\n  a\r\n  b\r\n  \r\n  c\n  ```\n\n"
       "> - ```\n>   \n>\n>   q\n>   ```\n"},
      {"carriage return that ends no line",
       doc({quote({code_block("a\rb\r")})}),
       "> ```\n> a\rb\n> ```\n"},
      {"table in a quote in an item",
       doc({bullets({item({p("x"), quote({table({{cell("a"), cell("b")}, {cell("c"), cell("d")}}, 1)})})})}),
       "- x\n\n  > | a | b |\n  > | --- | --- |\n  > | c | d |\n"},
      {"single-cell table unwrapped in a quote",
       doc({quote({table({{cell({p("a"), quote({p("b"), p("c")})})}}, 0, true)})}),
       "> a\n>\n> > b\n> >\n> > c\n"},
      {"footnote with a quote",
       doc({p(Inlines{t("x"), fref("1")})},
           {note("1", {p("n"), quote({p("q1"), bullets({item({p("i1"), p("i2")})})})})}),
       "x[^1]\n\n[^1]: n\n\n    > q1\n    >\n    > - i1\n    >\n    >   i2\n"},
      {"heading, rule and display math in an item in a quote",
       doc({quote({bullets({item({h(2, "T"), hr(), dmath("a\n\nb")}), item("u")})})}),
       "> - ## T\n>\n>   ---\n>\n>   $$\n>   a\n>\n>   b\n>   $$\n>\n> - u\n"},
      {"wide markers nested",
       doc({list(ListStyle::Decimal, 9,
                 {item({p("a"), list(ListStyle::Decimal, 99, {item({p("b"), code_block("c\n\nd")}), item("e")})}),
                  item("f")})}),
       "9. a\n\n   99. b\n\n       ```\n       c\n\n       d\n       ```\n\n   100. e\n\n10. f\n"},
      {"paragraph lines in nested quotes",
       doc({quote({p(Inlines{t("a"), br(), t("b"), br(), br(), t("c")}), quote({quote({p(Inlines{t("d"), br(), t("e")})})}),
                  p("f")})}),
       "> a\\\n> b\\\n>\n> c\n>\n> > > d\\\n> > > e\n>\n> f\n"},
      {"empty items and labels in a quote",
       doc({quote({bullets({item(Blocks{}), item({p("x")}, "(a)"), item({p("y"), p("z")})})})}),
       "> - \n>\n> - (a) x\n>\n> - y\n>\n>   z\n"},
      {"blank blocks skipped between quoted blocks",
       doc({quote({p(" "), p("a"), quote({p(" ")}), p("b"), bullets({}), p("c")})}),
       "> a\n>\n> b\n>\n> c\n"},
  });
}

}  // namespace
