#include "formats/sheets/xlsx/read_xlsx.h"

#include <string_view>
#include <vector>

#include "base/text/white_space.h"
#include "conversion_limits.h"
#include "containers/package/relationships.h"
#include "formats/sheets/grid/repeated_listings.h"
#include "formats/sheets/xlsx/part_parse_budget.h"
#include "formats/sheets/xlsx/vml_checkboxes.h"
#include "formats/sheets/xlsx/workbook_parts.h"
#include "formats/sheets/xlsx/worksheet.h"
#include "formats/sheets/xlsx/xml_names.h"
#include "model/inlines.h"

namespace converter {
namespace {

using xlsx::is_element;
using xlsx::main_ns;
using xlsx::plain_attr;

constexpr std::string_view shared_strings_type =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr std::string_view styles_type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

struct SheetEntry {
  std::string name;
  std::string part;
};

const XmlNode* top_element(const XmlNode& root, std::string_view name) {
  for (const XmlNode& node : root.children) {
    if (node.is_element()) return is_element(node, main_ns, name) ? &node : nullptr;
  }
  return nullptr;
}

bool workbook_uses_1904(const XmlNode& root) {
  const XmlNode* pr = xml_find_descendant(root.children, main_ns, "workbookPr");
  if (!pr) return false;
  const auto value = plain_attr(*pr, "date1904");
  if (!value) return false;
  const std::string_view v = trim_white_space(*value);
  return v == "true" || v == "1";
}

std::vector<SheetEntry> sheet_list(const XmlNode& root, const Relationships& rels, std::string_view workbook_part) {
  std::vector<SheetEntry> entries;
  const XmlNode* sheets = xml_find_descendant(root.children, main_ns, "sheets");
  if (!sheets) return entries;
  for (const XmlNode& sheet : sheets->children) {
    if (!is_element(sheet, main_ns, "sheet")) continue;
    if (const auto state = plain_attr(sheet, "state"); state && (*state == "hidden" || *state == "veryHidden")) {
      continue;
    }
    // Only the id in the relationships namespace names the part.
    const XmlAttribute* id_attr = nullptr;
    for (const XmlAttribute& a : sheet.attributes) {
      if (a.name == "id" && a.ns && *a.ns == ns::office_relationships) {
        id_attr = &a;
        break;
      }
    }
    if (!id_attr) continue;
    const auto rel = rels.find(id_attr->value);
    if (rel == rels.end() || rel->second.external) continue;
    auto resolved = resolve_reference(workbook_part, rel->second.target);
    if (!resolved) continue;
    entries.push_back(SheetEntry{clean_text(plain_attr(sheet, "name").value_or("")), std::move(resolved->path)});
  }
  return entries;
}

}  // namespace

Result<Document> read_xlsx(Package& package, const std::string& workbook_part) {
  TRY_ASSIGN(const XmlNode root, read_required_xml_part(package, workbook_part));
  if (!top_element(root, "workbook")) return unexpected(malformed_error_no_part("main part is not a workbook"));

  TRY_ASSIGN(const Relationships rels, parse_relationships(package, relationships_part_path(workbook_part)));
  const bool date1904 = workbook_uses_1904(root);
  TRY_ASSIGN(const auto shared_strings,
             xlsx_read_shared_strings(
                 package, workbook_related_part(rels, workbook_part, shared_strings_type, "sharedStrings.xml")));
  TRY_ASSIGN(const auto xf_formats,
             xlsx_parse_styles(package, workbook_related_part(rels, workbook_part, styles_type, "styles.xml")));
  const std::vector<SheetEntry> sheets = sheet_list(root, rels, workbook_part);

  std::uint64_t cell_text_bytes = 0;
  std::uint64_t grid_slots = 0;
  const XlsxCellContext context{date1904, &shared_strings, &xf_formats, &cell_text_bytes};

  // Every sheet part, its relationships and their drawings are charged at
  // each parse, repeats included, before they are read; the package checks
  // a part's own limits on the read.
  PartParseBudget parse_budget(package);

  // Every listed sheet part is charged before any is parsed: a part listed
  // past the budget then costs nothing to refuse, and the counter ends where
  // charging each one before its parse would have taken it. The grid
  // positions and text of a part's listings are charged once its first
  // table is made.
  RepeatedListings<std::string> listings;
  for (const SheetEntry& entry : sheets) {
    TRY(parse_budget.charge_listing(entry.part));
    listings.count(entry.part);
  }

  Document doc;
  std::size_t unreadable = 0;
  for (const SheetEntry& entry : sheets) {
    listings.reading(entry.part, cell_text_bytes);
    TRY_ASSIGN(auto read, xlsx_read_worksheet_part(context, package, entry.part));
    // The first read shows what the part really holds: every listing
    // charged above at a smaller declared size pays the rest now.
    TRY(parse_budget.settle(entry.part));
    if (!read) {
      ++unreadable;
      continue;
    }
    SheetCells cells = std::move(*read);
    TRY_ASSIGN(auto boxes, vml_checkboxes(package, parse_budget, entry.part));
    cells.checkboxes = std::move(boxes);
    TRY_ASSIGN(auto table, listings.table(entry.part, std::move(cells), grid_slots, cell_text_bytes));
    if (!table) continue;
    append_sheet_table(doc, entry.name, std::move(*table), sheets.size() >= 2);
  }
  if (!sheets.empty() && unreadable == sheets.size()) {
    return unexpected(malformed_error_no_part("no sheet in the workbook could be read"));
  }
  return doc;
}

}  // namespace converter
