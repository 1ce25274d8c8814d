/*
 * Wraps the shared ODF package builders so the reader's tests can build an in-memory OpenDocument
 * zip from body XML. They then read it with the ODF reader and get either the document model or
 * its Markdown. Package collects named entries and zips them behind its mimetype. text_document,
 * markdown and text_markdown chain builder, reader and renderer, while text_doc turns a failed
 * read into a test failure. The style helpers return automatic-style XML fragments that callers
 * concatenate and pass as the styles arguments.
 */
#include "odf_test_util.h"

#include <gtest/gtest.h>

#include "formats/odf/reader.h"
#include "support/odf_builder.h"
#include "render/markdown/render_markdown.h"

namespace odf_test {

const char* const namespaces = test_support::odf_namespaces;

std::string content_xml(std::string_view body_kind, std::string_view body, std::string_view automatic_styles,
                        std::string_view forms) {
  return test_support::odf_content_xml(body_kind, body, automatic_styles, forms);
}

std::string styles_xml(std::string_view styles) { return test_support::odf_styles_xml(styles); }

test_support::ZipBytes Package::build() const {
  test_support::ZipWriter zip;
  // The mimetype entry goes in before any other entry, as ODF packages expect it first, and only
  // this add passes false.
  zip.add("mimetype", mimetype, false);
  for (const auto& [name, data] : entries) zip.add(name, data);
  return zip.finish();
}

test_support::ZipBytes text_document(std::string_view body, std::string_view automatic_styles,
                                     std::string_view styles) {
  return test_support::odf_text_document(body, automatic_styles, styles);
}

converter::Result<converter::Document> parse(const test_support::ZipBytes& bytes) {
  return converter::read_odf(bytes);
}

std::string markdown(const test_support::ZipBytes& bytes) {
  auto doc = converter::read_odf(bytes);
  // A failed read comes back as text, so the string comparison in the test shows the diagnostic.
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
  // EXPECT_TRUE records the failure without stopping the test; the next line then hands the caller
  // a default-constructed Document.
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().debug_string());
  if (!doc) return {};
  return std::move(*doc);
}

std::string paragraph_style(std::string_view name, std::string_view properties, std::string_view parent) {
  // Name, parent and properties are spliced in verbatim, so properties must already be attribute
  // text such as fo:font-weight="bold". An empty parent omits style:parent-style-name.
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
