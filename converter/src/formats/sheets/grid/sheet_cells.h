#pragma once
// One worksheet's content as the workbook readers collect it: cell texts by
// position, merged ranges, hidden rows and columns, and checkboxes anchored
// to cells. Independent of the container the workbook came in.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "convert_error.h"

namespace converter {

// Zero-based row and column.
struct CellPos {
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  bool operator==(const CellPos&) const = default;
};

struct CellPosHash {
  std::size_t operator()(const CellPos& p) const noexcept {
    std::uint64_t h = (static_cast<std::uint64_t>(p.row) << 32 | p.col) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// Inclusive; a range whose last row or column lies before its first is
// dropped when the table is made.
struct MergedRange {
  std::uint32_t first_row = 0;
  std::uint32_t first_col = 0;
  std::uint32_t last_row = 0;
  std::uint32_t last_col = 0;
  bool operator==(const MergedRange&) const = default;
};

struct SheetCheckbox {
  std::string label;
  bool checked = false;
  bool operator==(const SheetCheckbox&) const = default;
};

// A cell's text: its own, or one that many cells show (a workbook's shared
// string), borrowed until the table is made so that repeats cost no copy.
struct CellText {
  std::string owned;
  const std::string* borrowed = nullptr;  // outlives the record when set

  std::string_view view() const { return borrowed ? std::string_view(*borrowed) : std::string_view(owned); }
  std::string take() && { return borrowed ? *borrowed : std::move(owned); }
  bool operator==(const CellText& o) const { return view() == o.view(); }
};

struct CellEntry {
  CellPos pos;
  CellText text;
};

// Cell texts in the order stored: flat runs of entries rather than a node
// per cell, since a sheet holds up to millions of them and readers store
// them in position order. Runs are small enough to come from the
// allocator's heap, so the table made from them reuses their memory as they
// are let go. A later text at a position replaces the earlier one.
class CellTextList {
 public:
  CellTextList() = default;
  CellTextList(const CellTextList&) = default;
  CellTextList& operator=(const CellTextList&) = default;
  // A list moved from is empty.
  CellTextList(CellTextList&& other) noexcept { *this = std::move(other); }
  CellTextList& operator=(CellTextList&& other) noexcept {
    runs_ = std::exchange(other.runs_, {});
    count_ = std::exchange(other.count_, 0);
    released_ = std::exchange(other.released_, 0);
    ascending_ = std::exchange(other.ascending_, true);
    return *this;
  }

  void put(CellPos pos, CellText text);
  bool empty() const { return count_ == 0; }
  std::size_t size() const;  // positions with a text
  bool contains(CellPos pos) const { return find(pos) != nullptr; }
  const CellText& at(CellPos pos) const;  // throws std::out_of_range

  // Leaves one entry per position, the last stored, in row then column
  // order; the entries below are then addressed by index.
  void sort_by_position();
  std::size_t entry_count() const { return count_; }
  CellEntry& entry(std::size_t i) { return runs_[i / run_entries][i % run_entries]; }
  // After sort_by_position: the entry at the position, or null.
  CellEntry* find_entry(CellPos pos);
  // Frees the runs whose entries all lie below index `end`; they are not
  // addressed again.
  void release_below(std::size_t end);

 private:
  static constexpr std::size_t run_entries = 1024;

  const CellEntry* find(CellPos pos) const;

  std::vector<std::vector<CellEntry>> runs_;  // each full but the last
  std::size_t count_ = 0;
  std::size_t released_ = 0;  // runs freed, from the first
  bool ascending_ = true;  // every entry after the one before it
};

struct SheetCells {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> hidden_columns;  // inclusive ranges, overlaps allowed
  std::vector<MergedRange> merged_ranges;
  CellTextList cell_texts;  // never an empty text
  std::unordered_map<CellPos, std::vector<SheetCheckbox>, CellPosHash> checkboxes;
  std::unordered_set<std::uint32_t> hidden_rows;
};

// The bytes of cell text one workbook may store: a string named by many
// cells is stored again for each, so a small file could ask for terabytes.
inline constexpr std::uint64_t max_workbook_cell_text_bytes = std::uint64_t{1} << 29;

// Stores a non-empty text at the position, replacing an earlier one; an
// empty text changes nothing. `text_bytes` is the workbook's running total
// of stored text; past max_workbook_cell_text_bytes the text is refused with
// ResourceLimit max_total_bytes.
Result<void> sheet_put_cell(SheetCells& cells, std::uint32_t row, std::uint32_t col, std::string text,
                            std::uint64_t& text_bytes);

// sheet_put_cell for a text that outlives the record, shared by many cells;
// it is charged in full at each cell but copied only into the table.
Result<void> sheet_put_shared_cell(SheetCells& cells, std::uint32_t row, std::uint32_t col, const std::string& text,
                                   std::uint64_t& text_bytes);

// Refuses, as sheet_put_cell would, a text of that many bytes that is about
// to be built; lets readers stop before making an oversized text.
Result<void> check_cell_text_room(std::uint64_t bytes, std::uint64_t text_bytes);

}  // namespace converter
