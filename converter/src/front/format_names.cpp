/*
 * Maps names to formats: OpenDocument and EPUB media types, OOXML root namespaces, and file-name
 * extensions. Each mapper compares exactly against a fixed list. Only two mappers normalise their
 * input. format_from_mimetype drops a "-template" suffix. format_from_extension takes the last
 * real path component and lowercases its extension.
 */
#include "front/format_names.h"

#include <utility>

#include "base/bytes.h"
#include "convert_error.h"
#include "document_format.h"

namespace converter {
namespace {

constexpr std::string_view template_suffix = "-template";

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The last path component that is neither empty nor ".".
std::string_view file_name(std::string_view path) {
  // The path is walked from its end, skipping separators and "." components. For example, "a/b/./"
  // gives "b" and "docs\report.DOCX" gives "report.DOCX".
  std::size_t end = path.size();
  while (end > 0) {
    while (end > 0 && is_separator(path[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && !is_separator(path[begin - 1])) --begin;
    const std::string_view part = path.substr(begin, end - begin);
    // A part is empty only when nothing but separators remains before it, as in "/" or "./", so
    // such paths give no name.
    if (part.empty()) return {};
    if (part != ".") return part;
    end = begin;
  }
  return {};
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

std::optional<DocumentFormat> format_from_mimetype(std::string_view media_type) {
  // For example, "application/vnd.oasis.opendocument.text-template" becomes the text type and
  // gives Odt.
  if (media_type.size() >= template_suffix.size() && media_type.ends_with(template_suffix)) {
    media_type.remove_suffix(template_suffix.size());
  }
  if (media_type == "application/epub+zip") return DocumentFormat::Epub;
  if (media_type == "application/vnd.oasis.opendocument.text") return DocumentFormat::Odt;
  if (media_type == "application/vnd.oasis.opendocument.spreadsheet") return DocumentFormat::Ods;
  if (media_type == "application/vnd.oasis.opendocument.presentation") return DocumentFormat::Odp;
  return std::nullopt;
}

std::optional<DocumentFormat> format_from_root_namespace(const std::string* ns) {
  // A null pointer means the document element has no namespace.
  if (!ns) return std::nullopt;
  if (*ns == "http://schemas.openxmlformats.org/wordprocessingml/2006/main") return DocumentFormat::Docx;
  if (*ns == "http://schemas.openxmlformats.org/presentationml/2006/main") return DocumentFormat::Pptx;
  if (*ns == "http://schemas.openxmlformats.org/spreadsheetml/2006/main") return DocumentFormat::Spreadsheet;
  return std::nullopt;
}

std::optional<DocumentFormat> format_from_extension(std::string_view path) {
  const std::string_view name = file_name(path);
  // ".." names no file. The test on dot below also rejects names with no stem, so ".pdf" gives no
  // format.
  if (name.empty() || name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view ext = name.substr(dot + 1);
  // An extension longer than four characters cannot be in the table. For example, "Report.PDF"
  // gives "pdf" and then Pdf, while "notes.markdown" is rejected here.
  if (ext.empty() || ext.size() > 4) return std::nullopt;
  std::string lower;
  for (char c : ext) lower += ascii_lower(c);
  // Macro-enabled, show and template extensions map to the format of their base document, as
  // "docm" to Docx and "pps" and "pot" to Ppt.
  static constexpr std::pair<std::string_view, DocumentFormat> table[] = {
      {"doc", DocumentFormat::Doc},          {"docx", DocumentFormat::Docx},
      {"docm", DocumentFormat::Docx},        {"odt", DocumentFormat::Odt},
      {"pdf", DocumentFormat::Pdf},          {"ppt", DocumentFormat::Ppt},
      {"pps", DocumentFormat::Ppt},          {"pot", DocumentFormat::Ppt},
      {"pptx", DocumentFormat::Pptx},        {"pptm", DocumentFormat::Pptx},
      {"ppsx", DocumentFormat::Pptx},        {"ppsm", DocumentFormat::Pptx},
      {"rtf", DocumentFormat::Rtf},          {"epub", DocumentFormat::Epub},
      {"xls", DocumentFormat::Spreadsheet},  {"xlsx", DocumentFormat::Spreadsheet},
      {"xlsm", DocumentFormat::Spreadsheet}, {"xlsb", DocumentFormat::Spreadsheet},
      {"ods", DocumentFormat::Ods},          {"odp", DocumentFormat::Odp},
      {"csv", DocumentFormat::Csv},
  };
  for (const auto& [e, f] : table) {
    if (e == lower) return f;
  }
  return std::nullopt;
}

}  // namespace converter
