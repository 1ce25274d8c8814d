#pragma once
// The bytes the sheet and drawing parts of one workbook are parsed for,
// repeats included: a sheet list may name one large part a million times,
// and the package charges a part only on its first read.

#include <cstdint>
#include <string_view>

#include "containers/package/package.h"
#include "convert_error.h"

namespace converter {

class PartParseBudget {
 public:
  explicit PartParseBudget(const Package& package) : package_(package) {}

  // One parse of the part: its declared size, and what it held beyond
  // that once read. Parts the archive lacks, or too large to be read at
  // all, cost nothing here.
  Result<void> charge(std::string_view part);
  // What the part held beyond its declared size, for a parse charged at
  // the declared size ahead of the read.
  Result<void> charge_beyond_declared(std::string_view part);

 private:
  Result<void> add(std::uint64_t bytes);

  const Package& package_;
  std::uint64_t used_ = 0;
};

}  // namespace converter
