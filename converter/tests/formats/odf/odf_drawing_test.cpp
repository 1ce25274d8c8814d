// Presentation pages, frames, pictures and formula objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "odf_test_util.h"

namespace {

using namespace converter;
using odf_test::content_xml;

test_support::ZipBytes presentation(std::string_view pages,
                                    std::vector<std::pair<std::string, std::string>> extra = {}) {
  odf_test::Package package;
  package.mimetype = "application/vnd.oasis.opendocument.presentation";
  package.add("content.xml", content_xml("presentation", pages));
  for (auto& [name, data] : extra) package.add(name, data);
  return package.build();
}

std::string frame(std::string_view cls, std::string_view paragraphs) {
  return "<draw:frame presentation:class=\"" + std::string(cls) + "\"><draw:text-box>" + std::string(paragraphs) +
         "</draw:text-box></draw:frame>";
}
std::string page(std::string_view shapes) { return "<draw:page>" + std::string(shapes) + "</draw:page>"; }

const std::string inline_formula =
    "<draw:frame><draw:object><math:math><math:mi>x</math:mi><math:mo>+</math:mo><math:mn>1</math:mn>"
    "</math:math></draw:object></draw:frame>";

TEST(OdfPresentation, PagesTitlesBodiesAndNotes) {
  const std::string pages =
      page(frame("title", "<text:p>Intro</text:p>") +
           frame("outline", "<text:list><text:list-item><text:p>one</text:p></text:list-item></text:list>") +
           "<presentation:notes><draw:page-thumbnail/>" + frame("notes", "<text:p>Say hi</text:p>") +
           frame("page-number", "<text:p>&lt;number&gt;</text:p>") + frame("footer", "<text:p>F</text:p>") +
           "</presentation:notes>") +
      page(frame("title", "<text:p>Two</text:p><text:p/><text:p>lines</text:p>") + frame("subtitle", "<text:p>sub</text:p>") +
           frame("header", "<text:p>H</text:p>") + frame("footer", "<text:p>F</text:p>") +
           frame("date-time", "<text:p>D</text:p>") + frame("page-number", "<text:p>N</text:p>")) +
      page(frame("title", "<text:p> </text:p>") +
           "<draw:rect><text:p>in a box</text:p></draw:rect><draw:rect/><draw:circle><text:p>round</text:p></draw:circle>" +
           "<draw:g>" + frame("title", "<text:p>Grouped</text:p>") +
           "<draw:custom-shape><text:p>shape</text:p></draw:custom-shape></draw:g>") +
      page("");
  EXPECT_EQ(odf_test::markdown(presentation(pages)),
            "## Intro\n\n- one\n\n> Say hi\n\n## Two lines\n\nsub\n\n## Grouped\n\nin a box\n\nshape\n");
}

TEST(OdfPresentation, FormulasTablesAndPictures) {
  const std::string table =
      "<draw:frame><table:table><table:table-row><table:table-cell><text:p>c</text:p></table:table-cell>"
      "</table:table-row></table:table></draw:frame>";
  auto doc = odf_test::parse(presentation(page(inline_formula + table +
                                               "<draw:frame><draw:image xlink:href=\"https://x.test/a.png\"/>"
                                               "<svg:title>A</svg:title></draw:frame>")));
  ASSERT_TRUE(doc) << doc.error().debug_string();
  ASSERT_EQ(doc->blocks.size(), 3u);
  EXPECT_EQ(doc->blocks[0], Block(DisplayMath{"x+1"}));
  EXPECT_TRUE(std::holds_alternative<Table>(doc->blocks[1]));
  EXPECT_EQ(doc->blocks[2], Block(Paragraph{{Image{"A", ImageSource::from_url("https://x.test/a.png")}}}));
}

std::vector<Inline> paragraph_of(const test_support::ZipBytes& bytes) {
  auto doc = odf_test::parse(bytes);
  EXPECT_TRUE(doc) << doc.error().debug_string();
  if (!doc || doc->blocks.empty()) return {};
  const auto* p = std::get_if<Paragraph>(&doc->blocks[0]);
  return p ? p->content : std::vector<Inline>{};
}

test_support::ZipBytes text_with(std::string_view body, std::vector<std::pair<std::string, std::string>> extra) {
  odf_test::Package package;
  package.add("content.xml", content_xml("text", body));
  for (auto& [name, data] : extra) package.add(name, data);
  return package.build();
}

TEST(OdfFrames, FormulaObjects) {
  const std::string object_math =
      std::string("<?xml version=\"1.0\"?><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><semantics><mrow>") +
      "<msup><mi>a</mi><mn>2</mn></msup></mrow><annotation encoding=\"StarMath 5.0\">a^2</annotation>" +
      "</semantics></math>";
  const std::string chart = "<?xml version=\"1.0\"?><office:document-content" + std::string(odf_test::namespaces) +
                            "><office:body><office:chart/></office:body></office:document-content>";
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"Object 1/content.xml", object_math}, {"Object 2/content.xml", chart}, {"Pictures/chart.png", "PNG"}};
  EXPECT_EQ(paragraph_of(text_with("<text:p>Here " + inline_formula + "</text:p>", parts)),
            (std::vector<Inline>{Text{"Here "}, Math{"x+1"}}));
  EXPECT_EQ(paragraph_of(text_with("<text:p><draw:frame><draw:object xlink:href=\"./Object 1\"/></draw:frame>"
                                   "<draw:frame><draw:object xlink:href=\"./Object 1\"/></draw:frame></text:p>",
                                   parts)),
            (std::vector<Inline>{Math{"a^{2}"}, Math{"a^{2}"}}));
  // An object that is not a formula shows its replacement picture.
  auto chart_frame = paragraph_of(text_with(
      "<text:p><draw:frame><draw:object xlink:href=\"./Object 2\"/><draw:image xlink:href=\"./Pictures/chart.png\"/>"
      "<svg:desc>Sales</svg:desc></draw:frame></text:p>",
      parts));
  ASSERT_EQ(chart_frame.size(), 1u);
  EXPECT_EQ(std::get<Image>(chart_frame[0]).alt, "Sales");
  EXPECT_EQ(std::get<Image>(chart_frame[0]).src, ImageSource::from_asset(0));
  // Missing, external and malformed objects are no formula.
  for (const char* href : {"./Object 9", "https://x.test/obj", "", "./Pictures/chart.png"}) {
    auto none = paragraph_of(text_with(std::string("<text:p><draw:frame><draw:object xlink:href=\"") + href +
                                           "\"/></draw:frame></text:p>",
                                       parts));
    EXPECT_TRUE(none.empty()) << href;
  }
}

