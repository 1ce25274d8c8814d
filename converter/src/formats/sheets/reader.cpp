#include "formats/sheets/reader.h"

#include "containers/cfb/cfb_stream.h"
#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "formats/sheets/xls/read_xls.h"
#include "formats/sheets/xlsb/read_xlsb.h"
#include "formats/sheets/xlsx/read_xlsx.h"

namespace converter {
namespace {

constexpr std::string_view office_document_type =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// The workbook part named by the package relationships, else a fixed name.
std::optional<std::string> workbook_part(const Package& package, const Relationships& rels) {
  if (const Relationship* rel = relationship_by_type(rels, office_document_type)) {
    if (auto resolved = resolve_reference("", rel->target); resolved && !resolved->path.empty()) {
      return resolved->path;
    }
  }
  for (std::string_view name : {"xl/workbook.xml", "xl/workbook.bin"}) {
    if (has_entry(package, name)) return std::string(name);
  }
  return std::nullopt;
}

bool is_blank_byte(std::uint8_t b) { return b == 0x20 || b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D; }

}  // namespace

ConvertError unreadable_workbook_error() { return malformed_error_no_part("not a readable workbook container"); }

Result<Document> read_spreadsheet(ByteView bytes) {
  if (has_cfb_signature(bytes)) {
    // An encrypted XLSX is stored in a compound file; any other compound
    // file is read as an Excel 97-2003 workbook.
    if (auto err = ole_in_ooxml_error(bytes); err && err->kind() == ConvertError::Kind::Encrypted) {
      return unexpected(std::move(*err));
    }
    return read_xls(bytes);
  }

  auto opened = open_package(bytes);
  if (!opened) {
    if (opened.error().kind() == ConvertError::Kind::Malformed) return unexpected(unreadable_workbook_error());
    return unexpected(std::move(opened).error());
  }
  Package& package = *opened;
  TRY_ASSIGN(const Relationships rels, parse_relationships(package, "_rels/.rels"));
  const auto path = workbook_part(package, rels);
  if (!path) return unexpected(unreadable_workbook_error());

  TRY_ASSIGN(const auto part, read_entry(package, *path));
  if (!part) return unexpected(unreadable_workbook_error());

  // XML or binary, by the first byte after a UTF-8 mark and blanks.
  ByteView data(**part);
  if (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) data = data.subspan(3);
  if (data.empty()) return unexpected(unreadable_workbook_error());
  std::size_t i = 0;
  while (i < data.size() && is_blank_byte(data[i])) ++i;
  if (i < data.size() && (data[i] == '<' || data[i] == 0xFE || data[i] == 0xFF)) return read_xlsx(package, *path);
  return read_xlsb(package, *path);
}

}  // namespace converter
