#include "odf_test_util.h"

#include <gtest/gtest.h>

#include "formats/odf/reader.h"
#include "render/markdown/render_markdown.h"

namespace odf_test {

const char* const namespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:math=\"http://www.w3.org/1998/Math/MathML\"";

std::string content_xml(std::string_view body_kind, std::string_view body, std::string_view automatic_styles,
                        std::string_view forms) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
  xml += namespaces;
  xml += " office:version=\"1.3\"><office:automatic-styles>";
  xml += automatic_styles;
  xml += "</office:automatic-styles><office:body><office:";
  xml += body_kind;
  xml += ">";
  xml += forms;
  xml += body;
  xml += "</office:";
  xml += body_kind;
  xml += "></office:body></office:document-content>";
  return xml;
}

std::string styles_xml(std::string_view styles) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles";
  xml += namespaces;
  xml += " office:version=\"1.3\"><office:styles>";
  xml += styles;
  xml += "</office:styles></office:document-styles>";
  return xml;
}

test_support::ZipBytes Package::build() const {
  test_support::ZipWriter zip;
  zip.add("mimetype", mimetype, false);
  for (const auto& [name, data] : entries) zip.add(name, data);
  return zip.finish();
}

test_support::ZipBytes text_document(std::string_view body, std::string_view automatic_styles,
                                     std::string_view styles) {
  Package package;
  package.add("content.xml", content_xml("text", body, automatic_styles));
  if (!styles.empty()) package.add("styles.xml", styles_xml(styles));
  return package.build();
}

converter::Result<converter::Document> parse(const test_support::ZipBytes& bytes) {
  return converter::read_odf(bytes);
}

std::string markdown(const test_support::ZipBytes& bytes) {
  auto doc = converter::read_odf(bytes);
  if (!doc) return "error: " + doc.error().debug_string();
  return converter::render_markdown(*doc);
}

std::string text_markdown(std::string_view body, std::string_view automatic_styles, std::string_view styles) {
  return markdown(text_document(body, automatic_styles, styles));
}

}  // namespace odf_test

namespace odf_test {

converter::Document text_doc(std::string_view body, std::string_view automatic_styles, std::string_view styles) {
  auto doc = parse(text_document(body, automatic_styles, styles));
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().debug_string());
  if (!doc) return {};
  return std::move(*doc);
}

std::string paragraph_style(std::string_view name, std::string_view properties, std::string_view parent) {
  std::string xml = "<style:style style:name=\"" + std::string(name) + "\" style:family=\"paragraph\"";
  if (!parent.empty()) xml += " style:parent-style-name=\"" + std::string(parent) + "\"";
  xml += "><style:text-properties " + std::string(properties) + "/></style:style>";
  return xml;
}

std::string text_style(std::string_view name, std::string_view properties) {
  return "<style:style style:name=\"" + std::string(name) + "\" style:family=\"text\"><style:text-properties " +
         std::string(properties) + "/></style:style>";
}

}  // namespace odf_test
