// PPTX presentations: slide order and anchors, links, notes, tables,
// pictures, diagrams, choices, errors and the bounds on repeated work.

#include <gtest/gtest.h>

#include "pptx_test_util.h"
#include "formats/pptx/reader.h"
#include "render/markdown/render_markdown.h"
#include "support/cfb_writer.h"
#include "support/hostile_multiplied.h"
#include "support/hostile_slides.h"
#include "support/small_stack.h"

namespace {

using namespace pptx_test;

// Builds one paragraph whose single run links through the relationship `id`. The text and the id
// go into the XML without escaping.
std::string link_run(std::string_view text, std::string_view id) {
  return "<a:p><a:r><a:rPr><a:hlinkClick r:id=\"" + std::string(id) + "\"/></a:rPr><a:t>" + std::string(text) +
         "</a:t></a:r></a:p>";
}

// The type is appended to the officeDocument relationships namespace. `external` adds
// TargetMode="External" for targets outside the package.
std::string rel(std::string_view id, std::string_view type, std::string_view target, bool external = false) {
  return "<Relationship Id=\"" + std::string(id) +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + std::string(type) +
         "\" Target=\"" + std::string(target) + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

// rL1 points at slide3, which the deck holds, so it becomes #slide-3 and slide three gets an
// anchor before its text. slide9 is not in the deck and keeps its raw target, and the web link
// stays as given. Slide two is never targeted and gets no anchor.
TEST(PptxPackage, LinksBetweenSlidesBecomeInternal) {
  Deck deck;
  deck.slides = {{shape("", link_run("to three", "rL1") + link_run("elsewhere", "rL2") + link_run("web", "rL3")),
                  rel("rL1", "slide", "slide3.xml") + rel("rL2", "slide", "slide9.xml") +
                      rel("rL3", "hyperlink", "https://example.com/x", true),
                  std::nullopt},
                 {shape("", para("two")), "", std::nullopt},
                 {shape("", para("three")), "", std::nullopt}};
  EXPECT_EQ(markdown(deck),
            "[to three](#slide-3)\n\n[elsewhere](slide9.xml)\n\n[web](https://example.com/x)\n\ntwo\n\n"
            "<a id=\"slide-3\"></a>\n\nthree\n");
}

TEST(PptxPackage, MissingSlidesKeepTheirAnchorPositions) {
  Deck deck;
  deck.slides = {{shape("", link_run("next", "rL")), rel("rL", "slide", "slide3.xml"), std::nullopt},
                 {shape("", para("lost")), "", std::nullopt},
                 {shape("", para("three")), "", std::nullopt}};
  // With slide two's part left out, slide three still takes the anchor slide-3, so anchors follow
  // positions in the slide list rather than the count of slides read.
  deck.omit = {"ppt/slides/slide2.xml"};
  EXPECT_EQ(markdown(deck), "[next](#slide-3)\n\n<a id=\"slide-3\"></a>\n\nthree\n");

  // With every slide part missing, the read fails as malformed with no part name.
  deck.omit = {"ppt/slides/slide1.xml", "ppt/slides/slide2.xml", "ppt/slides/slide3.xml"};
  auto none = read(build(deck));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), converter::ConvertError::malformed(std::nullopt, "no slide in the presentation could be read"));
}

TEST(PptxPackage, NotesBecomeAQuoteAfterTheSlide) {
  Deck deck;
  // The notes drop the slide-image and slide-number placeholders and keep the body. Its two
  // paragraphs become quote lines joined by an empty ">" line. The second slide's notes hold only
  // empty paragraphs and add nothing.
  deck.slides = {{shape("<p:ph type=\"title\"/>", para("Slide")),
                  "",
                  shape("<p:ph type=\"sldImg\"/>", para("image")) + shape("<p:ph type=\"sldNum\"/>", para("4")) +
                      shape("<p:ph type=\"body\" idx=\"1\"/>", para("first") + para("second"))},
                 {shape("", para("next")), "", shape("<p:ph type=\"body\"/>", "<a:p/><a:p><a:r><a:t></a:t></a:r></a:p>")}};
  EXPECT_EQ(markdown(deck), "## Slide\n\n> first\n>\n> second\n\nnext\n");
}

