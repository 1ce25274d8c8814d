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

Result<void> PartParseBudget::charge(std::string_view part) {
  const auto key = entry_data_key(package_, part);
  if (!key || key->uncompressed_size > limits::max_entry_bytes) return {};
  TRY(settle(part));
  return add(ahead_.charge_size(package_, part));
}

Result<void> PartParseBudget::settle(std::string_view part) {
  const std::uint64_t owed = ahead_.owed(package_, part);
  if (owed == 0) return {};
  return add(owed);
}

Result<void> PartParseBudget::charge_listing(std::string_view sheet) {
  TRY(charge(sheet));
  return charge(relationships_part_path(sheet));
}

Result<void> PartParseBudget::settle_relationships(std::string_view sheet) {
  return settle(relationships_part_path(sheet));
}

}  // namespace converter
