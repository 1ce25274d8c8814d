#pragma once
// Builds small XLSX packages in memory for tests, fuzz seeds and
// benchmarks: a workbook part listing sheets, optional shared strings and
// styles, and any further parts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

inline constexpr std::string_view spreadsheetml_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view office_rels_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct XlsxSheetLayout {
  std::string name;
  std::string part_xml;  // the whole worksheet part (see worksheet_part)
  std::string state;     // the sheet's state attribute, none when empty
  std::string rels;      // Relationship elements of the sheet part, none when empty
};

struct XlsxLayout {
  std::vector<XlsxSheetLayout> sheets;        // xl/worksheets/sheet1.xml …, rId1 …
  std::optional<std::string> shared_strings;  // the whole part
  std::optional<std::string> styles;          // the whole part
  std::string workbook_pr;                // attributes of workbookPr, none when empty
  std::string workbook_extra_rels;        // further Relationship elements of the workbook
  std::vector<std::pair<std::string, std::string>> parts;  // further entries
  std::string main_ns = std::string(spreadsheetml_ns);    // of the workbook part
  std::string rels_ns = std::string(office_rels_ns);      // of the sheets' r:id
  bool deflate = true;
};

std::vector<std::uint8_t> build_xlsx(const XlsxLayout& layout);

// A worksheet part with that sheetData content and the further children
// (cols before, mergeCells after, as given).
std::string worksheet_part(std::string_view sheet_data, std::string_view before = {}, std::string_view after = {},
                           std::string_view ns = spreadsheetml_ns);

// An sst part with one plain si per text.
std::string shared_strings_part(const std::vector<std::string>& texts);

// A styles part: numFmt elements (id, code) and one cellXfs xf per id.
std::string styles_part(const std::vector<std::pair<std::uint32_t, std::string>>& formats,
                        const std::vector<std::uint32_t>& xf_ids);

// Text with &, <, > and quotes escaped.
std::string xml_escape(std::string_view text);

}  // namespace test_support
