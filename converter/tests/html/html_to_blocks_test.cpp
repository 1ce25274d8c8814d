// The XHTML walk: bodies written inline, blocks compared in a compact form
// (html_test_util.h explains it).

#include <gtest/gtest.h>

#include <string>

#include "html_test_util.h"
#include "html/html_to_blocks.h"
#include "model/inlines.h"

namespace {

using namespace converter;
using html_test::describe;
using html_test::walk;

// One walk: a body fragment, the describe text expected for it, and an optional style sheet that
// is empty by default.
struct Case {
  const char* body;
  const char* expected;
  const char* css = "";
};

// An expected "" means the walk produced no blocks at all.
void check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(walk(c->body, c->css), c->expected) << c->body;
}

TEST(HtmlToBlocks, TextAndWhiteSpace) {
  // Runs of white space become one space, and a leading space is dropped at the start of a block
  // while a trailing one is kept. &#160; turns into a plain space while &#173; and &#x200B;
  // vanish, and a blank paragraph disappears unless an id gives it a bookmark. A space already
  // written before a link swallows the link's leading spaces, an empty link's space swallows the
  // one after it, and a link the resolver refuses leaves its text inline.
  const Case cases[] = {
      {"<p>a\n\t\tb</p>", "P(\"a b\")"},
      {"<p>  a</p>", "P(\"a\")"},
      {"<p>a <b> b</b></p>", "P(\"a \" b\"b\")"},
      {"<p>a<br/> b</p>", "P(\"a\" BR \"b\")"},
      {"<p>a&#160; b&#173;c&#x200B;d</p>", "P(\"a bcd\")"},
      {"<p>one two  three \t four five </p>", "P(\"one two three four five \")"},
      {"<p>a b&#160;c &#160;d \u00e9 e</p>", "P(\"a b c d \u00e9 e\")"},
      {"<p>a\r\n&#xB;&#x85;&#x3000;b&#x2003;</p>", "P(\"a b \")"},
      {"<p> </p>", ""},
      {"<p id=\"x\"> </p>", "P(@c#x)"},
      {"<p id=\"x\">t</p>", "P(@c#x \"t\")"},
      {"x <div>y <span>z</span></div> w", "P(\"x \" \"y \" \"z\" \" w\")"},
      {"<div>a<p>b</p>c</div>", "P(\"a\") P(\"b\") P(\"c\")"},
      {"<p>a <a href=\"u\">  b</a></p>", "P(\"a \" L(R:u|\"b\"))"},
      {"<p><a href=\"u\">a </a> b</p>", "P(L(R:u|\"a \") \"b\")"},
      {"<p>a <a href=\"u\"> </a> b</p>", "P(\"a \" L(R:u|) \"b\")"},
      {"<p><a href=\"nolink\">x</a> y</p>", "P(\"x\" \" y\")"},
      // Names are compared exactly: capitals are unknown inline elements.
      {"<H1>x</H1><P>y</P>", "P(\"x\" \"y\")"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(HtmlToBlocks, EmphasisAndCss) {
  const char* css = ".hot { font-weight: bold } .gone { display: none } span.x { font-style: italic }";
  // Emphasis comes from the tag and is then overridden by style: a bold tag with font-weight
  // normal, or a span of weight 400 inside one, is plain, and code with a bold style carries both
  // flags. display: none drops an element along with its id, em.x takes the normal style of .x
  // over the italic of em, and class X matches neither rule. Content of head, script, style,
  // template and noscript is skipped, ids included.
  const Case cases[] = {
      {"<p><b>a</b><strong>b</strong><i>c</i><em>d</em><cite>e</cite><dfn>f</dfn><var>g</var></p>",
       "P(b\"a\" b\"b\" i\"c\" i\"d\" i\"e\" i\"f\" i\"g\")"},
      {"<p><s>a</s><strike>b</strike><del>c</del><tt>d</tt><code>e</code><kbd>f</kbd><samp>g</samp></p>",
       "P(s\"a\" s\"b\" s\"c\" c\"d\" c\"e\" c\"f\" c\"g\")"},
      {"<p><b style=\"font-weight: normal\">x</b></p>", "P(\"x\")"},
      {"<p><b>a<span style=\"font-weight:400\">b</span></b></p>", "P(b\"a\" \"b\")"},
      {"<p><span style=\"font-weight: 700\">x</span></p>", "P(b\"x\")"},
      {"<p><code style=\"font-weight: bold\">x</code></p>", "P(bc\"x\")"},
      {"<p id=\"p\" style=\"display: none\">x</p>", ""},
      {"<p class=\"hot gone\" id=\"p\">x</p><p class=\"hot\">y</p>", "P(b\"y\")", css},
      {"<p><span class=\"x\">a</span><em class=\"x\">b</em><span class=\"X\">c</span></p>",
       "P(i\"a\" \"b\" \"c\")", ".x { font-style: normal } span.x { font-style: italic }"},
      {"<p><span style=\"text-decoration: underline line-through\">a</span></p>", "P(s\"a\")"},
      {"<p><del style=\"text-decoration: none\">a</del></p>", "P(\"a\")"},
      {"<head><title>t</title></head><script>s</script><style>p{}</style><template>t</template>"
       "<noscript id=\"n\">n</noscript>x",
       "P(\"x\")"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(HtmlToBlocks, Headings) {
  // An empty heading with an id becomes a paragraph of its bookmarks, an empty id takes the anchor
  // "c", and a block inside a heading becomes a line break. <b> tags around or inside a heading
  // add no bold, and neither the heading's italic style nor an <em> under it shows, while <i> and
  // a span with a bold style keep their flags; h7 and h0 are read as inline.
  const Case cases[] = {
      {"<h2 id=\"h\"></h2>", "P(@c#h)"},
      {"<h2 id=\"h\"><span id=\"s\"> </span></h2>", "P(@c#h @c#s)"},
      {"<h3><a name=\"n\"/></h3>", "P(@c#n)"},
      {"<b><h1>x <b>y</b></h1></b>", "H1(\"x \" \"y\")"},
      {"<h1>a <i>b</i></h1>", "H1(\"a \" i\"b\")"},
      {"<h1 id=\"\">T</h1>", "H1#c(\"T\")"},
      {"<h6 id=\"t\">T<p>u</p></h6>", "H6#c#t(\"T\" BR \"u\")"},
      {"<h2 style=\"font-style: italic\">a <em>b</em></h2>", "H2(\"a \" \"b\")"},
      {"<h2><span style=\"font-weight: bold\">a</span></h2>", "H2(b\"a\")"},
      {"<h7>x</h7><h0>y</h0>", "P(\"x\" \"y\")"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(HtmlToBlocks, Lists) {
  // Text and non-item children of a list are skipped, and empty lists vanish. An item value splits
  // the list, and reversed numbering of 2 and 1 gives one list per item, while a run reaching
  // below 1 stays one list at @1 with each number written as a <n.> label. Start and value
  // attributes that are unparsable or overflow fall back to 1, and an unknown type falls back to
  // decimal. At the largest 64-bit start, the second item opens a new list with the same number.
  const Case cases[] = {
      {"<ul id=\"u\"><li>a</li>text<p>skipped</p><li>b</li></ul>", "L-@1[P(\"a\"); P(\"b\")]"},
      {"<ul><li>a<ul><li>b</li></ul></li></ul>", "L-@1[P(\"a\") L-@1[P(\"b\")]]"},
      {"<ul></ul><ol><p>x</p></ol>", ""},
      {"<ol start=\"3\"><li>a</li><li>b</li></ol>", "L1@3[P(\"a\"); P(\"b\")]"},
      {"<ol><li>a</li><li value=\"5\">b</li><li>c</li></ol>", "L1@1[P(\"a\")] L1@5[P(\"b\"); P(\"c\")]"},
      {"<ol reversed=\"\"><li>a</li><li>b</li></ol>", "L1@2[P(\"a\")] L1@1[P(\"b\")]"},
      {"<ol start=\"0\"><li>a</li><li>b</li></ol>", "L1@1[<0.>P(\"a\"); <1.>P(\"b\")]"},
      {"<ol reversed=\"reversed\" start=\"1\"><li>a</li><li>b</li></ol>", "L1@1[<1.>P(\"a\"); <0.>P(\"b\")]"},
      {"<ol start=\"-2\" type=\"i\"><li>a</li></ol>", "Li@1[<-2.>P(\"a\")]"},
      {"<ol start=\"+4\" type=\"A\"><li>a</li></ol>", "LA@4[P(\"a\")]"},
      {"<ol start=\"x\" type=\"a\"><li>a</li><li value=\"3x\">b</li></ol>", "La@1[P(\"a\"); P(\"b\")]"},
      {"<ol start=\"99999999999999999999\" type=\"I\"><li>a</li></ol>", "LI@1[P(\"a\")]"},
      {"<ol type=\"1\"><li>a</li></ol><ol type=\"ii\"><li>b</li></ol>", "L1@1[P(\"a\")] L1@1[P(\"b\")]"},
      {"<ol start=\"9223372036854775807\"><li>a</li><li>b</li></ol>",
       "L1@9223372036854775807[P(\"a\")] L1@9223372036854775807[P(\"b\")]"},
      {"<ol><li><b>x</b></li></ol>", "L1@1[P(b\"x\")]"},
      // An item's own style plays no part.
      {"<ul><li id=\"i\" style=\"display:none\">a</li></ul>", "L-@1[P(\"a\")]"},
      {"<dl><dt>term</dt><dd>meaning</dd></dl>", "P(\"term\" \"meaning\")"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(HtmlToBlocks, Tables) {
  // A zero row span reaches to the end of its row group, so the second tbody starts clear, and
  // bare rows before a tbody form their own group. Column spans take only positive counts, "+2"
  // included. A caption becomes a paragraph before the table without its id, a table with no
  // filled cell vanishes, cells keep their block structure and enclosing emphasis, and rows inside
  // a stray div are dropped.
  const Case cases[] = {
      {"<table><tr><th>a</th><th>b</th></tr><tr><td>c</td><td>d</td></tr></table>",
       "T1[P(\"a\")|P(\"b\") / P(\"c\")|P(\"d\")]"},
      {"<table><thead><tr><td>a</td></tr><tr><td>b</td></tr></thead><tbody><tr><td>c</td></tr></tbody></table>",
       "T2[P(\"a\") / P(\"b\") / P(\"c\")]"},
      {"<table><tr><td>name</td></tr><tr><td>1</td></tr><tr><td>2</td></tr></table>",
       "T1[P(\"name\") / P(\"1\") / P(\"2\")]"},
      {"<table><tr><td>1</td></tr><tr><th>2</th></tr></table>", "T0[P(\"1\") / P(\"2\")]"},
      {"<table><tr><th>7</th><td>8</td></tr><tr><td>1</td><td>2</td></tr></table>",
       "T0[P(\"7\")|P(\"8\") / P(\"1\")|P(\"2\")]"},
      {"<table><tbody><tr><td rowspan=\"0\">a</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></tbody>"
       "<tbody><tr><td>e</td><td>f</td></tr></tbody></table>",
       "T0[P(\"a\"){1x3}|P(\"b\") / ^|P(\"c\") / ^|P(\"d\") / P(\"e\")|P(\"f\")]"},
      {"<table><tr><td rowspan=\"0\">a</td><td>b</td></tr><tr><td>c</td></tr><tbody><tr><td>e</td><td>f</td></tr>"
       "</tbody></table>",
       "T0[P(\"a\"){1x2}|P(\"b\") / ^|P(\"c\") / P(\"e\")|P(\"f\")]"},
      {"<table><tr><td colspan=\"-2\">a</td><td colspan=\"+2\">b</td></tr><tr><td colspan=\"0\">c</td>"
       "<td rowspan=\"x\">d</td><td>e</td></tr></table>",
       "T0[P(\"a\")|P(\"b\"){2x1}|^ / P(\"c\")|P(\"d\")|P(\"e\")]"},
      {"<table><caption id=\"c\">Cap <b>x</b></caption><tr><td>a</td></tr></table>",
       "P(\"Cap \" b\"x\") T0[P(\"a\")]"},
      {"<table><caption>Cap</caption><tfoot/></table>", "P(\"Cap\")"},
      {"<table><tr/><tr><td/></tr></table>", ""},
      {"<table><tr><td><ul><li>a</li></ul><p>b</p></td></tr></table>", "T0[L-@1[P(\"a\")] P(\"b\")]"},
      {"<table><tr><td><table><tr><td>in</td></tr></table></td></tr></table>", "T0[T0[P(\"in\")]]"},
      {"<table><tr><td id=\"t\"><b>x</b></td></tr></table>", "T0[P(b\"x\")]"},
      {"<b><table><tr><th>x</th></tr><tr><td>y</td></tr></table></b>", "T1[P(b\"x\") / P(b\"y\")]"},
      {"<table><tbody><tr><td>1</td></tr></tbody><tr><td>2</td></tr><div><tr><td>3</td></tr></div></table>",
       "T0[P(\"1\") / P(\"2\")]"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(HtmlToBlocks, ContainersQuotesCodeAndRules) {
  // A container's id becomes a bookmark in the open paragraph, or in a paragraph of its own when
  // none is open. Blockquote and hr ids are dropped, and pre keeps spaces and newlines but not
  // markup. Lists, tables and pre inside a paragraph or link flatten to text with BR between
  // blocks, and a newline plus indent collapses to one space. Bookmarks for a link's id and name
  // come before the link, while a name on a span is ignored.
  const Case cases[] = {
      {"<p>a</p><div id=\"d\"><p>b</p></div>", "P(\"a\") P(@c#d) P(\"b\")"},
      {"x<section id=\"d\"><p>b</p></section>y", "P(\"x\" @c#d) P(\"b\") P(\"y\")"},
      {"x<div id=\"d\">y</div>", "P(\"x\" @c#d \"y\")"},
      {"x<div><math><mi>y</mi></math></div>z", "P(\"x\" $y$ \"z\")"},
      {"<blockquote id=\"q\"><p>a</p>b</blockquote>", "Q[P(\"a\") P(\"b\")]"},
      {"<blockquote> </blockquote>", ""},
      {"<pre id=\"p\">  a <b>b</b>\n  c\n</pre>", "C(  a b\n  c\n)"},
      {"<pre>  \n </pre>", ""},
      {"a<hr id=\"h\"/>b", "P(\"a\") HR P(\"b\")"},
      {"<p><unknown id=\"u\">x</unknown></p>", "P(@c#u \"x\")"},
      {"<p>x<ul><li>a</li><li>b</li></ul>y</p>", "P(\"x\" BR \"a b\" BR \"y\")"},
      {"<p><a href=\"u\"><p>a</p><pre>b\n c</pre></a></p>", "P(L(R:u|\"a\" BR \"b c\"))"},
      {"<p>x<table><tr><td></td><td>t</td></tr></table></p>", "P(\"x\" BR \" t\")"},
      {"<p><a href=\"#n\" id=\"i\" name=\"m\">t</a></p>", "P(@c#i @c#m L(I:c#n|\"t\"))"},
      {"<p><span name=\"m\">t</span></p>", "P(\"t\")"},
      // Links inside links give way to the outer one.
      {"<p><a href=\"o\">a <a href=\"i\"><b>b</b> <a href=\"j\">c</a></a></a></p>",
       "P(L(R:o|\"a \" b\"b\" \" \" \"c\"))"},
      {"<p><a href=\"nolink\">a <a href=\"i\">b</a></a></p>", "P(\"a \" L(R:i|\"b\"))"},
  };
  check(std::begin(cases), std::end(cases));
}

// Links nested in any mix of markup give way to the outermost one with a
// target, and what follows them sees the white space their text ends in.
TEST(HtmlToBlocks, NestedLinksGiveWayToTheOutermost) {
  // In the first case the innermost text keeps its trailing space, so " d" loses its own while "
  // e" after the outer link keeps it. In the third case the links hold only a space, the outer one
  // stays empty and "z" loses its leading space.
  const Case cases[] = {
      {"<p><a href=\"o\">a<a href=\"i\">b<a href=\"j\">c </a></a> d</a> e</p>",
       "P(L(R:o|\"a\" \"b\" \"c \" \"d\") \" e\")"},
      {"<p>x <a href=\"o\"><a href=\"i\">y<a href=\"j\"> </a></a></a> z</p>", "P(\"x \" L(R:o|\"y\") \" z\")"},
      {"<p>x <a href=\"o\"><a href=\"i\"><a href=\"j\"> </a></a></a> z</p>", "P(\"x \" L(R:o|) \"z\")"},
      {"<p><a href=\"nolink\">a <a href=\"i\">b<a href=\"j\">c</a></a></a> d</p>", "P(\"a \" L(R:i|\"b\" \"c\") \" d\")"},
      {"<p><a href=\"o\"><h2>a<a href=\"i\">b</a></h2>c<a href=\"j\"><p>d</p></a></a></p>",
       "P(L(R:o|\"a\" \"b\" BR \"c\" \"d\"))"},
      {"<p><a href=\"o\">a</a><a href=\"p\"><a href=\"i\">b</a></a></p>", "P(L(R:o|\"a\") L(R:p|\"b\"))"},
  };
  check(std::begin(cases), std::end(cases));
  std::string deep = "<p>";
  // Sixty links deep, each with its own target: all content, including the final " y", lands in
  // the outermost link d0.
  for (int i = 0; i < 60; ++i) deep += "<a href=\"d" + std::to_string(i) + "\"><span>x</span>";
  deep += " y";
  for (int i = 0; i < 60; ++i) deep += "</a>";
  std::string expected = "P(L(R:d0|";
  for (int i = 0; i < 60; ++i) expected += "\"x\" ";
  EXPECT_EQ(walk(deep + "</p>"), expected + "\" y\"))");
}

TEST(HtmlToBlocks, MathAndPictures) {
  // MathML becomes LaTeX, with msup written as x^{2} and a TeX annotation taking precedence. A
  // display formula stands as its own block only when nothing but white space shares its
  // paragraph; with an id, with neighbouring text or inside a heading it stays inline. Images the
  // resolver cannot find are dropped when their alt is blank and kept as alt text otherwise, and
  // newlines in alt become spaces.
  const Case cases[] = {
      {"<p>a <math><mi>x</mi><mo>+</mo><mn>1</mn></math></p>", "P(\"a \" $x+1$)"},
      {"a<math display=\"block\"><mi>x</mi></math>b", "P(\"a\") DM(x) P(\"b\")"},
      {"<math display=\"inline\"><msup><mi>x</mi><mn>2</mn></msup></math>", "P($x^{2}$)"},
      {"<math display=\"block\"> </math><math id=\"m\"/>", ""},
      // Display formulas inside paragraphs or headings stay formulas.
      {"<p> <math display=\"block\"><mi>x</mi></math> </p>", "DM(x)"},
      {"<p id=\"e\"><math display=\"block\"><mi>x</mi></math></p>", "P(@c#e $x$)"},
      {"<p>a<math display=\"block\"><mi>x</mi></math>b</p>", "P(\"a\" BR $x$ BR \"b\")"},
      {"<h2><math display=\"block\"><mi>x</mi></math></h2>", "H2($x$)"},
      {"<math><semantics><mi>x</mi><annotation encoding=\"application/x-tex\">\\alpha</annotation></semantics>"
       "</math>",
       "P($\\alpha$)"},
      {"<p><img src=\"missing.png\" alt=\"\"/></p>", ""},
      {"<p><img src=\"missing.png\" alt=\" \"/></p>", ""},
      {"<p><img src=\"missing.png\" alt=\"pic\"/></p>", "P(IMG(pic))"},
      {"<p><img src=\"a.png\" alt=\"a&#10;b\" id=\"i\"/></p>", "P(@c#i IMG(a b|U:a.png))"},
      {"<p><img src=\"a.png\"/></p>", "P(IMG(|U:a.png))"},
      {"<svg><image href=\"b.png\"/></svg>", "P(IMG(|U:b.png))"},
      {"<p><img alt=\"none\"/></p>", "P(IMG(none))"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(HtmlToBlocks, TransparentNames) {
  for (const char* name : {"li", "dl", "dt", "dd", "div", "nav", "main", "body", "aside", "header", "footer", "figure",
                           "center", "section", "article", "details", "summary", "figcaption"})
    EXPECT_TRUE(html_is_transparent(name)) << name;
  // Names match exactly: capitals, truncated names and longer words are not transparent.
  for (const char* name : {"", "p", "span", "DIV", "td", "th", "tr", "tbody", "caption", "ul", "ol", "math", "html",
                           "blockquote", "figcaptio", "sectio", "headers"})
    EXPECT_FALSE(html_is_transparent(name)) << name;
}

// A text node comes out as clean_text then collapse_whitespace of it, with
// a leading space dropped at the start of a block.
TEST(HtmlToBlocks, TextMatchesCleanThenCollapse) {
  // White space, format and control characters of many kinds, each passed through the walk and
  // through the two text functions alike.
  const char* texts[] = {
      "plain",       "a  b",          " lead",          "tail ",        "a\u00AD \u00AD b",  "x\u200B\uFEFFy",
      "\u00A0\u00A0", "a\u2028b\u3000", "\u0085a\u0085", "tab\t\tstop",  "\u1680\u205F z",   "\u00E9t\u00E9 \u4E2D",
      "\n\t  \r\n ",  " \r\n\u00ADx",   "\x01\x7F\u009Fy", "\u2060\u180Ez",
  };
  for (const char* t : texts) {
    std::string expected = collapse_whitespace(clean_text(t));
    // The walk drops a leading space at the start of the paragraph, so the expectation does too.
    if (!expected.empty() && expected.front() == ' ') expected.erase(0, 1);
    // A text that cleans down to nothing yields no paragraph.
    const std::string want = expected.empty() ? "" : "P(\"" + expected + "\")";
    EXPECT_EQ(walk(std::string("<p>") + t + "</p>"), want) << t;
  }
}

TEST(HtmlToBlocks, ResolverCallsAndErrors) {
  html_test::LoggingResolver resolver;
  EXPECT_EQ(walk("<h1 id=\"h\">a<span id=\"s\"/></h1><p><a id=\"l\" href=\"x\">t</a><img id=\"i\" src=\"p.png\"/>"
                 "<image/></p>",
                 "", &resolver),
            "H1#c#h(\"a\" @c#s) P(@c#l L(R:x|\"t\") @c#i IMG(|U:p.png))");
  // Inner anchors are requested before the heading's own, and each link or picture is resolved
  // after its element's anchor. The <image/> without a source still asks with an empty string, and
  // the empty answer adds nothing.
  const std::vector<std::string> order = {"anchor:s", "anchor:h", "anchor:l", "link:x", "anchor:i", "image:p.png",
                                          "image:"};
  EXPECT_EQ(resolver.log, order);

  // A failing picture ends the walk with its error, wherever it sits.
  for (const char* body : {"<p><img src=\"huge.png\" alt=\"x\"/></p>", "<table><tr><td><img src=\"huge.png\"/></td></tr></table>",
                           "<ul><li><a href=\"u\"><img src=\"huge.png\"/></a></li></ul>"}) {
    // The error surfaces through walk's "error: " prefix and names ResourceLimit, whether the
    // picture sits in a paragraph, a table cell or a link in a list item.
    EXPECT_NE(walk(body).find("error: ResourceLimit"), std::string::npos) << body;
  }
}

TEST(HtmlToBlocks, SpansAreClampedAndBudgeted) {
  auto blocks = html_test::walk_blocks("<table><tr><td colspan=\"5000\">a</td></tr>"
                                       "<tr><td colspan=\"4294967296\">b</td></tr></table>");
  ASSERT_TRUE(blocks) << blocks.error().debug_string();
  const auto& table = std::get<Table>(blocks->front());
  // A span of 5000 is clamped to 1000 and the row then fills 1000 slots; 4294967296 is not taken
  // at all and falls back to 1.
  EXPECT_EQ(table.rows.front().front().col_span, 1000u);
  EXPECT_EQ(table.rows.front().size(), 1000u);
  EXPECT_EQ(table.rows.back().front().col_span, 1u);

  // A row span above the cap is clamped, not dropped: the rows it claims
  // count against the table's expansion budget.
  EXPECT_EQ(walk("<table><tr><td rowspan=\"70000\">a</td></tr><tr><td>b</td></tr></table>"),
            "T0[P(\"a\"){1x2} / ^|P(\"b\")]");
  // A 62-column cell over the clamped rows goes past the table's expansion budget, and the error
  // names max_expansion.
  EXPECT_NE(walk("<table><tr><td colspan=\"62\" rowspan=\"70000\">a</td></tr></table>").find("max_expansion"),
            std::string::npos);
}

}  // namespace
