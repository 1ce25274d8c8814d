#include "formats/sheets/xls/read_xls.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "containers/cfb/cfb_stream.h"
#include "formats/sheets/cells/format_codes.h"
#include "formats/sheets/grid/repeated_listings.h"
#include "formats/sheets/xls/biff_strings.h"
#include "formats/sheets/xls/xls_sheet.h"
#include "model/inlines.h"

namespace converter {
namespace {

constexpr std::uint16_t record_bof = 0x0809;
constexpr std::uint16_t record_eof = 0x000A;
constexpr std::size_t max_xf_entries = 65536;

struct XlsSheetEntry {
  std::string name;
  std::uint32_t offset = 0;
  bool visible = false;
};

struct Workbook {
  XlsGlobals globals;
  std::unique_ptr<kolvex::TextDecoder> decoder;
  CustomFormats custom_formats;
  std::vector<std::uint16_t> xf_ids;
  std::vector<XlsSheetEntry> sheets;
};

std::string_view code_page_encoding(std::uint16_t code_page) {
  switch (code_page) {
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    default: return "windows-1252";
  }
}

void use_encoding(Workbook& wb, std::string_view label) {
  const auto encoding = kolvex::encoding_for_label(label).value_or(kolvex::TextEncoding{"windows-1252"});
  if (wb.decoder && wb.decoder->encoding() == encoding) return;
  wb.decoder = std::make_unique<kolvex::TextDecoder>(encoding);
  wb.globals.decoder = wb.decoder.get();
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::vector<std::string> read_sst(const BiffSlices& slices) {
  std::vector<std::string> strings;
  auto cursor = biff_slices_from(slices, 0);
  if (!cursor || !cursor->move_to_data() || cursor->left_in_slice() < 4) return strings;
  cursor->advance(4);  // cstTotal
  const auto unique = cursor->read_u32();
  if (!unique) return strings;
  for (std::uint32_t i = 0; i < *unique; ++i) {
    auto text = biff_read_chars(*cursor, false, true);
    if (!text) break;
    strings.push_back(clean_text(*text));
  }
  return strings;
}

// The workbook globals, from the record after the first BOF.
Result<void> read_globals(Workbook& wb, ByteView stream, std::size_t offset, std::uint64_t& counter) {
  XlsGlobals& g = wb.globals;
  std::size_t depth = 1;
  std::size_t at = offset;
  while (true) {
    TRY_ASSIGN(const auto record, biff_next_record(stream, at, counter));
    if (!record) return {};
    at = record->next;
    const ByteView p = record->payload;
    if (record->record_type == record_bof) {
      ++depth;
      continue;
    }
    if (record->record_type == record_eof) {
      if (depth == 1) return {};
      --depth;
      continue;
    }
    if (depth >= 2) continue;
    switch (record->record_type) {
      case 0x002F:  // FILEPASS
        return unexpected(ConvertError::encrypted());
      case 0x0042:  // CODEPAGE
        if (p.size() >= 2) use_encoding(wb, code_page_encoding(biff_u16(p, 0)));
        break;
      case 0x0022:  // DATEMODE
        g.date1904 = p.size() >= 2 && biff_u16(p, 0) == 1;
        break;
      case 0x041E: {  // FORMAT
        if (p.size() < 2) break;
        const BiffSlices slices{p};
        auto cursor = biff_slices_from(slices, 2);
        if (!cursor) break;
        if (auto code = biff_read_xl_string(*cursor, *g.decoder, g.biff8, !g.biff8)) {
          wb.custom_formats[biff_u16(p, 0)] = std::move(*code);
        }
        break;
      }
      case 0x0085: {  // BOUNDSHEET
        if (p.size() < 6 || p[5] == 6) break;
        const BiffSlices slices{p};
        auto cursor = biff_slices_from(slices, 6);
        auto name = cursor ? biff_read_xl_string(*cursor, *g.decoder, g.biff8, true) : std::nullopt;
        if (!name) break;
        wb.sheets.push_back(XlsSheetEntry{clean_text(*name), biff_u32(p, 0), (p[4] & 3) == 0});
        break;
      }
      case 0x00E0:  // XF
        if (p.size() >= 4 && wb.xf_ids.size() < max_xf_entries) wb.xf_ids.push_back(biff_u16(p, 2));
        break;
      case 0x00FC: {  // SST
        if (!g.biff8) break;
        TRY_ASSIGN(const auto gathered, biff_gather_continues(stream, p, at, counter));
        at = gathered.next;
        g.shared_strings = read_sst(gathered.slices);
        break;
      }
      default:
        break;
    }
  }
}

void resolve_cell_formats(Workbook& wb) {
  std::unordered_map<std::uint32_t, SharedNumberFormat> parsed;
  wb.globals.xf_formats.reserve(wb.xf_ids.size());
  for (const std::uint16_t id : wb.xf_ids) {
    auto it = parsed.find(id);
    if (it == parsed.end()) it = parsed.emplace(id, numformat_lookup(id, wb.custom_formats)).first;
    wb.globals.xf_formats.push_back(it->second);
  }
}

// The first stream named Workbook or Book, depth first.
std::optional<std::string> workbook_stream_path(const CompoundFile& file) {
  for (const auto& stream : file.streams()) {
    if (ascii_iequals(stream.entry->name, "Workbook") || ascii_iequals(stream.entry->name, "Book")) {
      return stream.path;
    }
  }
  return std::nullopt;
}

bool is_worksheet_bof(ByteView stream, std::uint32_t offset) {
  if (offset > stream.size() || stream.size() - offset < 4) return false;
  const std::size_t size = biff_u16(stream, offset + 2);
  if (stream.size() - offset - 4 < size) return false;
  return biff_u16(stream, offset) == record_bof && size >= 4 && biff_u16(stream, offset + 6) == 0x0010;
}

}  // namespace

Result<Document> read_xls(ByteView bytes) {
  TRY_ASSIGN(const CompoundFile file, open_ole2_file(bytes));
  const auto path = workbook_stream_path(file);
  if (!path) return unexpected(ConvertError::missing_part("Workbook"));
  TRY_ASSIGN(const std::vector<std::uint8_t> data, read_cfb_stream(file, *path));
  const ByteView stream(data);

  if (stream.size() < 4 || std::size_t{biff_u16(stream, 2)} + 4 > stream.size()) {
    return unexpected(malformed_error_no_part("empty workbook stream"));
  }
  if (biff_u16(stream, 0) != record_bof) {
    return unexpected(malformed_error_no_part("workbook stream does not start with a BOF record"));
  }
  Workbook wb;
  wb.globals.biff8 = biff_u16(stream, 2) >= 2 && biff_u16(stream, 4) == 0x0600;
  use_encoding(wb, "windows-1252");
  std::uint64_t counter = 0;
  TRY(read_globals(wb, stream, 4 + std::size_t{biff_u16(stream, 2)}, counter));
  resolve_cell_formats(wb);

  std::size_t visible = 0;
  for (const XlsSheetEntry& entry : wb.sheets) visible += entry.visible ? 1 : 0;

  // One substream may be named by many sheet records: their grid positions
  // and text are charged once its first table is made.
  RepeatedListings<std::uint32_t> listings;
  for (const XlsSheetEntry& entry : wb.sheets) {
    if (entry.visible) listings.count(entry.offset);
  }

  Document doc;
  std::uint64_t grid_slots = 0;
  std::size_t unreadable = 0;
  for (const XlsSheetEntry& entry : wb.sheets) {
    if (!entry.visible) continue;
    if (!is_worksheet_bof(stream, entry.offset)) {
      ++unreadable;
      continue;
    }
    SheetCells cells;
    listings.reading(entry.offset, wb.globals.cell_text_bytes);
    TRY(xls_read_sheet(wb.globals, stream, entry.offset + 4 + std::size_t{biff_u16(stream, entry.offset + 2)},
                       counter, cells));
    TRY_ASSIGN(auto table, listings.table(entry.offset, std::move(cells), grid_slots, wb.globals.cell_text_bytes));
    if (!table) continue;
    append_sheet_table(doc, entry.name, std::move(*table), visible >= 2);
  }
  if (visible >= 1 && unreadable == visible) {
    return unexpected(malformed_error_no_part("no sheet in the workbook could be read"));
  }
  return doc;
}

}  // namespace converter
