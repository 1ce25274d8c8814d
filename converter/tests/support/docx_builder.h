#pragma once
// Builds small Word packages in memory for tests: a body written as
// WordprocessingML, optional styles, numbering and notes parts, and any
// further parts (media, charts, diagrams) with their relationships.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// Namespace declarations for the prefixes w, r, m, mc, a, pic, wp, c, dgm,
// v, o, wps and wpg.
extern const char* const docx_namespaces;

struct DocxLayout {
  std::string body;                      // content of w:body
  std::optional<std::string> styles;     // content of w:styles
  std::optional<std::string> numbering;  // content of w:numbering
  std::optional<std::string> footnotes;  // content of w:footnotes
  std::optional<std::string> endnotes;   // content of w:endnotes
  std::string document_rels;             // extra Relationship elements of the main part
  std::string footnote_rels;             // Relationship elements of the footnotes part
  std::vector<std::pair<std::string, std::string>> parts;  // further entries: name, bytes
  std::string main_path = "word/document.xml";
  bool package_rels = true;  // write _rels/.rels naming the main part
};

std::vector<std::uint8_t> build_docx(const DocxLayout& layout);

// A whole part: XML declaration, then the root element with the namespace
// declarations around the content.
std::string docx_part(std::string_view root, std::string_view content);

// <w:p> with one run of text per argument.
std::string para(std::string_view text, std::string_view ppr = {});
std::string run(std::string_view text, std::string_view rpr = {});

// A Relationship element.
std::string relationship(std::string_view id, std::string_view type, std::string_view target, bool external = false);

// The package's relationships part (_rels/.rels) naming its main part.
std::string package_rels(std::string_view main_part);

}  // namespace test_support
