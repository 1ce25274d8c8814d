#pragma once
// OpenDocument parts and packages for tests, fuzz seeds and benchmarks.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/zip_writer.h"

namespace test_support {

// Every namespace the OpenDocument readers know, as root attributes.
inline constexpr const char* odf_namespaces =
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

// content.xml whose office:body holds one `body_kind` element ("text",
// "spreadsheet", "presentation") with `forms` and then `body` inside.
std::string odf_content_xml(std::string_view body_kind, std::string_view body, std::string_view automatic_styles = "",
                            std::string_view forms = "");

// styles.xml with `styles` as its common styles.
std::string odf_styles_xml(std::string_view styles);

// A text document: its content, its styles when there are any, and `parts`.
ZipBytes odf_text_document(std::string_view body, std::string_view automatic_styles = "",
                           std::string_view styles = "",
                           const std::vector<std::pair<std::string, std::string>>& parts = {});

}  // namespace test_support