TEST(OdfFrames, Pictures) {
  const std::vector<std::pair<std::string, std::string>> parts = {{"Pictures/a.png", "\x89PNG-a"}};
  const std::string pic = "<draw:frame><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>";
  auto doc = odf_test::parse(text_with(
      "<text:p>" + pic + "<draw:frame><draw:image xlink:href=\"./Pictures/a.png\"/></draw:frame></text:p>", parts));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->assets.size(), 1u);
  EXPECT_EQ(doc->assets[0].name, "Pictures/a.png");
  EXPECT_EQ(doc->assets[0].mime, "image/png");
  EXPECT_EQ(std::get<Paragraph>(doc->blocks[0]).content,
            (std::vector<Inline>{Image{"", ImageSource::from_asset(0)}, Image{"", ImageSource::from_asset(0)}}));

  const struct {
    std::string frame;
    std::vector<Inline> expected;
  } cases[] = {
      {"<draw:frame><svg:title> </svg:title><svg:desc>d</svg:desc><draw:image xlink:href=\"https://x.test/p.png\"/>"
       "</draw:frame>",
       {Image{"", ImageSource::from_url("https://x.test/p.png")}}},
      {"<draw:frame><svg:desc> described </svg:desc><draw:image xlink:href=\"Pictures/missing.png\"/></draw:frame>",
       {Image{"described", std::nullopt}}},
      {"<draw:frame><svg:title>Logo</svg:title><draw:image xlink:href=\"Pictures/missing.png\"/></draw:frame>",
       {Image{"Logo", std::nullopt}}},
      {"<draw:frame><draw:image xlink:href=\"Pictures/missing.png\"/></draw:frame>", {}},
      {"<draw:frame><draw:image xlink:href=\"../../outside.png\"/></draw:frame>", {}},
      {"<draw:frame><draw:text-box><text:p>box</text:p></draw:text-box>"
       "<draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>",
       {}},
  };
  for (const auto& c : cases) {
    auto doc2 = odf_test::parse(text_with("<text:p>" + c.frame + "</text:p>", parts));
    ASSERT_TRUE(doc2) << c.frame;
    EXPECT_EQ(std::get<Paragraph>(doc2->blocks.at(0)).content, c.expected) << c.frame;
  }
}

}  // namespace
