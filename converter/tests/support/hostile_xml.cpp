#include "support/hostile_xml.h"

#include <string>
#include <string_view>

#include "support/docx_builder.h"
#include "support/zip_writer.h"

namespace test_support {
namespace {

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// A Word package around a body, deflated: the repeated markup packs small.
Bytes docx_with_body(const std::string& body) {
  return ZipWriter()
      .add("[Content_Types].xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")
      .add("_rels/.rels", package_rels("/word/document.xml"))
      .add("word/document.xml", docx_part("document", "<w:body>" + body + "</w:body>"))
      .finish();
}

}  // namespace

Bytes epub_with_body(const std::string& body) {
  const std::string container =
      "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
      "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
      "</rootfiles></container>";
  const std::string opf =
      "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
      "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Deep</dc:title></metadata>"
      "<manifest><item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
      "<spine><itemref idref=\"c1\"/></spine></package>";
  const std::string chapter =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t"
      "</title></head><body>" +
      body + "</body></html>";
  return ZipWriter()
      .add("mimetype", "application/epub+zip", false)
      .add("META-INF/container.xml", container)
      .add("OEBPS/content.opf", opf)
      .add("OEBPS/ch1.xhtml", chapter)
      .finish();
}

Bytes make_xml_references(std::size_t n) {
  return docx_with_body("<w:p><w:r><w:t>" + repeat("x&amp;", n) + "</w:t></w:r></w:p>");
}

Bytes make_docx_unclosed_fields(std::size_t n) {
  return docx_with_body("<w:p>" +
                        repeat("<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText> PAGE </w:instrText>"
                               "<w:fldChar w:fldCharType=\"separate\"/><w:t>a</w:t></w:r>",
                               n) +
                        "</w:p>");
}

Bytes make_nested_quotes(std::size_t n) {
  return epub_with_body(repeat("<blockquote>", nested_quote_depth) + repeat("<p>x</p>", n) +
                        repeat("</blockquote>", nested_quote_depth));
}

Bytes make_nested_list_items(std::size_t n) {
  return epub_with_body(repeat("<ul><li>", nested_list_depth) + repeat("<p>x</p>", n) +
                        repeat("</li></ul>", nested_list_depth));
}

}  // namespace test_support
