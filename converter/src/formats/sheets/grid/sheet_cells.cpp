/*
 * Keeps cell texts in fixed-size runs and notes whether they arrived in ascending position order,
 * so lookups can binary search or, otherwise, scan newest first. sort_by_position reorders the
 * list and keeps one entry per position so entries can be addressed by index. release_below then
 * frees the runs already consumed. The put functions charge each text against a workbook-wide byte
 * total before storing it.
 */
#include "formats/sheets/grid/sheet_cells.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "conversion_limits.h"

namespace converter {
namespace {

// Row in the high 32 bits, so key order is row then column.
std::uint64_t pos_key(CellPos pos) { return static_cast<std::uint64_t>(pos.row) << 32 | pos.col; }

bool pos_less(const CellEntry& a, const CellEntry& b) { return pos_key(a.pos) < pos_key(b.pos); }

}  // namespace

void CellTextList::put(CellPos pos, CellText text) {
  if (count_ != 0) {
    CellEntry& last = runs_.back().back();
    if (pos == last.pos) {
      // Only a repeat of the last position is replaced in place; an earlier position repeated
      // later is appended and clears ascending_.
      last.text = std::move(text);  // a position stored twice in a row
      return;
    }
    if (pos_key(pos) < pos_key(last.pos)) ascending_ = false;
  }
  // A full run starts a new one; reserving run_entries keeps each run to one allocation.
  if (runs_.empty() || runs_.back().size() == run_entries) {
    runs_.emplace_back();
    runs_.back().reserve(run_entries);
  }
  runs_.back().push_back(CellEntry{pos, std::move(text)});
  ++count_;
}

const CellEntry* CellTextList::find(CellPos pos) const {
  if (ascending_) {
    // Since order holds across runs, the first run whose last key is not below the sought key is
    // the only one that can hold it.
    const auto run = std::lower_bound(runs_.begin(), runs_.end(), pos_key(pos),
                                      [](const auto& r, std::uint64_t key) { return pos_key(r.back().pos) < key; });
    if (run == runs_.end()) return nullptr;
    const auto it = std::lower_bound(run->begin(), run->end(), CellEntry{pos, {}}, pos_less);
    return it != run->end() && it->pos == pos ? &*it : nullptr;
  }
  // Newest first, so a repeated position yields its last stored text.
  for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {
    for (auto it = run->rbegin(); it != run->rend(); ++it) {
      if (it->pos == pos) return &*it;
    }
  }
  return nullptr;
}

CellEntry* CellTextList::find_entry(CellPos pos) { return const_cast<CellEntry*>(find(pos)); }

std::size_t CellTextList::size() const {
  if (ascending_) return count_;
  // Unordered lists may hold repeats, so distinct keys are counted after sorting.
  std::vector<std::uint64_t> keys;
  keys.reserve(count_);
  for (const auto& run : runs_) {
    for (const CellEntry& e : run) keys.push_back(pos_key(e.pos));
  }
  std::sort(keys.begin(), keys.end());
  return static_cast<std::size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

const CellText& CellTextList::at(CellPos pos) const {
  const CellEntry* entry = find(pos);
  if (!entry) throw std::out_of_range("no cell text at the position");
  return entry->text;
}

void CellTextList::sort_by_position() {
  if (ascending_) return;
  std::vector<CellEntry> all;
  all.reserve(count_);
  for (auto& run : runs_) {
    for (CellEntry& e : run) all.push_back(std::move(e));
    // Freeing each run as it is drained keeps memory near one copy of the entries.
    std::vector<CellEntry>().swap(run);
  }
  runs_.clear();
  count_ = 0;
  // Stable, so that of the texts at one position the last stored is last.
  std::stable_sort(all.begin(), all.end(), pos_less);
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Of equal positions only the last, which is the latest stored, is kept.
    if (i + 1 < all.size() && all[i + 1].pos == all[i].pos) continue;
    put(all[i].pos, std::move(all[i].text));
  }
  // put only ever clears ascending_, so it is set back here.
  ascending_ = true;
}

void CellTextList::release_below(std::size_t end) {
  // Frees only runs wholly below end: end 2500 frees runs 0 and 1 (entries 0 to 2047); released_
  // lets later calls resume.
  for (; released_ < end / run_entries && released_ < runs_.size(); ++released_) {
    std::vector<CellEntry>().swap(runs_[released_]);
  }
}

Result<void> check_cell_text_room(std::uint64_t bytes, std::uint64_t text_bytes) {
  // Room is the limit less the total, clamped so a total already past the limit leaves zero room
  // rather than wrapping.
  if (bytes > max_workbook_cell_text_bytes - std::min(text_bytes, max_workbook_cell_text_bytes)) {
    return unexpected(ConvertError::resource_limit(
        limits::name::max_total_bytes,
        "workbook cell texts exceed " + std::to_string(max_workbook_cell_text_bytes) + " bytes"));
  }
  return {};
}

Result<void> sheet_put_cell(SheetCells& cells, std::uint32_t row, std::uint32_t col, std::string text,
                            std::uint64_t& text_bytes) {
  // Empty texts are never stored or charged.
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
  // Stores only a pointer, yet the full size is charged at every cell.
  cells.cell_texts.put(CellPos{row, col}, CellText{{}, &text});
  return {};
}

}  // namespace converter