// A shape nested in another: the outer one's placeholder is the first p:ph
// anywhere below it, so the inner shape's placeholder can keep it out.
TEST(PptxPackage, NestedNotesShapesTakeTheirFirstPlaceholder) {
  // Splices the inner shape in just before the outer shape's closing </p:sp>, the seven characters
  // that outer.size() - 7 steps over.
  auto nested = [](std::string_view outer_ph, std::string_view inner_ph) {
    std::string outer = shape(outer_ph, para("outer"));
    return outer.insert(outer.size() - 7, shape(inner_ph, para("inner")));  // before </p:sp>
  };
  // Outer with no placeholder and an inner body: both texts show. Inner sldNum: the outer takes it
  // as its own placeholder and the whole shape drops. Outer dt: only the inner text stays. Outer
  // body with an inner ftr: only the outer text stays.
  const struct {
    std::string notes;
    std::string expected;
  } cases[] = {
      {nested("", "<p:ph type=\"body\"/>"), "> outer\n>\n> inner\n"},
      {nested("", "<p:ph type=\"sldNum\"/>"), ""},
      {nested("<p:ph type=\"dt\"/>", ""), "> inner\n"},
      {nested("<p:ph type=\"body\"/>", "<p:ph type=\"ftr\"/>"), "> outer\n"},
  };
  for (const auto& c : cases) {
    Deck deck;
    deck.slides = {{shape("", para("slide")), "", c.notes}};
    // With no notes text the output is the slide alone; otherwise a blank line separates the slide
    // from the quote.
    EXPECT_EQ(markdown(deck), "slide\n" + (c.expected.empty() ? "" : "\n" + c.expected)) << c.notes;
  }
}

// Notes read once serve every listing of their slide.
TEST(PptxPackage, ASlideListedTwiceShowsItsNotesTwice) {
  Deck deck;
  deck.slides = {{shape("", para("slide")), "", shape("<p:ph type=\"body\"/>", para("said"))}};
  // Two entries with ids 256 and 257 share relationship rId1, so the same slide part is listed
  // twice.
  deck.slide_list = "<p:sldId id=\"256\" r:id=\"rId1\"/><p:sldId id=\"257\" r:id=\"rId1\"/>";
  EXPECT_EQ(markdown(deck), "slide\n\n> said\n\nslide\n\n> said\n");
}

// The group's children take the group's place and the connector's text body is read too, all in
// document order: a, g1, g2, c, b.
TEST(PptxPackage, ShapesInDrawingOrder) {
  const std::string group = "<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/>" + shape("", para("g1")) + shape("", para("g2")) +
                            "</p:grpSp>";
  const std::string connector = "<p:cxnSp><p:txBody><a:bodyPr/>" + para("c") + "</p:txBody></p:cxnSp>";
  Deck deck;
  deck.slides = {{shape("", para("a")) + group + connector + shape("", para("b")), "", std::nullopt}};
  EXPECT_EQ(markdown(deck), "a\n\ng1\n\ng2\n\nc\n\nb\n");
}

TEST(PptxPackage, PicturesAndChoices) {
  // The cNvPr descr becomes the image's alt text, and the blip refers to its picture through
  // `embed`.
  auto pic = [](std::string_view descr, std::string_view embed) {
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"3\" name=\"p\" descr=\"" + std::string(descr) +
           "\"/></p:nvPicPr><p:blipFill><a:blip r:embed=\"" + std::string(embed) + "\"/></p:blipFill></p:pic>";
  };
  Deck deck;
  // rMissing has no relationship, so "Chart image" keeps its alt with no source. The blank and
  // empty descriptions on missing pictures add no block. The Choice requires the p99 prefix, and
  // the reader takes the Fallback picture instead of the "future" shape. That gives three blocks
  // in all.
  deck.slides = {{pic("Chart image", "rMissing") + pic("  ", "rMissing") + pic("", "rMissing") + pic("Logo", "rImg") +
                      "<mc:AlternateContent xmlns:p99=\"urn:example:future\"><mc:Choice Requires=\"p99\">" +
                      shape("", para("future")) + "</mc:Choice><mc:Fallback>" + pic("Fallback", "rMissing") +
                      "</mc:Fallback></mc:AlternateContent>",
                  rel("rImg", "image", "../media/logo.png"), std::nullopt}};
  // This is the part that rImg resolves to from ppt/slides, and it becomes the only asset, named
  // by its package path.
  deck.extra = {{"ppt/media/logo.png", "\x89PNG data"}};
  auto doc = read(build(deck));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->blocks.size(), 3u);
  // Block i must be a Paragraph whose first inline is an Image. std::get throws otherwise, which
  // fails the test.
  auto image = [&](std::size_t i) {
    return std::get<converter::Image>(std::get<converter::Paragraph>(doc->blocks[i].variant()).content[0].variant());
  };
  EXPECT_EQ(image(0).alt, "Chart image");
  EXPECT_FALSE(image(0).src);
  EXPECT_EQ(image(1).alt, "Logo");
  ASSERT_TRUE(image(1).src);
  ASSERT_EQ(doc->assets.size(), 1u);
  EXPECT_EQ(doc->assets[0].name, "ppt/media/logo.png");
  EXPECT_EQ(image(2).alt, "Fallback");
}

