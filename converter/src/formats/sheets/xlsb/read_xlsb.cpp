#include "formats/sheets/xlsb/read_xlsb.h"

#include <vector>

#include "conversion_limits.h"
#include "containers/package/relationships.h"
#include "formats/sheets/grid/repeated_listings.h"
#include "formats/sheets/xlsb/biff12_records.h"
#include "formats/sheets/xlsb/xlsb_parts.h"
#include "formats/sheets/xlsb/xlsb_sheet.h"
#include "formats/sheets/xlsx/read_xlsx.h"
#include "formats/sheets/xlsx/part_parse_budget.h"
#include "formats/sheets/xlsx/vml_checkboxes.h"
#include "formats/sheets/xlsx/workbook_parts.h"
#include "model/inlines.h"

namespace converter {
namespace {

constexpr std::string_view shared_strings_type =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr std::string_view styles_type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

struct BundleSheet {
  std::string name;
  std::string rel_id;
};

struct SheetEntry {
  std::string name;
  std::string part;
};

struct WorkbookRecords {
  bool date1904 = false;
  std::vector<BundleSheet> sheets;
};

Result<WorkbookRecords> read_workbook_records(ByteView part) {
  WorkbookRecords out;
  Biff12Reader reader{part};
  while (true) {
    TRY_ASSIGN(const auto record, xlsb_next_record(reader));
    if (!record) return out;
    const ByteView p = record->payload;
    if (record->record_type == 153) {  // BrtWbProp
      if (p.size() < 4) return unexpected(xlsb_truncated_payload());
      out.date1904 = (p[0] & 0x01) != 0;
    } else if (record->record_type == 156) {  // BrtBundleSh
      if (p.size() < 8) return unexpected(xlsb_truncated_payload());
      const std::uint32_t state = xlsb_u32(p, 0);
      std::optional<std::string> rel_id;
      std::size_t cursor = 8;
      if (p.size() >= 12 && xlsb_u32(p, 8) == 0xFFFFFFFF) {
        cursor = 12;
      } else {
        TRY_ASSIGN(auto id, xlsb_read_wide_string(p, cursor));
        rel_id = std::move(id);
      }
      TRY_ASSIGN(const std::string name, xlsb_read_wide_string(p, cursor));
      if (state == 1 || state == 2 || !rel_id) continue;
      out.sheets.push_back(BundleSheet{clean_text(name), std::move(*rel_id)});
    }
  }
}

bool is_resource_limit(const ConvertError& e) { return e.kind() == ConvertError::Kind::ResourceLimit; }

}  // namespace

Result<Document> read_xlsb(Package& package, const std::string& workbook_part) {
  TRY_ASSIGN(const auto workbook, read_entry(package, workbook_part));
  if (!workbook) return unexpected(ConvertError::missing_part(workbook_part));
  TRY_ASSIGN(const WorkbookRecords records, read_workbook_records(ByteView(**workbook)));
  TRY_ASSIGN(const Relationships rels, parse_relationships(package, relationships_part_path(workbook_part)));

  std::vector<std::string> shared_strings;
  {
    auto part = read_entry(package, workbook_related_part(rels, workbook_part, shared_strings_type,
                                                          "sharedStrings.bin"));
    if (!part && is_resource_limit(part.error())) return unexpected(std::move(part).error());
    if (part && *part) {
      auto strings = xlsb_read_shared_strings(ByteView(***part));
      if (strings) {
        shared_strings = std::move(*strings);
      } else if (is_resource_limit(strings.error())) {
        return unexpected(std::move(strings).error());
      }
    }
  }
  std::vector<SharedNumberFormat> xf_formats;
  {
    TRY_ASSIGN(const auto part,
               read_optional_entry(package, workbook_related_part(rels, workbook_part, styles_type, "styles.bin")));
    if (part) {
      auto formats = xlsb_read_styles(ByteView(**part));
      if (formats) {
        xf_formats = std::move(*formats);
      } else if (is_resource_limit(formats.error())) {
        return unexpected(std::move(formats).error());
      }
    }
  }

  std::vector<SheetEntry> sheets;
  for (const BundleSheet& bundle : records.sheets) {
    const auto rel = rels.find(bundle.rel_id);
    if (rel == rels.end() || rel->second.external) continue;
    auto resolved = resolve_reference(workbook_part, rel->second.target);
    if (!resolved) continue;
    sheets.push_back(SheetEntry{bundle.name, std::move(resolved->path)});
  }

  std::uint64_t cell_text_bytes = 0;
  std::uint64_t grid_slots = 0;
  const XlsbCellContext context{records.date1904, &shared_strings, &xf_formats, &cell_text_bytes};

  // Every parse of a sheet part, its relationships and their drawings is
  // charged, repeats included: a sheet list may name one large part many
  // times, and the package keeps the sheet's bytes after the first read.
  PartParseBudget parse_budget(package);

  // The listed sheets are all charged before the first is parsed, so a part
  // listed past the budget is refused at once; the grid positions and text
  // of a part's listings are charged once its first table is made.
  RepeatedListings<std::string> listings;
  for (const SheetEntry& entry : sheets) {
    TRY(parse_budget.charge_listing(entry.part));
    listings.count(entry.part);
  }

  Document doc;
  std::size_t unreadable = 0;
  for (const SheetEntry& entry : sheets) {
    TRY_ASSIGN(auto part, read_optional_entry(package, entry.part));
    // The first read shows what the part really holds: every listing
    // charged above at a smaller declared size pays the rest now.
    TRY(parse_budget.settle(entry.part));
    if (!part) {
      ++unreadable;
      continue;
    }
    SheetCells cells;
    listings.reading(entry.part, cell_text_bytes);
    if (auto read = xlsb_read_sheet(context, ByteView(**part), cells); !read) {
      if (is_resource_limit(read.error())) return unexpected(std::move(read).error());
      ++unreadable;
      continue;
    }
    part.reset();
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
