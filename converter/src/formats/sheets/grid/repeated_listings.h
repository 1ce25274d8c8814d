#pragma once
// A workbook may list one sheet any number of times, and each listing is
// read into a table of its own. Once the first listing of a sheet is made,
// the grid positions of all its listings still to come are charged, so that
// listings past the limit are refused before any of them is read again.

#include <cstdint>
#include <map>
#include <optional>

#include "base/numeric.h"
#include "formats/sheets/grid/sheet_to_table.h"

namespace converter {

template <class Key>
class RepeatedListings {
 public:
  // Counts one listing of the sheet; every listing is counted before the
  // first table is made.
  void count(const Key& sheet) { ++sheets_[sheet].listings; }

  // sheet_to_table for one listing of the sheet.
  Result<std::optional<Table>> table(const Key& sheet, SheetCells cells, std::uint64_t& grid_slots) {
    Listed& listed = sheets_[sheet];
    // This copy's positions were charged with the first one.
    if (listed.made) grid_slots -= listed.slots;
    const std::uint64_t before = grid_slots;
    TRY_ASSIGN(auto table, sheet_to_table(std::move(cells), grid_slots));
    if (!listed.made) {
      listed.made = true;
      listed.slots = grid_slots - before;
      const std::uint64_t to_come = listed.listings > 1 ? listed.listings - 1 : 0;
      TRY(charge_grid_slots(kolvex::saturating_mul(listed.slots, to_come), grid_slots));
    }
    return table;
  }

 private:
  struct Listed {
    std::uint64_t listings = 0;
    bool made = false;
    std::uint64_t slots = 0;
  };
  std::map<Key, Listed> sheets_;
};

}  // namespace converter