TEST(PptxPackage, TablesDiagramsAndObjects) {
  // The first row spans three columns, with its two hMerge cells covered. rowSpan="0" is read as a
  // span of 1, and the p:oleObj beside the table in the same frame adds nothing. The rendered
  // header row comes out empty.
  const std::string table =
      "<p:graphicFrame><a:graphic><a:graphicData><a:tbl><a:tblPr firstRow=\"on\"/>"
      "<a:tr><a:tc gridSpan=\"3\"><a:txBody>" + para("wide") + "</a:txBody></a:tc><a:tc hMerge=\"1\"/><a:tc hMerge=\"true\"/></a:tr>"
      "<a:tr><a:tc rowSpan=\"0\"><a:txBody>" + para("1") + "</a:txBody></a:tc><a:tc><a:txBody>" + para("2") +
      "</a:txBody></a:tc><a:tc><a:txBody>" + para("3") + "</a:txBody></a:tc></a:tr>"
      "</a:tbl></a:graphicData></a:graphic>"
      "<p:oleObj name=\"ignored\"/></p:graphicFrame>";
  // The diagram frame reaches its data part through r:dm, and the text of each point becomes one
  // list item.
  const std::string diagram =
      "<p:graphicFrame><a:graphic><a:graphicData><dgm:relIds "
      "xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" r:dm=\"rDm\"/></a:graphicData>"
      "</a:graphic></p:graphicFrame>";
  // This frame renders as an "Embedded object" line, and its part becomes the only asset, with the
  // OLE object MIME type. The diagram's data part adds no asset.
  const std::string object =
      "<p:graphicFrame><a:graphic><a:graphicData><p:oleObj r:id=\"rOle\"/></a:graphicData></a:graphic>"
      "</p:graphicFrame>";
  Deck deck;
  deck.slides = {{table + diagram + object,
                  rel("rDm", "diagramData", "../diagrams/data1.xml") + rel("rOle", "oleObject", "../embeddings/o.bin"),
                  std::nullopt}};
  deck.extra = {{"ppt/diagrams/data1.xml",
                 "<dgm:dataModel xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" "
                 "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><dgm:ptLst>"
                 "<dgm:pt modelId=\"1\"><dgm:t><a:p><a:r><a:t>Plan</a:t></a:r></a:p></dgm:t></dgm:pt>"
                 "<dgm:pt modelId=\"2\"><dgm:t><a:p><a:r><a:t>Build</a:t></a:r></a:p></dgm:t></dgm:pt>"
                 "</dgm:ptLst></dgm:dataModel>"},
                {"ppt/embeddings/o.bin", "ole"}};
  auto doc = read(build(deck));
  ASSERT_TRUE(doc);
  ASSERT_GE(doc->blocks.size(), 3u);
  const auto& t = std::get<converter::Table>(doc->blocks[0].variant());
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0][0].col_span, 3u);
  EXPECT_TRUE(t.rows[0][1].covered);
  EXPECT_EQ(t.rows[1][0].row_span, 1u);
  EXPECT_EQ(converter::render_markdown(*doc),
            "|  |  |  |\n| --- | --- | --- |\n| wide |  |  |\n| 1 | 2 | 3 |\n\n- Plan\n- Build\n\n"
            "Embedded object: object\n");
  ASSERT_EQ(doc->assets.size(), 1u);
  EXPECT_EQ(doc->assets[0].mime, "application/vnd.ms-ole-object");
}

TEST(PptxPackage, PresentationErrors) {
  Deck deck;
  deck.slides = {{shape("", para("x")), "", std::nullopt}};
  // The only slide entry refers to a relationship the presentation's rels do not hold. The error
  // is reported against ppt/presentation.xml.
  deck.slide_list = "<p:sldId id=\"256\" r:id=\"rNone\"/>";
  auto no_list = read(build(deck));
  ASSERT_FALSE(no_list);
  EXPECT_EQ(no_list.error(), converter::ConvertError::malformed("ppt/presentation.xml", "presentation has no slide list"));

  // A compound file holding the two encryption streams, filled with arbitrary bytes, is reported
  // as Encrypted.
  converter::testing::CfbWriter encrypted;
  encrypted.add_stream("EncryptionInfo", std::string(64, '\1'));
  encrypted.add_stream("EncryptedPackage", std::string(64, '\2'));
  auto enc = converter::read_pptx(encrypted.build());
  ASSERT_FALSE(enc);
  EXPECT_EQ(enc.error().kind(), converter::ConvertError::Kind::Encrypted);

  // Without the officeDocument relationship the usual path is read.
  Deck plain;
  plain.slides = {{shape("", para("found")), "", std::nullopt}};
  plain.omit = {"_rels/.rels"};
  EXPECT_EQ(markdown(plain), "found\n");
}

