/*
 * Holds the namespace URIs that readers compare parsed namespaces with. The parser's interner
 * folds each Strict URI to its transitional form, so comparisons against these spellings also
 * match Strict documents.
 */
#pragma once
// Namespace URIs the readers compare element and attribute namespaces with.
// Parsed trees always carry the ECMA-376 transitional spelling.

#include <string_view>

namespace converter::ns {

// Bound to the prefix xml before parsing starts; binding xml elsewhere, or this URI to another
// prefix, is malformed.
inline constexpr std::string_view xml = "http://www.w3.org/XML/1998/namespace";
// Bound to the prefix xmlns before parsing; declaring xmlns or binding this URI is malformed.
inline constexpr std::string_view xmlns = "http://www.w3.org/2000/xmlns/";

// Base of every ISO/IEC 29500 Strict namespace, and of the transitional ones.
inline constexpr std::string_view strict_base = "http://purl.oclc.org/ooxml/";
// strict_to_transitional_namespace keeps the first segment after strict_base and inserts "/2006/":
// strict_base + "spreadsheetml/main" becomes transitional_base + "spreadsheetml/2006/main".
inline constexpr std::string_view transitional_base = "http://schemas.openxmlformats.org/";

// In a Choice element of this namespace, the prefixes in Requires are replaced by their URIs while
// still in scope.
inline constexpr std::string_view markup_compatibility =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr std::string_view wordprocessingml = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view presentationml = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr std::string_view spreadsheetml = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view drawingml = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view drawingml_picture = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr std::string_view drawingml_wordprocessing =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr std::string_view drawingml_chart = "http://schemas.openxmlformats.org/drawingml/2006/chart";
inline constexpr std::string_view drawingml_diagram = "http://schemas.openxmlformats.org/drawingml/2006/diagram";
inline constexpr std::string_view office_relationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view package_relationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view vml = "urn:schemas-microsoft-com:vml";
inline constexpr std::string_view office_vml = "urn:schemas-microsoft-com:office:office";
inline constexpr std::string_view word2010_shape = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr std::string_view word2010_group = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
inline constexpr std::string_view office2010_drawing = "http://schemas.microsoft.com/office/drawing/2010/main";

}  // namespace converter::ns
