/*
 * Keeps one running byte total for a workbook's sheet, relationship and drawing parses. charge
 * prices a part ahead of its read through ChargesAheadOfRead, and settle adds what those earlier
 * charges still owe once a read shows the part held more. Every amount goes through add, which
 * fails once the total passes max_workbook_parsed_part_bytes. listed_ counts each sheet's listings
 * so that charge_drawings can bill the drawings for all of them at once.
 */
#include "formats/sheets/xlsx/part_parse_budget.h"

#include "base/numeric.h"
#include "conversion_limits.h"
#include "containers/package/relationships.h"
#include "formats/sheets/xlsx/read_xlsx.h"

namespace converter {

Result<void> PartParseBudget::add(std::uint64_t bytes) {
  used_ = kolvex::saturating_add(used_, bytes);
  if (used_ > max_workbook_parsed_part_bytes) {
    return unexpected(ConvertError::resource_limit(limits::name::max_total_bytes,
                                                   "parts read again exceed the decompression budget"));
  }
  return {};
}

Result<void> PartParseBudget::charge(std::string_view part, std::uint64_t parses) {
  TRY(settle(part));
  return add(ahead_.charge_size(package_, part, parses));
}

Result<void> PartParseBudget::settle(std::string_view part) {
  const std::uint64_t owed = ahead_.owed(package_, part);
  if (owed == 0) return {};
  return add(owed);
}

Result<void> PartParseBudget::charge_listing(std::string_view sheet) {
  auto listed = listed_.find(sheet);
  if (listed == listed_.end()) listed = listed_.emplace(std::string(sheet), Listed{}).first;
  ++listed->second.listings;
  TRY(charge(sheet));
  return charge(relationships_part_path(sheet));
}

Result<void> PartParseBudget::settle_relationships(std::string_view sheet) {
  return settle(relationships_part_path(sheet));
}

Result<void> PartParseBudget::charge_drawings(std::string_view sheet, std::span<const std::string> drawings) {
  const auto listed = listed_.find(sheet);
  // Drawings are charged only the first time, once per listing counted by charge_listing; a sheet
  // never listed costs nothing.
  if (listed == listed_.end() || listed->second.drawings_charged) return {};
  listed->second.drawings_charged = true;
  for (const std::string& drawing : drawings) TRY(charge(drawing, listed->second.listings));
  return {};
}

}  // namespace converter
