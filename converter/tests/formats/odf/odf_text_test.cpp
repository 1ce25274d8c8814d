// Text bodies: headings, paragraphs, inline content, notes, sections and
// the grouping of quote and code paragraphs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "odf_test_util.h"

namespace {

using namespace converter;
using odf_test::markdown;
using odf_test::paragraph_style;
using odf_test::text_doc;
using odf_test::text_markdown;
using odf_test::text_style;

Text plain(std::string s) { return Text{std::move(s)}; }
// Sets bold, italic and strike explicitly, whereas plain leaves them at Text's defaults.
Text styled(std::string s, bool bold, bool italic, bool strike = false) {
  Text t{std::move(s)};
  t.bold = bold;
  t.italic = italic;
  t.strike = strike;
  return t;
}

// Returns the content of the first Paragraph block, skipping headings and other blocks. With none,
// it records a non-fatal failure and returns an empty vector, so the comparison that follows fails
// too.
std::vector<Inline> first_paragraph(const Document& doc) {
  for (const Block& b : doc.blocks) {
    if (const auto* p = std::get_if<Paragraph>(&b)) return p->content;
  }
  ADD_FAILURE() << "no paragraph";
  return {};
}

TEST(OdfHeadings, OutlineLevelAttribute) {
  // Each attribute suffix pairs with the level the reader must give. A missing, empty,
  // non-numeric, negative or too-large value falls back to 1, a leading plus is accepted, and 0 is
  // kept as 0.
  const struct {
    const char* attr;
    std::uint8_t level;
  } cases[] = {{"", 1}, {" text:outline-level=\"3\"", 3}, {" text:outline-level=\"+2\"", 2},
               {" text:outline-level=\"300\"", 1}, {" text:outline-level=\"-1\"", 1},
               {" text:outline-level=\"a\"", 1}, {" text:outline-level=\"\"", 1}, {" text:outline-level=\"0\"", 0}};
  for (const auto& c : cases) {
    // The suffix is spliced straight after <text:h, so the empty suffix tests a heading with no
    // outline level.
    Document doc = text_doc(std::string("<text:h") + c.attr + ">Title</text:h>");
    ASSERT_EQ(doc.blocks.size(), 1u) << c.attr;
    const auto& h = std::get<Heading>(doc.blocks[0]);
    EXPECT_EQ(h.level, c.level) << c.attr;
    // The anchor equals the heading's text in every case.
    EXPECT_EQ(h.anchor, "Title");
  }
  // Level 0 still renders as a level-one Markdown heading.
  EXPECT_EQ(text_markdown("<text:h text:outline-level=\"0\">Zero</text:h>"), "# Zero\n");
}

TEST(OdfHeadings, BlankHeadingsGiveNoHeading) {
  // Spaces, a bookmark and a line break alone count as blank, and the heading is dropped along
  // with its bookmark.
  EXPECT_TRUE(text_doc("<text:h> <text:s/><text:bookmark text:name=\"b\"/><text:line-break/></text:h>").blocks.empty());

  // Only a text box: its blocks, no heading.
  Document box = text_doc(
      "<text:h><draw:frame><draw:text-box><text:p>Inside</text:p></draw:text-box></draw:frame></text:h>");
  ASSERT_EQ(box.blocks.size(), 1u);
  EXPECT_EQ(std::get<Paragraph>(box.blocks[0]).content, std::vector<Inline>{plain("Inside")});

  // Only a picture: a heading showing it.
  Document pic = text_doc(
      "<text:h><draw:frame><svg:title>Logo</svg:title><draw:image xlink:href=\"https://x.test/l.png\"/>"
      "</draw:frame></text:h>");
  ASSERT_EQ(pic.blocks.size(), 1u);
  const auto& h = std::get<Heading>(pic.blocks[0]);
  ASSERT_EQ(h.content.size(), 1u);
  // The picture's alt text comes from svg:title.
  EXPECT_EQ(std::get<Image>(h.content[0]).alt, "Logo");
}

TEST(OdfHeadings, StyleEmphasisIsNotHeadingEmphasis) {
  const std::string styles = paragraph_style("H", "fo:font-weight=\"bold\"") +
                             text_style("B", "fo:font-weight=\"bold\"") + text_style("I", "fo:font-style=\"italic\"");
  Document doc = text_doc(
      "<text:h text:style-name=\"H\">A <text:span text:style-name=\"B\">b</text:span></text:h>"
      "<text:h text:style-name=\"H\"><text:span text:style-name=\"I\">i</text:span></text:h>",
      styles);
  ASSERT_EQ(doc.blocks.size(), 2u);
  EXPECT_EQ(std::get<Heading>(doc.blocks[0]).content, (std::vector<Inline>{plain("A "), plain("b")}));
  EXPECT_EQ(std::get<Heading>(doc.blocks[1]).content, std::vector<Inline>{styled("i", false, true)});
}

TEST(OdfInlines, WhiteSpaceSpacesTabsAndBreaks) {
  // A newline and the run of spaces after it collapse to one space.
  EXPECT_EQ(first_paragraph(text_doc("<text:p>a\n      b</text:p>")), std::vector<Inline>{plain("a b")});
  // A single leading space and a single trailing space are both kept.
  EXPECT_EQ(first_paragraph(text_doc("<text:p> x </text:p>")), std::vector<Inline>{plain(" x ")});

  // Each space element sits in a bold span, yet every result is a plain run. A count of 500 is
  // capped at 20 spaces, 0 gives nothing, a missing or non-numeric count gives one space, and a
  // tab becomes one space.
  const struct {
    const char* markup;
    std::string spaces;
  } cases[] = {{"<text:s text:c=\"3\"/>", "   "},
               {"<text:s text:c=\"500\"/>", std::string(20, ' ')},
               {"<text:s text:c=\"0\"/>", ""},
               {"<text:s/>", " "},
               {"<text:s text:c=\"x\"/>", " "},
               {"<text:tab/>", " "}};
  const std::string bold = text_style("B", "fo:font-weight=\"bold\"");
  for (const auto& c : cases) {
    auto inlines =
        first_paragraph(text_doc(std::string("<text:p><text:span text:style-name=\"B\">") + c.markup +
                                     "</text:span></text:p>",
                                 bold));
    EXPECT_EQ(inlines, std::vector<Inline>{plain(c.spaces)}) << c.markup;
  }
  // A line break becomes its own inline between the two text runs.
  EXPECT_EQ(first_paragraph(text_doc("<text:p>a<text:line-break/>b</text:p>")),
            (std::vector<Inline>{plain("a"), LineBreak{}, plain("b")}));
}

TEST(OdfInlines, SpanFlagsMergeWithTheParagraph) {
  const std::string styles = paragraph_style("P", "fo:font-weight=\"bold\"") +
                             text_style("I", "fo:font-style=\"italic\"") +
                             text_style("N", "fo:font-weight=\"normal\"") +
                             text_style("S", "style:text-line-through-style=\"solid\"");
  auto inlines = first_paragraph(text_doc(
      "<text:p text:style-name=\"P\">b<text:span text:style-name=\"I\">bi</text:span>"
      "<text:span text:style-name=\"N\">n<text:span text:style-name=\"S\">s</text:span></text:span>"
      "<text:span text:style-name=\"missing\">m</text:span></text:p>",
      styles));
  EXPECT_EQ(inlines, (std::vector<Inline>{styled("b", true, false), styled("bi", true, true),
                                          styled("n", false, false), styled("s", false, false, true),
                                          styled("m", true, false)}));

  // Fields show the text stored in them, with the flags around them.
  auto field = first_paragraph(text_doc(
      "<text:p><text:span text:style-name=\"B\"><text:page-number>7</text:page-number></text:span>"
      "<office:annotation><dc:creator xmlns:dc=\"http://purl.org/dc/elements/1.1/\">Ann</dc:creator>"
      "<text:p>comment</text:p></office:annotation></text:p>",
      text_style("B", "fo:font-weight=\"bold\"")));
  // The page number keeps its stored 7 and the span's bold; the annotation, creator and all,
  // leaves nothing.
  EXPECT_EQ(field, std::vector<Inline>{styled("7", true, false)});
}

TEST(OdfInlines, Links) {
  // An href starting with # becomes an internal target, with any |outline suffix removed and %20
  // decoded. A bare #, #|outline or an empty href gives plain text. A scheme gives a URL, and
  // anything else a relative target.
  const struct {
    const char* href;
    std::optional<LinkTarget> target;
  } cases[] = {
      {"#Heading 1|outline", LinkTarget::internal("Heading 1")},
      {"#Intro%20Text", LinkTarget::internal("Intro Text")},
      {"#", std::nullopt},
      {"#|outline", std::nullopt},
      {"", std::nullopt},
      {"mailto:a@b.test", LinkTarget::url("mailto:a@b.test")},
      {"https://x.test/a?b=1", LinkTarget::url("https://x.test/a?b=1")},
      {"docs/readme.odt", LinkTarget::relative("docs/readme.odt")},
  };
  for (const auto& c : cases) {
    auto inlines = first_paragraph(
        text_doc(std::string("<text:p><text:a xlink:href=\"") + c.href + "\">go</text:a></text:p>"));
    ASSERT_EQ(inlines.size(), 1u) << c.href;
    if (c.target) {
      EXPECT_EQ(inlines[0], Inline(Link{*c.target, {plain("go")}})) << c.href;
    } else {
      // With no target, the link's text stays as an ordinary run.
      EXPECT_EQ(inlines[0], Inline(plain("go"))) << c.href;
    }
  }
  // Blank content keeps its spaces and drops the target.
  EXPECT_EQ((first_paragraph(text_doc("<text:p><text:a xlink:href=\"https://x.test\"> </text:a></text:p>"))),
            std::vector<Inline>{plain(" ")});
  // A frame inside a link is still read.
  auto framed = first_paragraph(text_doc(
      "<text:p><text:a xlink:href=\"https://x.test\"><draw:frame><svg:desc>pic</svg:desc></draw:frame>"
      "</text:a></text:p>"));
  ASSERT_EQ(framed.size(), 1u);
  // svg:desc gives the image's alt text, and with no draw:image the image's other field is
  // nullopt.
  EXPECT_EQ(std::get<Link>(framed[0]).content, (std::vector<Inline>{Image{"pic", std::nullopt}}));
  EXPECT_EQ(text_markdown("<text:p><text:a xlink:href=\"https://x.test/\">site</text:a></text:p>"),
            "[site](https://x.test/)\n");
  // A link inside a link keeps only its text: Markdown links do not nest.
  EXPECT_EQ(first_paragraph(text_doc("<text:p><text:a xlink:href=\"https://a.test\">x<text:a xlink:href=\"b.odt\">"
                                     "y<text:a xlink:href=\"c.odt\">z</text:a></text:a></text:a></text:p>")),
            (std::vector<Inline>{Link{LinkTarget::url("https://a.test"), {plain("x"), plain("y"), plain("z")}}}));
}

// However deep links nest, the outermost one with a target takes the text of
// all the links inside it; links without a target or content stay out of the
// way.
TEST(OdfInlines, NestedLinksGiveWayToTheOutermost) {
  // a opens a link element with the given href; the closing tags are written out by hand in each
  // case.
  auto a = [](std::string_view href) { return "<text:a xlink:href=\"" + std::string(href) + "\">"; };
  const Link outer_abc{LinkTarget::url("https://o.test"), {plain("a"), plain("b"), plain("c")}};
  std::string deep, deep_end;
  // Builds fifty nested relative links, d0.odt to d49.odt, each followed by a span holding x.
  // deepest expects one link to the outermost, d0.odt, holding the fifty x runs and then y.
  for (int i = 0; i < 50; ++i) {
    deep += a("d" + std::to_string(i) + ".odt") + "<text:span>x</text:span>";
    deep_end += "</text:a>";
  }
  Link deepest{LinkTarget::relative("d0.odt"), {}};
  for (int i = 0; i < 50; ++i) deepest.content.push_back(plain("x"));
  deepest.content.push_back(plain("y"));
  // A blank inner link's space joins the enclosing link when that link has other text. When all an
  // outer link holds is a blank inner link, both are dropped, leaving a plain space before x. An
  // outer link without a target leaves its text plain and lets the inner link stand.
  const struct {
    const char* name;
    std::string markup;
    std::vector<Inline> expected;
  } cases[] = {
      {"text at every level", a("https://o.test") + "a" + a("i.odt") + "b" + a("j.odt") + "c</text:a></text:a></text:a>",
       {outer_abc}},
      {"neighbours inside a link", a("https://o.test") + "a" + a("i.odt") + "b</text:a>" + a("j.odt") + "c</text:a></text:a>",
       {outer_abc}},
      {"neighbours stay apart", a("i.odt") + "a</text:a>" + a("j.odt") + "b</text:a>",
       {Link{LinkTarget::relative("i.odt"), {plain("a")}}, Link{LinkTarget::relative("j.odt"), {plain("b")}}}},
      {"a link without a target around one", a("") + "a" + a("i.odt") + "b</text:a></text:a>",
       {plain("a"), Link{LinkTarget::relative("i.odt"), {plain("b")}}}},
      {"a link without a target inside one", a("https://o.test") + "a" + a("#") + "b" + a("i.odt") + "c</text:a></text:a></text:a>",
       {outer_abc}},
      {"a blank link inside one", a("https://o.test") + "a" + a("i.odt") + " </text:a>b</text:a>",
       {Link{LinkTarget::url("https://o.test"), {plain("a"), plain(" "), plain("b")}}}},
      {"a link of a blank link", a("https://o.test") + a("i.odt") + " </text:a></text:a>x", {plain(" "), plain("x")}},
      {"fifty deep", deep + "y" + deep_end, {deepest}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_paragraph(text_doc("<text:p>" + c.markup + "</text:p>")), c.expected) << c.name;
  }
}

TEST(OdfInlines, BookmarksAndSkippedContent) {
  auto inlines = first_paragraph(text_doc(
      "<text:p><text:bookmark text:name=\"here\"/><text:bookmark-start text:name=\"range\"/>x"
      "<text:bookmark-end text:name=\"range\"/><text:bookmark/>"
      "<text:tracked-changes><text:p>gone</text:p></text:tracked-changes><text:soft-page-break/></text:p>"));
  // Named bookmarks and bookmark starts become Bookmark inlines. The bookmark end, the unnamed
  // bookmark, tracked changes and the soft page break add nothing.
  EXPECT_EQ(inlines, (std::vector<Inline>{Bookmark{"here"}, Bookmark{"range"}, plain("x")}));
}

TEST(OdfNotes, IdsClassesAndBodies) {
  Document doc = text_doc(
      "<text:p>a<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
      "<text:note-body><text:p>first</text:p></text:note-body></text:note>"
      "b<text:note text:note-class=\"endnote\"><text:note-body><text:p>second</text:p></text:note-body></text:note>"
      "c<text:note text:id=\"ftn7\"/></text:p>");
  // Notes without text:id get the ids odt0 and odt1 in order, while a note with text:id keeps it
  // and has an empty body. The citation text does not appear among the inlines, and the last
  // Footnote field is true only for the endnote class.
  ASSERT_EQ(doc.footnotes.size(), 3u);
  EXPECT_EQ(doc.footnotes[0], (Footnote{"odt0", {Paragraph{{plain("first")}}}, false}));
  EXPECT_EQ(doc.footnotes[1], (Footnote{"odt1", {Paragraph{{plain("second")}}}, true}));
  EXPECT_EQ(doc.footnotes[2], (Footnote{"ftn7", {}, false}));
  EXPECT_EQ(first_paragraph(doc), (std::vector<Inline>{plain("a"), FootnoteRef{"odt0"}, plain("b"),
                                                        FootnoteRef{"odt1"}, plain("c"), FootnoteRef{"ftn7"}}));
}

// A note inside a note's body must not take its container's id: each note
// takes its number before its body is read.
TEST(OdfNotes, NestedNotesGetIdsOfTheirOwn) {
  Document doc = text_doc(
      "<text:p>x<text:note><text:note-body><text:p>outer<text:note><text:note-body><text:p>inner</text:p>"
      "</text:note-body></text:note></text:p></text:note-body></text:note>y<text:note><text:note-body>"
      "<text:p>last</text:p></text:note-body></text:note></text:p>");
  ASSERT_EQ(doc.footnotes.size(), 3u);
  // The inner note finishes first.
  EXPECT_EQ(doc.footnotes[0].id, "odt1");
  // odt0 belongs to the outer note: ids follow the order in which notes open, while footnotes are
  // appended as they close.
  EXPECT_EQ(doc.footnotes[1].id, "odt0");
  EXPECT_EQ(doc.footnotes[2].id, "odt2");
  // Markdown labels the notes from 1 instead of using the odt ids.
  EXPECT_EQ(markdown(odf_test::text_document(
                "<text:p>x<text:note><text:note-body><text:p>outer<text:note><text:note-body><text:p>inner"
                "</text:p></text:note-body></text:note></text:p></text:note-body></text:note></text:p>")),
            "x[^1]\n\n[^1]: outer[^2]\n\n[^2]: inner\n");
}

TEST(OdfTextBody, QuoteAndCodeRuns) {
  // Q2 counts as a quotation paragraph through its parent style Quotations.
  const std::string styles = paragraph_style("Quotations", "fo:font-style=\"normal\"") +
                             paragraph_style("Q2", "fo:font-style=\"normal\"", "Quotations") +
                             paragraph_style("Preformatted_20_Text", "fo:font-style=\"normal\"");
  // A soft page break ends the run; a frame anchored to the page does not.
  EXPECT_EQ(text_markdown("<text:p text:style-name=\"Quotations\">one</text:p><text:soft-page-break/>"
                          "<text:p text:style-name=\"Q2\">two</text:p><draw:frame/>"
                          "<text:p text:style-name=\"Quotations\">three</text:p>",
                          "", styles),
            "> one\n\n> two\n>\n> three\n");
  // The two preformatted paragraphs join into one fenced block, and the first ordinary paragraph
  // stays outside it. text:s with c=2 keeps two leading spaces in the code.
  EXPECT_EQ(text_markdown("<text:p>a</text:p><text:p text:style-name=\"Preformatted_20_Text\">int x;</text:p>"
                          "<text:p text:style-name=\"Preformatted_20_Text\"><text:s text:c=\"2\"/>return</text:p>",
                          "", styles),
            "a\n\n```\nint x;\n  return\n```\n");
}

TEST(OdfTextBody, ParagraphsSectionsAndIndexes) {
  Document doc = text_doc(
      "<text:sequence-decls><text:sequence-decl text:name=\"x\"/></text:sequence-decls><text:p/>"
      "<text:p>before<draw:frame><draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame></text:p>"
      // A shape's paragraphs follow the paragraph, as a text box's do.
      "<text:p><draw:custom-shape><text:p>shaped</text:p><draw:enhanced-geometry/></draw:custom-shape>after"
      "<draw:rect/></text:p>"
      "<text:section><text:p>in section</text:p></text:section>"
      "<text:table-of-content><text:table-of-content-source><text:index-title-template>T"
      "</text:index-title-template></text:table-of-content-source><text:index-body><text:index-title>"
      "<text:p>Contents</text:p></text:index-title><text:p>Entry 1</text:p></text:index-body>"
      "</text:table-of-content>");
  // Sequence declarations add nothing, and the empty paragraph stays as an empty Paragraph. boxed
  // follows before, and shaped comes after after even though it precedes it in the markup; the
  // geometry and rectangle add nothing. The section's paragraph appears as a plain block, and the
  // index keeps its title and entry but drops the source template's T.
  std::vector<Block> expected = {Paragraph{},
                                 Paragraph{{plain("before")}},
                                 Paragraph{{plain("boxed")}},
                                 Paragraph{{plain("after")}},
                                 Paragraph{{plain("shaped")}},
                                 Paragraph{{plain("in section")}},
                                 Paragraph{{plain("Contents")}},
                                 Paragraph{{plain("Entry 1")}}};
  EXPECT_EQ(doc.blocks, expected);
}

}  // namespace
