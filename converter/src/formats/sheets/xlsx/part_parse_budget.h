#pragma once
// The bytes the sheet parts of one workbook, their relationships and the
// legacy drawings these name are parsed for, repeats included, charged
// before the first is read: a sheet list may name one large part a million
// times, and is then refused before any parse.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "containers/package/charges_ahead_of_read.h"
#include "containers/package/package.h"
#include "convert_error.h"

namespace converter {

class PartParseBudget {
 public:
  explicit PartParseBudget(const Package& package) : package_(package) {}

  // `parses` parses of the part, at what the package knows of its size
  // (entry_charge_size). Parts the archive lacks, or too large to be read
  // at all, cost nothing here.
  Result<void> charge(std::string_view part, std::uint64_t parses = 1);
  // After a read of the part: what the parses charged before it owe, when
  // the part held more than it declares.
  Result<void> settle(std::string_view part);
  // One listing of a sheet: its part and its relationships, which the
  // checkbox reader parses at each listing.
  Result<void> charge_listing(std::string_view sheet);
  // settle for the sheet's relationships, once the checkbox reader read them.
  Result<void> settle_relationships(std::string_view sheet);
  // The legacy drawings the sheet's relationships name, which the checkbox
  // reader also parses at each listing: known only once the relationships
  // are read, so the first time they are, every listing of the sheet is
  // charged for them before any is parsed.
  Result<void> charge_drawings(std::string_view sheet, std::span<const std::string> drawings);

 private:
  Result<void> add(std::uint64_t bytes);

  struct Listed {
    std::uint64_t listings = 0;
    bool drawings_charged = false;
  };

  const Package& package_;
  std::uint64_t used_ = 0;
  ChargesAheadOfRead ahead_;
  std::map<std::string, Listed, std::less<>> listed_;  // by sheet part
};

}  // namespace converter
