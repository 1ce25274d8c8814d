#include "formats/sheets/grid/sheet_cells.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "conversion_limits.h"

namespace converter {
namespace {

std::uint64_t pos_key(CellPos pos) { return static_cast<std::uint64_t>(pos.row) << 32 | pos.col; }

bool pos_less(const CellEntry& a, const CellEntry& b) { return pos_key(a.pos) < pos_key(b.pos); }

}  // namespace

void CellTextList::put(CellPos pos, CellText text) {
  if (!entries_.empty() && pos_key(pos) <= pos_key(entries_.back().pos)) {
    if (pos == entries_.back().pos) {
      entries_.back().text = std::move(text);  // a position stored twice in a row
      return;
    }
    ascending_ = false;
  }
  entries_.push_back(CellEntry{pos, std::move(text)});
}

const CellText* CellTextList::find(CellPos pos) const {
  if (ascending_) {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), CellEntry{pos, {}}, pos_less);
    return it != entries_.end() && it->pos == pos ? &it->text : nullptr;
  }
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->pos == pos) return &it->text;
  }
  return nullptr;
}

std::size_t CellTextList::size() const {
  if (ascending_) return entries_.size();
  std::vector<std::uint64_t> keys;
  keys.reserve(entries_.size());
  for (const CellEntry& e : entries_) keys.push_back(pos_key(e.pos));
  std::sort(keys.begin(), keys.end());
  return static_cast<std::size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

const CellText& CellTextList::at(CellPos pos) const {
  const CellText* text = find(pos);
  if (!text) throw std::out_of_range("no cell text at the position");
  return *text;
}

std::vector<CellEntry> CellTextList::take_sorted() {
  std::vector<CellEntry> out = std::move(entries_);
  entries_.clear();
  if (!ascending_) {
    // Stable, so that of the texts at one position the last stored is last.
    std::stable_sort(out.begin(), out.end(), pos_less);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (i + 1 < out.size() && out[i + 1].pos == out[i].pos) continue;
      if (kept != i) out[kept] = std::move(out[i]);
      ++kept;
    }
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(kept), out.end());
  }
  ascending_ = true;
  return out;
}


Result<void> check_cell_text_room(std::uint64_t bytes, std::uint64_t text_bytes) {
  if (bytes > max_workbook_cell_text_bytes - std::min(text_bytes, max_workbook_cell_text_bytes)) {
    return unexpected(ConvertError::resource_limit(
        limits::name::max_total_bytes,
        "workbook cell texts exceed " + std::to_string(max_workbook_cell_text_bytes) + " bytes"));
  }
  return {};
}

Result<void> sheet_put_cell(SheetCells& cells, std::uint32_t row, std::uint32_t col, std::string text,
                            std::uint64_t& text_bytes) {
  if (text.empty()) return {};
  TRY(check_cell_text_room(text.size(), text_bytes));
  text_bytes += text.size();
  cells.cell_texts.put(CellPos{row, col}, CellText{std::move(text), nullptr});
  return {};
}

Result<void> sheet_put_shared_cell(SheetCells& cells, std::uint32_t row, std::uint32_t col, const std::string& text,
                                   std::uint64_t& text_bytes) {
  if (text.empty()) return {};
  TRY(check_cell_text_room(text.size(), text_bytes));
  text_bytes += text.size();
  cells.cell_texts.put(CellPos{row, col}, CellText{{}, &text});
  return {};
}

}  // namespace converter
