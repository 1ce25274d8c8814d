#include "formats/sheets/xlsb/xlsb_sheet.h"

#include <algorithm>
#include <bit>

#include "formats/sheets/cells/render_number.h"
#include "formats/sheets/grid/store_cell.h"
#include "formats/sheets/xls/biff_records.h"
#include "formats/sheets/xlsb/biff12_records.h"
#include "model/inlines.h"

namespace converter {
namespace {

constexpr std::uint32_t max_row = 1048575;
constexpr std::uint32_t max_col = 16383;

double read_f64(ByteView b, std::size_t off) {
  const std::uint64_t bits = static_cast<std::uint64_t>(xlsb_u32(b, off + 4)) << 32 | xlsb_u32(b, off);
  return std::bit_cast<double>(bits);
}

bool is_cell_record(std::uint16_t type) { return (type >= 2 && type <= 11) || type == 62; }

// The payload length each cell record needs.
std::size_t needed_size(std::uint16_t type) {
  switch (type) {
    case 2: case 7: return 12;
    case 3: case 4: case 10: case 11: case 62: return 9;
    case 5: case 9: return 16;
    default: return 8;
  }
}

Result<void> cell_record(const XlsbCellContext& context, std::uint16_t type, ByteView p, CellPos pos,
                         SheetCells& cells) {
  if (p.size() < needed_size(type)) return unexpected(xlsb_truncated_payload());
  const std::uint32_t style = xlsb_u32(p, 4) & 0xFFFFFF;
  const NumberFormat* format = style < context.xf_formats->size() ? (*context.xf_formats)[style].get() : nullptr;
  std::uint64_t& bytes = *context.cell_text_bytes;
  const auto put = [&](std::string text) { return sheet_put_cell(cells, pos.row, pos.col, std::move(text), bytes); };
  switch (type) {
    case 2: return put(numformat_value(format, biff_rk_value(xlsb_u32(p, 8)), context.date1904));
    case 3:
    case 11:
      if (const auto text = sheet_error_text(p[8])) return put(std::string(*text));
      return {};
    case 4:
    case 10:
      if (p[8] > 1) return {};
      return put(p[8] ? "TRUE" : "FALSE");
    case 5:
    case 9: return put(numformat_value(format, read_f64(p, 8), context.date1904));
    case 6:
    case 8:
    case 62: {
      std::size_t cursor = type == 62 ? 9 : 8;
      TRY_ASSIGN(const std::string text, xlsb_read_wide_string(p, cursor));
      return store_string_cell(cells, pos, format, clean_text(text), bytes);
    }
    case 7: {
      const std::uint32_t index = xlsb_u32(p, 8);
      if (index >= context.shared_strings->size()) return {};
      return store_shared_string_cell(cells, pos, format, (*context.shared_strings)[index], bytes);
    }
    default: return {};
  }
}

}  // namespace

Result<void> xlsb_read_sheet(const XlsbCellContext& context, ByteView part, SheetCells& cells) {
  Biff12Reader reader{part};
  std::uint32_t row = 0;
  bool have_row = false;
  while (true) {
    TRY_ASSIGN(const auto record, xlsb_next_record(reader));
    if (!record) return {};
    const ByteView p = record->payload;
    const std::uint16_t type = record->record_type;
    if (type == 0) {  // BrtRowHdr
      if (p.size() < 4) return unexpected(xlsb_truncated_payload());
      const std::uint32_t rw = xlsb_u32(p, 0);
      if (rw > max_row) {
        have_row = false;
        continue;
      }
      if (p.size() < 12) return unexpected(xlsb_truncated_payload());
      row = rw;
      have_row = true;
      if (p[11] & 0x10) cells.hidden_rows.insert(rw);
    } else if (is_cell_record(type)) {
      if (p.size() < 8) return unexpected(xlsb_truncated_payload());
      const std::uint32_t col = xlsb_u32(p, 0);
      if (!have_row || col > max_col) continue;
      TRY(cell_record(context, type, p, CellPos{row, col}, cells));
    } else if (type == 60) {  // BrtColInfo
      if (p.size() < 18) return unexpected(xlsb_truncated_payload());
      const std::uint32_t first = xlsb_u32(p, 0);
      const std::uint32_t last = xlsb_u32(p, 4);
      if (first <= max_col && last >= first && (p[16] & 0x01)) {
        cells.hidden_columns.emplace_back(first, std::min(last, max_col));
      }
    } else if (type == 176) {  // BrtMergeCell
      if (p.size() < 16) return unexpected(xlsb_truncated_payload());
      const std::uint32_t r1 = xlsb_u32(p, 0), r2 = xlsb_u32(p, 4);
      const std::uint32_t c1 = xlsb_u32(p, 8), c2 = xlsb_u32(p, 12);
      const MergedRange range{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
      if (range.last_row > max_row || range.last_col > max_col) continue;
      if (range.first_row == range.last_row && range.first_col == range.last_col) continue;
      cells.merged_ranges.push_back(range);
    }
  }
}

}  // namespace converter
