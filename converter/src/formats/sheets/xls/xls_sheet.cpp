#include "formats/sheets/xls/xls_sheet.h"

#include <algorithm>
#include <string>

#include "conversion_limits.h"
#include "formats/sheets/cells/render_number.h"
#include "formats/sheets/grid/store_cell.h"
#include "formats/sheets/xls/biff_strings.h"
#include "model/inlines.h"

namespace converter {
namespace {

constexpr std::uint32_t biff_columns = 256;

struct FormulaString {
  CellPos pos;
  std::uint16_t xf = 0;
};

class SheetReader {
 public:
  SheetReader(XlsGlobals& globals, ByteView stream, std::uint64_t& counter, SheetCells& cells)
      : g_(globals), stream_(stream), counter_(counter), cells_(cells) {}

  Result<void> run(std::size_t offset);

 private:
  const NumberFormat* format_of(std::uint16_t xf) const {
    return xf < g_.xf_formats.size() ? g_.xf_formats[xf].get() : nullptr;
  }
  Result<void> put_number(CellPos pos, std::uint16_t xf, double value) {
    return sheet_put_cell(cells_, pos.row, pos.col, numformat_value(format_of(xf), value, g_.date1904),
                          g_.cell_text_bytes);
  }
  Result<void> put_plain(CellPos pos, std::optional<std::string_view> text) {
    if (!text) return {};
    return sheet_put_cell(cells_, pos.row, pos.col, std::string(*text), g_.cell_text_bytes);
  }
  Result<void> put_string(CellPos pos, std::uint16_t xf, const BiffSlices& slices, std::size_t start) {
    auto cursor = biff_slices_from(slices, start);
    if (!cursor) return {};
    const auto text = biff_read_xl_string(*cursor, *g_.decoder, g_.biff8, false);
    if (!text) return {};
    return store_string_cell(cells_, pos, format_of(xf), clean_text(*text), g_.cell_text_bytes);
  }

  Result<void> cell_record(const BiffRecord& record);
  void merged_cells(ByteView p);
  void drawing(const BiffSlices& slices);
  void object(ByteView p);
  Result<void> text_object(const BiffSlices& slices);
  Result<void> charge(std::size_t bytes);

