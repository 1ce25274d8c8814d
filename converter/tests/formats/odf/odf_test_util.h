#pragma once
// Builds OpenDocument packages in memory for the reader's tests.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert_error.h"
#include "model/document.h"
#include "support/zip_writer.h"

namespace odf_test {

// The namespace declarations of the usual prefixes (office, style, text,
// table, draw, presentation, fo, svg, form, xlink, math, xml is implicit).
extern const char* const namespaces;

// A content.xml around a body kind ("text", "spreadsheet", "presentation").
std::string content_xml(std::string_view body_kind, std::string_view body, std::string_view automatic_styles = "",
                        std::string_view forms = "");

// A styles.xml with common styles and the outline style, if any.
std::string styles_xml(std::string_view styles);

struct Package {
  std::vector<std::pair<std::string, std::string>> entries;  // besides mimetype
  std::string mimetype = "application/vnd.oasis.opendocument.text";

  Package& add(std::string name, std::string data) {
    entries.emplace_back(std::move(name), std::move(data));
    return *this;
  }
  test_support::ZipBytes build() const;
};

// A text document whose body is `body`.
test_support::ZipBytes text_document(std::string_view body, std::string_view automatic_styles = "",
                                     std::string_view styles = "");

converter::Result<converter::Document> parse(const test_support::ZipBytes& bytes);

// The Markdown of the package, or the error's diagnostic text.
std::string markdown(const test_support::ZipBytes& bytes);

// Markdown of a text document with that body and styles.
std::string text_markdown(std::string_view body, std::string_view automatic_styles = "",
                          std::string_view styles = "");

// The document of a text body; fails the test when the conversion fails.
converter::Document text_doc(std::string_view body, std::string_view automatic_styles = "",
                             std::string_view styles = "");

// A paragraph style with text properties, for automatic-styles.
std::string paragraph_style(std::string_view name, std::string_view properties,
                            std::string_view parent = "");
std::string text_style(std::string_view name, std::string_view properties);

}  // namespace odf_test
