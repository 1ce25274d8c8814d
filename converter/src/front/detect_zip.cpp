/*
 * Decides what a ZIP package holds by trying evidence in a fixed order. The order is a "mimetype"
 * entry, the OOXML main part named by the package relationships, fixed part names, the manifest's
 * root entry, and finally a "META-INF/container.xml" entry. For OOXML, detect_ooxml tries the
 * content types part, then the namespace of the main part's document element, then the main part's
 * top folder. A failed read counts as no evidence and the next step is tried. Once a mimetype
 * entry or a main part relationship is found, however, its step's answer is final, even when that
 * answer is no format.
 */
#include <string>
#include <string_view>

#include "front/detect_container.h"
#include "front/format_names.h"
#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "model/inlines.h"
#include "base/text/encoding.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

constexpr std::string_view office_document_type =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr std::string_view content_types_ns = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view manifest_ns = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// Only ASCII A-Z are folded; other bytes must match exactly.
bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// A node with no namespace never matches.
bool has_ns(const XmlNode& n, std::string_view ns) { return n.ns && *n.ns == ns; }

std::string_view as_text(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// The main part's name from the package relationships, or nothing.
std::optional<std::string> main_part_name(Package& package) {
  auto rels = parse_relationships(package, "_rels/.rels");
  if (!rels) return std::nullopt;
  const Relationship* rel = relationship_by_type(*rels, office_document_type);
  if (!rel) return std::nullopt;
  // The target is resolved against the package root; an empty resolved path gives no main part.
  auto resolved = resolve_reference("", rel->target);
  if (!resolved || resolved->path.empty()) return std::nullopt;
  return resolved->path;
}

// The content type "[Content_Types].xml" gives the main part: an Override
// for the part's name, else the Default for its extension.
std::optional<std::string> content_type_of(const XmlNode& types, const std::string& part) {
  // Override part names begin with "/" while the resolved path does not, so "word/document.xml" is
  // compared as "/word/document.xml", ignoring ASCII case.
  const std::string part_name = "/" + part;
  for (const XmlNode& n : xml_descendants(types.children)) {
    if (!n.is_element() || n.name != "Override" || !has_ns(n, content_types_ns)) continue;
    const auto name = xml_attr(n.attributes, "PartName");
    if (!name || !ascii_iequal(*name, part_name)) continue;
    if (const auto type = xml_attr(n.attributes, "ContentType")) return std::string(*type);
    // An Override that names the part but has no ContentType ends the Override search, and the
    // Default for its extension is tried instead.
    break;
  }
  // The extension is what follows the last dot, so "xl/workbook.xml" looks up the Default for
  // "xml". A part name without a dot has no Default.
  const std::size_t dot = part.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string_view ext = std::string_view(part).substr(dot + 1);
  for (const XmlNode& n : xml_descendants(types.children)) {
    if (!n.is_element() || n.name != "Default" || !has_ns(n, content_types_ns)) continue;
    const auto e = xml_attr(n.attributes, "Extension");
    if (!e || !ascii_iequal(*e, ext)) continue;
    if (const auto type = xml_attr(n.attributes, "ContentType")) return std::string(*type);
    // The first Default with a matching extension decides, even when it carries no ContentType.
    return std::nullopt;
  }
  return std::nullopt;
}

// The match is on lowercased substrings, tried in this order. For example,
// "application/vnd.ms-excel.sheet.macroEnabled.main+xml" matches only "ms-excel" and gives
// Spreadsheet.
std::optional<DocumentFormat> format_from_content_type(std::string type) {
  for (char& c : type) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  if (type.find("wordprocessingml") != std::string::npos) return DocumentFormat::Docx;
  if (type.find("presentationml") != std::string::npos) return DocumentFormat::Pptx;
  if (type.find("spreadsheetml") != std::string::npos) return DocumentFormat::Spreadsheet;
  if (type.find("ms-excel") != std::string::npos) return DocumentFormat::Spreadsheet;
  return std::nullopt;
}

std::optional<DocumentFormat> detect_ooxml(Package& package, const std::string& main) {
  // Both the read and its parsed result must be present before the content types are consulted.
  if (auto types = read_xml_part(package, "[Content_Types].xml"); types && *types) {
    if (auto type = content_type_of(**types, main)) {
      if (auto f = format_from_content_type(std::move(*type))) return f;
    }
  }
  if (auto part = read_xml_part(package, main); part && *part) {
    // Only the first element child is examined: its namespace either decides, or the namespace
    // test ends.
    for (const XmlNode& n : (*part)->children) {
      if (!n.is_element()) continue;
      if (auto f = format_from_root_namespace(n.ns.get())) return f;
      break;
    }
  }
  // As a last resort, the main part's top folder names the format.
  if (main.starts_with("word/")) return DocumentFormat::Docx;
  if (main.starts_with("ppt/")) return DocumentFormat::Pptx;
  if (main.starts_with("xl/")) return DocumentFormat::Spreadsheet;
  return std::nullopt;
}

}  // namespace

std::optional<DocumentFormat> detect_zip_format(ByteView bytes) {
  auto opened = open_package(bytes);
  if (!opened) return std::nullopt;
  Package& package = *opened;

  // OpenDocument and EPUB name themselves in "mimetype".
  if (auto mt = read_entry(package, "mimetype"); mt && *mt) {
    const std::string_view text = as_text(***mt);
    // The mimetype verdict is final. Non-UTF-8 text or an unknown media type yields no format,
    // without trying OOXML or the other evidence.
    if (!is_valid_utf8(text)) return std::nullopt;
    return format_from_mimetype(trim_white_space(text));
  }

  // A main part relationship makes the OOXML checks final, even when they find nothing.
  if (auto main = main_part_name(package)) return detect_ooxml(package, *main);

  struct Fixed {
    std::string_view name;
    DocumentFormat format;
  };
  static constexpr Fixed fixed[] = {
      {"word/document.xml", DocumentFormat::Docx},
      {"ppt/presentation.xml", DocumentFormat::Pptx},
      {"xl/workbook.xml", DocumentFormat::Spreadsheet},
      {"xl/workbook.bin", DocumentFormat::Spreadsheet},
  };
  // Part names are tried in table order, and the first entry present wins.
  for (const auto& f : fixed) {
    if (has_entry(package, f.name)) return f.format;
  }

  if (auto manifest = read_xml_part(package, "META-INF/manifest.xml"); manifest && *manifest) {
    for (const XmlNode& n : xml_descendants((*manifest)->children)) {
      if (!n.is_element() || n.name != "file-entry" || !has_ns(n, manifest_ns)) continue;
      // Only an entry whose full-path is "/" counts. The first such entry decides, and if it has
      // no media-type the manifest gives nothing.
      if (xml_attr_ns(n.attributes, manifest_ns, "full-path") != std::optional<std::string_view>("/")) continue;
      if (auto type = xml_attr_ns(n.attributes, manifest_ns, "media-type")) {
        return format_from_mimetype(trim_white_space(*type));
      }
      break;
    }
  }

  // The container file's presence alone marks EPUB.
  if (has_entry(package, "META-INF/container.xml")) return DocumentFormat::Epub;
  return std::nullopt;
}

}  // namespace converter