  XlsGlobals& g_;
  ByteView stream_;
  std::uint64_t& counter_;
  SheetCells& cells_;
  std::optional<FormulaString> pending_formula_;
  std::optional<DrawingAnchor> anchor_;
  std::optional<CellPos> pending_label_;
};

CellPos cell_pos(ByteView p) { return CellPos{biff_u16(p, 0), biff_u16(p, 2)}; }

Result<void> SheetReader::cell_record(const BiffRecord& record) {
  const ByteView p = record.payload;
  switch (record.record_type) {
    case 0x0203:  // NUMBER
      if (p.size() >= 14 && biff_u16(p, 2) < biff_columns) return put_number(cell_pos(p), biff_u16(p, 4), biff_f64(p, 6));
      return {};
    case 0x027E:  // RK
      if (p.size() >= 10 && biff_u16(p, 2) < biff_columns) {
        return put_number(cell_pos(p), biff_u16(p, 4), biff_rk_value(biff_u32(p, 6)));
      }
      return {};
    case 0x00BD: {  // MULRK
      if (p.size() < 6) return {};
      const std::uint32_t row = biff_u16(p, 0);
      const std::uint32_t first = biff_u16(p, 2);
      const std::size_t entries = (p.size() - 6) / 6;
      for (std::size_t i = 0; i < entries; ++i) {
        const std::uint32_t col = first + static_cast<std::uint32_t>(i);
        if (col >= biff_columns) break;
        TRY(put_number(CellPos{row, col}, biff_u16(p, 4 + 6 * i), biff_rk_value(biff_u32(p, 6 + 6 * i))));
      }
      return {};
    }
    case 0x00FD: {  // LABELSST
      if (p.size() < 10 || biff_u16(p, 2) >= biff_columns) return {};
      const std::uint32_t index = biff_u32(p, 6);
      if (index >= g_.shared_strings.size()) return {};
      return store_shared_string_cell(cells_, cell_pos(p), format_of(biff_u16(p, 4)), g_.shared_strings[index],
                                      g_.cell_text_bytes);
    }
    case 0x0205:  // BOOLERR
      if (p.size() < 8 || biff_u16(p, 2) >= biff_columns) return {};
      if (p[7] == 0) return put_plain(cell_pos(p), p[6] == 0 ? "FALSE" : "TRUE");
      if (p[7] == 1) return put_plain(cell_pos(p), sheet_error_text(p[6]));
      return {};
    case 0x0006: {  // FORMULA: its cached result
      if (p.size() < 14 || biff_u16(p, 2) >= biff_columns) return {};
      if (!(p[12] == 0xFF && p[13] == 0xFF)) return put_number(cell_pos(p), biff_u16(p, 4), biff_f64(p, 6));
      switch (p[6]) {
        case 0: pending_formula_ = FormulaString{cell_pos(p), biff_u16(p, 4)}; return {};
        case 1: return put_plain(cell_pos(p), p[8] == 0 ? "FALSE" : "TRUE");
        case 2: return put_plain(cell_pos(p), sheet_error_text(p[8]));
        default: return {};
      }
    }
    case 0x0208:  // ROW
      if (p.size() >= 13 && (p[12] & 0x20)) cells_.hidden_rows.insert(biff_u16(p, 0));
      return {};
    case 0x007D: {  // COLINFO
      if (p.size() < 10) return {};
      const std::uint32_t first = biff_u16(p, 0);
      const std::uint32_t last = biff_u16(p, 2);
      if (first <= last && (p[8] & 0x01) && first < biff_columns) {
        cells_.hidden_columns.emplace_back(first, std::min(last, biff_columns - 1));
      }
      return {};
    }
    case 0x00E5:  // MERGEDCELLS
      merged_cells(p);
      return {};
    case 0x005D:  // OBJ
      if (g_.biff8) object(p);
      return {};
    default:
      return {};
  }
}

void SheetReader::merged_cells(ByteView p) {
  const std::size_t declared = p.size() >= 2 ? biff_u16(p, 0) : 0;
  const std::size_t count = std::min(declared, p.size() >= 2 ? (p.size() - 2) / 8 : 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 2 + 8 * i;
    const std::uint32_t r1 = biff_u16(p, at), r2 = biff_u16(p, at + 2);
    const std::uint32_t c1 = biff_u16(p, at + 4), c2 = biff_u16(p, at + 6);
    const std::uint32_t first_col = std::min(c1, c2);
    if (first_col >= biff_columns) continue;
    if (r1 == r2 && c1 == c2) continue;
    cells_.merged_ranges.push_back(
        MergedRange{std::min(r1, r2), first_col, std::max(r1, r2), std::min(std::max(c1, c2), biff_columns - 1)});
  }
}

void SheetReader::drawing(const BiffSlices& slices) {
  if (slices.size() == 1) {
    anchor_ = xls_drawing_anchor(slices[0]);
  } else {
    const std::vector<std::uint8_t> joined = xls_join_slices(slices);  // lives only while scanned
    anchor_ = xls_drawing_anchor(joined);
  }
  pending_label_.reset();
}

void SheetReader::object(ByteView p) {
  pending_label_.reset();
  const CheckboxState state = xls_checkbox_state(p);
  if (state == CheckboxState::NotCheckbox) return;
  const auto anchor = anchor_;
  anchor_.reset();
  if (!anchor || anchor->hidden || anchor->col >= biff_columns) return;
  const CellPos pos{anchor->row, anchor->col};
  cells_.checkboxes[pos].push_back(SheetCheckbox{"", state == CheckboxState::Checked});
  pending_label_ = pos;
}

Result<void> SheetReader::text_object(const BiffSlices& slices) {
  const auto pending = pending_label_;
  pending_label_.reset();
  if (!pending) return {};
  const auto text = biff_decode_string(slices);
  if (!text) return {};
  const auto it = cells_.checkboxes.find(*pending);
  if (it == cells_.checkboxes.end() || it->second.empty()) return {};
  // A label is stored text like a cell's, and a sheet read again stores it again.
  std::string label = clean_text(*text);
  TRY(check_cell_text_room(label.size(), g_.cell_text_bytes));
  g_.cell_text_bytes += label.size();
  it->second.back().label = std::move(label);
  return {};
}

Result<void> SheetReader::charge(std::size_t bytes) {
  g_.sheet_bytes += bytes;
  if (g_.sheet_bytes > max_workbook_sheet_bytes) {
    return unexpected(ConvertError::resource_limit(limits::name::max_read_bytes,
                                                   "sheets read again exceed the record bytes one workbook may walk"));
  }
  return {};
}

Result<void> SheetReader::run(std::size_t offset) {
  std::size_t depth = 1;
  std::size_t at = offset;
  while (true) {
    TRY_ASSIGN(const auto record, biff_next_record(stream_, at, counter_));
    if (!record) return {};
    TRY(charge(record->next - at));
    at = record->next;
    const std::uint16_t type = record->record_type;
    if (type == 0x0809) {
      ++depth;
      continue;
    }
    if (type == 0x000A) {
      if (depth == 1) return {};
      --depth;
      continue;
    }
    if (depth >= 2) continue;

    switch (type) {
      case 0x0204:    // LABEL
      case 0x00D6: {  // RSTRING
        TRY_ASSIGN(const auto gathered, biff_gather_continues(stream_, record->payload, at, counter_));
        TRY(charge(gathered.next - at));
        at = gathered.next;
        const ByteView p = record->payload;
        if (p.size() >= 6 && biff_u16(p, 2) < biff_columns) TRY(put_string(cell_pos(p), biff_u16(p, 4), gathered.slices, 6));
        break;
      }
      case 0x0207: {  // STRING: the result of the last string formula
        TRY_ASSIGN(const auto gathered, biff_gather_continues(stream_, record->payload, at, counter_));
        TRY(charge(gathered.next - at));
        at = gathered.next;
        if (pending_formula_) TRY(put_string(pending_formula_->pos, pending_formula_->xf, gathered.slices, 0));
        pending_formula_.reset();
        break;
      }
      case 0x00EC: {  // MSODRAWING
        if (!g_.biff8) break;
        TRY_ASSIGN(const auto gathered, biff_gather_continues(stream_, record->payload, at, counter_));
        TRY(charge(gathered.next - at));
        at = gathered.next;
        drawing(gathered.slices);
        break;
      }
      case 0x01B6: {  // TXO
        TRY_ASSIGN(const auto gathered, biff_gather_continues(stream_, record->payload, at, counter_));
        TRY(charge(gathered.next - at));
        at = gathered.next;
        TRY(text_object(gathered.slices));
        break;
      }
      default:
        TRY(cell_record(*record));
    }
  }
}

}  // namespace

Result<void> xls_read_sheet(XlsGlobals& globals, ByteView stream, std::size_t offset, std::uint64_t& counter,
                            SheetCells& cells) {
  return SheetReader(globals, stream, counter, cells).run(offset);
}

std::optional<DrawingAnchor> xls_drawing_anchor(ByteView bytes) {
  std::optional<DrawingAnchor> anchor;
  bool hidden = false;
  std::size_t at = 0;
  // Containers are entered in place: their children follow their header, so
  // one forward walk sees every record without a stack.
  while (bytes.size() - at >= 8) {
    const std::uint16_t ver_inst = biff_u16(bytes, at);
    const std::uint16_t type = biff_u16(bytes, at + 2);
    const std::uint32_t length = biff_u32(bytes, at + 4);
    const std::size_t data = at + 8;
    if (length > bytes.size() - data) break;
    if ((ver_inst & 0x0F) == 0x0F) {
      if (type == 0xF004) {
        anchor.reset();
        hidden = false;
      }
      at = data;
      continue;
    }
    if (type == 0xF00B) {
      const std::size_t count = ver_inst >> 4;
      for (std::size_t i = 0; i < count && 6 * (i + 1) <= length; ++i) {
        const std::uint16_t id = biff_u16(bytes, data + 6 * i) & 0x3FFF;
        const std::uint32_t value = biff_u32(bytes, data + 6 * i + 2);
        if (id == 0x03BF && (value & (1u << 17))) hidden = (value & 0x02) != 0;
      }
    } else if (type == 0xF010 && length >= 8) {
      anchor = DrawingAnchor{biff_u16(bytes, data + 6), biff_u16(bytes, data + 2), false};
    }
    at = data + length;
  }
  if (anchor) anchor->hidden = hidden;
  return anchor;
}

CheckboxState xls_checkbox_state(ByteView p) {
  bool is_checkbox = false;
  std::optional<std::uint16_t> checked;
  std::size_t at = 0;
  while (p.size() - at >= 4) {
    const std::uint16_t ft = biff_u16(p, at);
    const std::uint16_t cb = biff_u16(p, at + 2);
    if (ft == 0) break;
    const std::size_t data = at + 4;
    if (cb > p.size() - data) return CheckboxState::NotCheckbox;
    if (ft == 0x15 && cb >= 2) is_checkbox = biff_u16(p, data) == 0x000B;
    if (ft == 0x12 && cb >= 2) checked = biff_u16(p, data);
    at = data + cb;
  }
  if (!is_checkbox || !checked) return CheckboxState::NotCheckbox;
  if (*checked == 1) return CheckboxState::Checked;
  if (*checked == 0) return CheckboxState::Unchecked;
  return CheckboxState::NotCheckbox;
}

std::vector<std::uint8_t> xls_join_slices(const BiffSlices& slices) {
  std::size_t total = 0;
  for (const ByteView s : slices) total += s.size();
  std::vector<std::uint8_t> out;
  out.reserve(total);
  for (const ByteView s : slices) out.insert(out.end(), s.begin(), s.end());
  return out;
}

}  // namespace converter
