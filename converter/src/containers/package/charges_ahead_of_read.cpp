/*
 * Records how many parses of a package entry were charged before it was read, so its true size can
 * be billed later.
 */
#include "containers/package/charges_ahead_of_read.h"

#include "base/numeric.h"
#include "conversion_limits.h"

namespace converter {
namespace {

std::string_view without_leading_slashes(std::string_view name) {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  return name;
}

}  // namespace

std::uint64_t ChargesAheadOfRead::charge_size(const Package& package, std::string_view raw_name, std::uint64_t parses) {
  const std::string_view name = without_leading_slashes(raw_name);
  const auto key = entry_data_key(package, name);
  // Nothing is charged or noted for an absent entry or one over the cap. The later dereference is
  // valid because an entry was found.
  if (!key || key->uncompressed_size > limits::max_entry_bytes) return 0;
  // Notes only while no read has shown extra bytes. Once a read has, entry_charge_size already
  // includes them.
  if (entry_size_beyond_declared(package, name) == 0) {
    auto it = noted_.find(name);
    if (it == noted_.end()) it = noted_.emplace(std::string(name), 0).first;
    it->second = kolvex::saturating_add(it->second, parses);
  }
  return kolvex::saturating_mul(*entry_charge_size(package, name), parses);
}

std::uint64_t ChargesAheadOfRead::owed(const Package& package, std::string_view raw_name) {
  const std::string_view name = without_leading_slashes(raw_name);
  const auto it = noted_.find(name);
  if (it == noted_.end()) return 0;
  const std::uint64_t beyond = entry_size_beyond_declared(package, name).value_or(0);
  // Example: declared 100, charged for 3 parses, read shows 150, so 50 × 3 = 150 is owed. The note
  // is erased so a second call returns 0.
  if (beyond == 0) return 0;
  const std::uint64_t charges = it->second;
  noted_.erase(it);
  return kolvex::saturating_mul(beyond, charges);
}

}  // namespace converter
