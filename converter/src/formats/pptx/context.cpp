#include "formats/pptx/context.h"

#include "conversion_limits.h"

namespace converter {

Result<void> PptxPartCharges::charge(std::uint64_t bytes) {
  if (bytes > limit_ - used_) {
    used_ = limit_;
    return unexpected(ConvertError::resource_limit(limits::name::max_total_bytes,
                                                   "parts read again exceed the decompression budget"));
  }
  used_ += bytes;
  return {};
}

Result<void> PptxPartCharges::charge_entry(const Package& package, std::string_view path) {
  TRY(settle_entry(package, path));
  return charge(ahead_.charge_size(package, path));
}

Result<void> PptxPartCharges::settle_entry(const Package& package, std::string_view path) {
  return charge(ahead_.owed(package, path));
}

}  // namespace converter