// One slide listed ten thousand times whose part, or whose relationships
// part, holds 100 KB: the package charges its bytes once, so the reader
// counts every parse itself.
TEST(PptxPackage, SlidesParsedAgainExhaustTheBudget) {
  // Each listing parses the same part again. Counted per parse, 10000 listings of 100 * 1024 bytes
  // come to 1,024,000,000 bytes, and both cases end at the max_total_bytes limit.
  const struct {
    const char* name;
    Slide slide;
  } cases[] = {
      {"large slide", {"<!--" + std::string(100 * 1024, 'w') + "-->" + shape("", para("w")), "", std::nullopt}},
      {"large relationships", {shape("", para("w")), std::string(100 * 1024, ' '), std::nullopt}},
  };
  std::string list;
  // Ids run from 256 to 10255, all pointing at rId1, which build maps to slide1.xml.
  for (int i = 0; i < 10000; ++i) list += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rId1\"/>";
  for (const auto& c : cases) {
    Deck deck;
    deck.slides = {c.slide};
    deck.slide_list = list;
    auto doc = read(build(deck));
    ASSERT_FALSE(doc) << c.name;
    const auto* limit = doc.error().get_if<converter::errors::ResourceLimit>();
    ASSERT_NE(limit, nullptr) << c.name;
    EXPECT_EQ(limit->limit, "max_total_bytes") << c.name;
    EXPECT_EQ(limit->detail, "parts read again exceed the decompression budget") << c.name;
  }
}

// A slide whose record declares far less than its 64 KB, listed ten
// thousand times: once it was read, every listing costs what it held, as
// when the record tells the truth; listed a few times it still converts.
TEST(PptxPackage, SlidesDeclaredSmallExhaustTheBudgetToo) {
  // Declared sizes of 10 and 0, and the true size (nullopt, traced as "truly"), are all refused at
  // 10000 listings. Three listings with a declared size of 10 still convert.
  const struct {
    std::size_t listings;
    std::optional<std::uint64_t> declared;
    bool refused;
  } cases[] = {
      {10000, 10, true},
      {10000, 0, true},
      {10000, std::nullopt, true},
      {3, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.listings) + " listings, declared " +
                 (c.declared ? std::to_string(*c.declared) : "truly"));
    auto doc = read(test_support::make_pptx_slide_declared_small(64 * 1024, c.listings, c.declared));
    if (!c.refused) {
      EXPECT_TRUE(doc) << doc.error().debug_string();
      continue;
    }
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error(), converter::ConvertError::resource_limit(
                               "max_total_bytes", "parts read again exceed the decompression budget"));
  }
}

// A diagram drawn by many frames is read once: every frame shows its text,
// and a large part drawn hundreds of times stays within the decompression
// budget that parsing it at every frame would pass.
TEST(PptxPackage, OneDiagramDrawnByManyFrames) {
  // The expected output holds three lists, each made of the same two items p0 and p1.
  EXPECT_EQ(markdown(test_support::make_pptx_shared_diagram(2, 3)), "- p0\n- p1\n\n- p0\n- p1\n\n- p0\n- p1\n");
  // The padded variant must read and give exactly 600 lists.
  auto padded = read(test_support::make_pptx_shared_diagram(1, 600, 64 * 1024));
  ASSERT_TRUE(padded) << padded.error().debug_string();
  std::size_t lists = 0;
  for (const converter::Block& b : padded->blocks) lists += std::holds_alternative<converter::List>(b) ? 1 : 0;
  EXPECT_EQ(lists, 600u);
}

// Groups nested to the XML depth limit are walked without deep recursion.
TEST(PptxPackage, DeepGroupsFitASmallStack) {
  // 240 nested p:grpSp elements, with no properties, wrap a single text shape.
  std::string tree;
  for (int i = 0; i < 240; ++i) tree += "<p:grpSp>";
  tree += shape("", para("inside"));
  for (int i = 0; i < 240; ++i) tree += "</p:grpSp>";
  Deck deck;
  deck.slides = {{tree, "", std::nullopt}};
  // The zip is built before the switch to the small stack, so only reading and rendering run on
  // it.
  const auto zip = build(deck);
  converter::testing::run_with_stack(converter::testing::small_stack,
                                     [&] { EXPECT_EQ(markdown(zip), "inside\n"); });
}

}  // namespace
