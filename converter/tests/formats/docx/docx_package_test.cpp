#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "support/cfb_writer.h"
#include "support/zip_writer.h"

namespace {

using namespace docx_test;
using test_support::relationship;

Result<Document> parse_bytes(const std::vector<std::uint8_t>& bytes) { return read_docx(ByteView(bytes.data(), bytes.size())); }

TEST(DocxPackage, MainPartFoundWithAndWithoutRelationships) {
  DocxLayout no_rels;
  no_rels.package_rels = false;
  no_rels.body = para("found");
  EXPECT_EQ(describe(read_ok(no_rels).blocks), "P(found)");

  DocxLayout root_part;
  root_part.main_path = "doc.xml";
  root_part.document_rels = relationship("rIdL", "hyperlink", "http://a.example", true);
  root_part.body = R"(<w:p><w:hyperlink r:id="rIdL"><w:r><w:t>x</w:t></w:r></w:hyperlink></w:p>)";
  const Document doc = read_ok(root_part);
  ASSERT_EQ(doc.blocks.size(), 1u);
  const auto& link = std::get<Link>(std::get<Paragraph>(doc.blocks[0]).content.at(0));
  EXPECT_EQ(link.target, LinkTarget::url("http://a.example"));  // relationships from _rels/doc.xml.rels
}

TEST(DocxPackage, NotesAreCollectedWithTheirIds) {
  DocxLayout layout;
  layout.numbering =
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";
  const std::string item = R"(<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr>)";
  layout.body = "<w:p>" + item + run("one") + R"(<w:r><w:footnoteReference w:id="1"/></w:r></w:p>)" + "<w:p>" + item +
                run("two") + "</w:p>";
  layout.footnotes =
      R"(<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>)"
      R"(<w:footnote w:type="continuationSeparator" w:id="0"/>)"
      R"(<w:footnote w:id="1"><w:p>)" +
      item + run("three") +
      R"(<w:r><w:drawing><wp:inline><a:graphic><a:graphicData><a:blip r:embed="rIdPic"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p></w:footnote>)"
      R"(<w:footnote><w:p><w:r><w:t>no id</w:t></w:r></w:p></w:footnote>)";
  layout.footnote_rels = relationship("rIdPic", "image", "media/n.png");
  layout.endnotes = R"(<w:endnote w:id="1"><w:p><w:r><w:t>end</w:t></w:r></w:p></w:endnote>)";
  layout.parts = {{"word/media/n.png", "N"}};
  const Document doc = read_ok(layout);
  ASSERT_EQ(doc.footnotes.size(), 2u);
  EXPECT_EQ(doc.footnotes[0].id, "fn1");
  EXPECT_FALSE(doc.footnotes[0].endnote);
  // The footnote's list item continues the body's numbering.
  EXPECT_EQ(describe(doc.footnotes[0].blocks), "L1@3[P(three)]");
  EXPECT_EQ(doc.footnotes[1].id, "en1");
  EXPECT_TRUE(doc.footnotes[1].endnote);
  ASSERT_EQ(doc.assets.size(), 1u);
  EXPECT_EQ(doc.assets[0].name, "word/media/n.png");
}

TEST(DocxPackage, FailuresAreErrorValues) {
  // No body.
  {
    test_support::ZipWriter zip;
    zip.add("word/document.xml", test_support::docx_part("document", ""));
    const auto r = parse_bytes(zip.finish());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), ConvertError::malformed("word/document.xml", "no document body"));
  }
  // No main part.
  {
    test_support::ZipWriter zip;
    zip.add("word/other.xml", "<x/>");
    const auto r = parse_bytes(zip.finish());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), ConvertError::missing_part("word/document.xml"));
  }
  // An encrypted document is a compound file with the encryption streams.
  {
    converter::testing::CfbWriter cfb;
    cfb.add_stream("EncryptionInfo", std::string_view("info"));
    cfb.add_stream("EncryptedPackage", std::string_view("data"));
    const auto r = parse_bytes(cfb.build());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), ConvertError::encrypted());
  }
  // A Word 97-2003 file under a .docx name.
  {
    converter::testing::CfbWriter cfb;
    cfb.add_stream("WordDocument", std::string_view("legacy"));
    const auto r = parse_bytes(cfb.build());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), ConvertError::malformed(std::nullopt,
                                                 "OLE compound document where an OOXML package was expected (legacy binary format?)"));
  }
  // Not a package at all, and a main part that is not XML.
  {
    const std::string junk = "not a zip";
    EXPECT_EQ(read_docx(as_bytes(junk)).error().kind(), ConvertError::Kind::Malformed);
    test_support::ZipWriter zip;
    zip.add("word/document.xml", "<w:document");
    EXPECT_FALSE(parse_bytes(zip.finish()).has_value());
  }
}

TEST(DocxPackage, SyntaxErrorsNameTheMainPart) {
  struct Case {
    const char* what;
    std::string main_path;
    std::string document;
    std::string part;
    const char* detail;
  } cases[] = {
      {"document.xml cut short", "word/document.xml", "<w:document", "word/document.xml",
       "unparseable xml: unclosed tag at byte 0"},
      {"stray ampersand", "word/document.xml",
       test_support::docx_part("document", "<w:body><w:p><w:r><w:t>a & b</w:t></w:r></w:p></w:body>"),
       "word/document.xml", "unparseable xml: unescaped '&' in character data at byte "},
      {"main part named by the relationships", "doc/main.xml", "<w:document><w:body></w:document", "doc/main.xml",
       "unparseable xml: unclosed end tag at byte "},
  };
  for (const Case& c : cases) {
    test_support::ZipWriter zip;
    zip.add("_rels/.rels", test_support::package_rels("/" + c.main_path));
    zip.add(c.main_path, c.document);
    const auto r = parse_bytes(zip.finish());
    ASSERT_FALSE(r.has_value()) << c.what;
    const auto* m = r.error().get_if<converter::errors::Malformed>();
    ASSERT_NE(m, nullptr) << c.what << ": " << r.error().debug_string();
    EXPECT_EQ(m->part, c.part) << c.what;
    EXPECT_TRUE(m->detail.starts_with(c.detail)) << c.what << ": " << m->detail;
  }
}

TEST(DocxPackage, DamagedOptionalPartsCountAsAbsent) {
  DocxLayout layout;
  layout.body = para("text", R"(<w:pStyle w:val="S"/>)");
  layout.parts = {{"word/styles.xml", "<w:styles"}, {"word/numbering.xml", "garbage"}, {"word/footnotes.xml", "<x/>"}};
  layout.document_rels = relationship("a", "styles", "styles.xml") + relationship("b", "numbering", "numbering.xml") +
                         relationship("c", "footnotes", "footnotes.xml");
  const Document doc = read_ok(layout);
  EXPECT_EQ(describe(doc.blocks), "P(text)");
  EXPECT_TRUE(doc.footnotes.empty());
}

}  // namespace
