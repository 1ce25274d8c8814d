#include <gtest/gtest.h>

#include "docx_test_util.h"

namespace {

using namespace docx_test;
using test_support::relationship;

std::string inline_drawing(std::string_view descr, std::string_view graphic) {
  std::string doc_pr = "<wp:docPr id=\"1\" name=\"P\"";
  if (!descr.empty()) doc_pr += " descr=\"" + std::string(descr) + "\"";
  doc_pr += "/>";
  return "<w:r><w:drawing><wp:inline>" + doc_pr + "<a:graphic><a:graphicData>" + std::string(graphic) +
         "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}
std::string blip(std::string_view attr, std::string_view id) {
  return "<pic:pic><pic:blipFill><a:blip r:" + std::string(attr) + "=\"" + std::string(id) +
         "\"/></pic:blipFill></pic:pic>";
}

const Image& image_at(const Document& doc, std::size_t block, std::size_t index) {
  return std::get<Image>(std::get<Paragraph>(doc.blocks.at(block)).content.at(index));
}

TEST(DocxDrawing, PicturesAreStoredOnceAndNamedByTheirPart) {
  DocxLayout layout;
  layout.document_rels = relationship("rId5", "image", "media/image1.png") +
                         relationship("rId6", "image", "media/image1.png") +
                         relationship("rId7", "image", "http://example.com/x.png", true) +
                         relationship("rId8", "image", "media/missing.png");
  layout.parts = {{"word/media/image1.png", "PNGDATA"}};
  layout.body = "<w:p>" + inline_drawing("A\nlogo", blip("embed", "rId5")) + inline_drawing("", blip("embed", "rId6")) +
                inline_drawing("Remote", blip("link", "rId7")) + inline_drawing("Logo", blip("embed", "rId99")) +
                inline_drawing("", blip("embed", "rId8")) + inline_drawing("Gone", blip("embed", "rId8")) + "</w:p>";
  const Document doc = read_ok(layout);
  ASSERT_EQ(doc.assets.size(), 1u);
  EXPECT_EQ(doc.assets[0].name, "word/media/image1.png");
  EXPECT_EQ(doc.assets[0].mime, "image/png");
  const auto& content = std::get<Paragraph>(doc.blocks.at(0)).content;
  ASSERT_EQ(content.size(), 5u);
  EXPECT_EQ(image_at(doc, 0, 0).alt, "A logo");
  EXPECT_EQ(image_at(doc, 0, 0).src, ImageSource::from_asset(0));
  EXPECT_EQ(image_at(doc, 0, 1).src, ImageSource::from_asset(0));
  EXPECT_EQ(image_at(doc, 0, 2).src, ImageSource::from_url("http://example.com/x.png"));
  EXPECT_EQ(image_at(doc, 0, 3).alt, "Logo");
  EXPECT_EQ(image_at(doc, 0, 3).src, std::nullopt);
  EXPECT_EQ(image_at(doc, 0, 4).alt, "Gone");
}

TEST(DocxDrawing, VmlPicturesAndEmbeddedObjects) {
  DocxLayout layout;
  layout.document_rels =
      relationship("rId1", "image", "media/v.gif") + relationship("rId2", "oleObject", "embeddings/o.bin");
  layout.parts = {{"word/media/v.gif", "GIF"}, {"word/embeddings/o.bin", "OLE"}};
  layout.body =
      R"(<w:p><w:r><w:pict><v:shape><v:imagedata r:id="rId1"/></v:shape></w:pict></w:r>)"
      R"(<w:r><w:object><v:shape><v:imagedata r:id="rId1"/></v:shape><o:OLEObject ProgID="Excel.Sheet.12" r:id="rId2"/></w:object></w:r>)"
      R"(<w:r><w:object><o:OLEObject/></w:object></w:r></w:p>)";
  const Document doc = read_ok(layout);
  ASSERT_EQ(doc.assets.size(), 2u);
  EXPECT_EQ(doc.assets[1].mime, "application/vnd.ms-ole-object");
  EXPECT_EQ(image_at(doc, 0, 0).src, ImageSource::from_asset(0));
  EXPECT_EQ(image_at(doc, 0, 1).alt, "Embedded object: Excel.Sheet.12");
  EXPECT_EQ(image_at(doc, 0, 1).src, ImageSource::from_asset(1));
  EXPECT_EQ(image_at(doc, 0, 2).alt, "Embedded object: object");
  EXPECT_EQ(image_at(doc, 0, 2).src, std::nullopt);
}

TEST(DocxDrawing, TextBoxesAreReadOnceInPlace) {
  const std::string box = "<w:txbxContent>" + para("one") + para("two") + "</w:txbxContent>";
  const std::string drawing =
      "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wp:docPr id=\"1\" name=\"B\" descr=\"ignored\"/>"
      "<a:graphic><a:graphicData><wps:wsp><wps:txbx>" + box +
      "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:rect><v:textbox>" +
      box + "</v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
  EXPECT_EQ(describe(read_body("<w:p>" + run("before") + drawing + run("after") + "</w:p>").blocks),
            "P(before) P(one) P(two) P(after)");
  // Only the fallback branch holds a box: it is read through the walker's choice.
  const std::string vml_only = "<w:r><w:pict><v:rect><v:textbox>" + box + "</v:textbox></v:rect></w:pict></w:r>";
  EXPECT_EQ(describe(read_body("<w:p>" + vml_only + "</w:p>").blocks), "P(one) P(two)");
}

std::string chart_part(std::string_view body) {
  return std::string("<?xml version=\"1.0\"?><c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                     "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart>") +
         std::string(body) + "</c:chart></c:chartSpace>";
}

TEST(DocxDrawing, ChartsDiagramsAndBrokenParts) {
  DocxLayout layout;
  layout.document_rels =
      relationship("rIdC", "chart", "charts/chart1.xml") + relationship("rIdBad", "chart", "charts/bad.xml") +
      relationship("rIdD", "diagramData", "diagrams/data1.xml") + relationship("rIdP", "image", "media/p.png");
  layout.parts = {
      {"word/charts/chart1.xml",
       chart_part("<c:plotArea><c:barChart><c:ser><c:tx><c:v>S</c:v></c:tx><c:cat><c:strLit><c:ptCount val=\"1\"/>"
                  "<c:pt idx=\"0\"><c:v>Q1</c:v></c:pt></c:strLit></c:cat><c:val><c:numLit><c:ptCount val=\"1\"/>"
                  "<c:pt idx=\"0\"><c:v>7</c:v></c:pt></c:numLit></c:val></c:ser></c:barChart></c:plotArea>")},
      {"word/charts/bad.xml", "<c:chartSpace"},
      {"word/diagrams/data1.xml",
       "<dgm:dataModel xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" "
       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><dgm:ptLst>"
       "<dgm:pt><dgm:t><a:p><a:r><a:t>Plan</a:t></a:r></a:p></dgm:t></dgm:pt><dgm:pt type=\"parTrans\"/>"
       "<dgm:pt><dgm:t><a:p><a:r><a:t>Build</a:t></a:r></a:p></dgm:t></dgm:pt></dgm:ptLst></dgm:dataModel>"},
      {"word/media/p.png", "P"},
  };
  layout.body = "<w:p>" + inline_drawing("chart", "<c:chart r:id=\"rIdC\"/>" + blip("embed", "rIdP")) + "</w:p>" +
                "<w:p>" + inline_drawing("bad", "<c:chart r:id=\"rIdBad\"/>" + blip("embed", "rIdP")) + "</w:p>" +
                "<w:p>" + inline_drawing("", "<c:chart/>" + blip("embed", "rIdP")) + "</w:p>" + "<w:p>" +
                inline_drawing("", "<dgm:relIds r:dm=\"rIdD\" r:lo=\"x\"/>") + "</w:p>";
  const Document doc = read_ok(layout);
  EXPECT_EQ(describe(doc.blocks), "T1[P()|P(S) / P(Q1)|P(7)] P() L*@1[P(Plan); P(Build)]");
  ASSERT_EQ(doc.assets.size(), 1u);  // only the chart without an id falls through to its picture
}

}  // namespace
