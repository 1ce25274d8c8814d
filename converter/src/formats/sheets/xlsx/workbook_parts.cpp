/*
 * Reads the workbook-wide parts that every sheet's cells draw on: the shared-string table and the
 * number formats of the styles part. Each is found through workbook_related_part from the
 * workbook's relationships or, failing that, by a conventional file name beside the workbook. A
 * missing or unreadable part yields an empty list rather than an error. xlsx_rich_text gathers the
 * text of shared and inline strings, and worksheet reading uses it too.
 */
#include "formats/sheets/xlsx/workbook_parts.h"

#include <unordered_map>

#include "formats/sheets/cells/format_codes.h"
#include "formats/sheets/xlsx/cell_reference.h"
#include "formats/sheets/xlsx/xml_names.h"
#include "formats/sheets/xlsx/xstring_escapes.h"
#include "model/inlines.h"

namespace converter {

using xlsx::is_element;
using xlsx::main_ns;
using xlsx::plain_attr;

std::string workbook_related_part(const Relationships& relationships, std::string_view workbook_part,
                                  std::string_view rel_type, std::string_view file_name) {
  if (const Relationship* rel = relationship_by_type(relationships, rel_type)) {
    if (auto resolved = resolve_reference(workbook_part, rel->target); resolved) return resolved->path;
  }
  // For the workbook part "xl/workbook.xml" and "styles.xml" this gives "xl/styles.xml"; a
  // workbook part at the package root gives the bare file name.
  const std::size_t slash = workbook_part.rfind('/');
  if (slash == std::string_view::npos) return std::string(file_name);
  std::string out(workbook_part.substr(0, slash));
  out.push_back('/');
  out.append(file_name);
  return out;
}

std::string xlsx_rich_text(std::span<const XmlNode> children) {
  std::string out;
  for (const XmlNode& child : children) {
    if (is_element(child, main_ns, "t")) {
      out += xml_text_content(child.children);
    } else if (is_element(child, main_ns, "r")) {
      if (const XmlNode* t = xlsx::main_child(child, "t")) out += xml_text_content(t->children);
    }
  }
  // Escapes are decoded once, after the text of every run has been joined.
  return decode_xstring_escapes(std::move(out));
}

Result<std::vector<std::string>> xlsx_read_shared_strings(Package& package, const std::string& part) {
  std::vector<std::string> strings;
  TRY_ASSIGN(const auto root, read_xml_part(package, part));
  if (!root) return strings;
  const XmlNode* sst = nullptr;
  for (const XmlNode& node : root->children) {
    if (is_element(node, main_ns, "sst")) {
      sst = &node;
      break;
    }
  }
  if (!sst) return strings;
  for (const XmlNode& si : sst->children) {
    if (is_element(si, main_ns, "si")) strings.push_back(clean_text(xlsx_rich_text(si.children)));
  }
  return strings;
}

Result<std::vector<SharedNumberFormat>> xlsx_parse_styles(Package& package, const std::string& part) {
  std::vector<SharedNumberFormat> formats;
  TRY_ASSIGN(const auto root, read_xml_part(package, part));
  if (!root) return formats;

  CustomFormats custom;
  const XmlNode* cell_xfs = nullptr;
  // The whole tree is searched and all custom codes are collected before any xf is mapped, so
  // numFmts may come after cellXfs; only the first cellXfs counts.
  for (const XmlNode& node : xml_descendants(root->children)) {
    if (is_element(node, main_ns, "numFmts")) {
      for (const XmlNode& fmt : node.children) {
        if (!is_element(fmt, main_ns, "numFmt")) continue;
        const auto id = plain_attr(fmt, "numFmtId");
        const auto code = plain_attr(fmt, "formatCode");
        if (!id || !code) continue;
        if (const auto value = read_u32_decimal(*id)) custom[*value] = std::string(*code);
      }
    } else if (!cell_xfs && is_element(node, main_ns, "cellXfs")) {
      cell_xfs = &node;
    }
  }
  if (!cell_xfs) return formats;

  std::unordered_map<std::uint32_t, SharedNumberFormat> parsed;
  for (const XmlNode& xf : cell_xfs->children) {
    if (!is_element(xf, main_ns, "xf")) continue;
    std::uint32_t id = 0;
    // A missing or unreadable numFmtId falls back to id 0.
    if (const auto text = plain_attr(xf, "numFmtId")) id = read_u32_decimal(*text).value_or(0);
    auto it = parsed.find(id);
    // Each distinct id goes through numformat_lookup once: 1000 xfs with id 14 share one parsed
    // format.
    if (it == parsed.end()) it = parsed.emplace(id, numformat_lookup(id, custom)).first;
    // Kept in xf order, so a cell's s attribute indexes this list directly.
    formats.push_back(it->second);
  }
  return formats;
}

}  // namespace converter
