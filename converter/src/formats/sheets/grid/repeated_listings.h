#pragma once
// A workbook may list one sheet any number of times, and each listing is
// read into a table of its own. Once the first listing of a sheet is made,
// the grid positions and the stored text of all its listings still to come
// are charged, so that listings past either limit are refused before any of
// them is read again.

#include <cstdint>
#include <map>
#include <optional>

#include "base/numeric.h"
#include "formats/sheets/grid/sheet_cells.h"
#include "formats/sheets/grid/sheet_to_table.h"

namespace converter {

template <class Key>
class RepeatedListings {
 public:
  // Counts one listing of the sheet; every listing is counted before the
  // first table is made.
  void count(const Key& sheet) { ++sheets_[sheet].listings; }

  // Just before a listing of the sheet is read into cells. `text_bytes` is
  // the workbook's stored-text total: a copy's text was charged with the
  // first table, so it is let go here for the reading to charge it again.
  void reading(const Key& sheet, std::uint64_t& text_bytes) {
    const Listed& listed = sheets_[sheet];
    if (listed.made) text_bytes -= listed.text;
    read_from_ = text_bytes;
  }

  // sheet_to_table for the listing just read.
  Result<std::optional<Table>> table(const Key& sheet, SheetCells cells, std::uint64_t& grid_slots,
                                     std::uint64_t& text_bytes) {
    Listed& listed = sheets_[sheet];
    // This copy's positions were charged with the first one.
    if (listed.made) grid_slots -= listed.slots;
    const std::uint64_t before = grid_slots;
    TRY_ASSIGN(auto table, sheet_to_table(std::move(cells), grid_slots));
    if (!listed.made) {
      listed.made = true;
      listed.slots = grid_slots - before;
      listed.text = text_bytes - read_from_;
      const std::uint64_t to_come = listed.listings > 1 ? listed.listings - 1 : 0;
      TRY(charge_grid_slots(kolvex::saturating_mul(listed.slots, to_come), grid_slots));
      const std::uint64_t copies = kolvex::saturating_mul(listed.text, to_come);
      TRY(check_cell_text_room(copies, text_bytes));
      text_bytes += copies;
    }
    return table;
  }

 private:
  struct Listed {
    std::uint64_t listings = 0;
    bool made = false;
    std::uint64_t slots = 0;
    std::uint64_t text = 0;  // stored by one reading
  };
  std::map<Key, Listed> sheets_;
  std::uint64_t read_from_ = 0;  // the text total when the last reading began
};

}  // namespace converter
