#pragma once
// Writes seed inputs for the fuzz targets when KOLVEX_FUZZ_SEEDS is set.

#include <cstdint>
#include <span>
#include <string_view>

namespace converter::testing {

// Stores the bytes as $KOLVEX_FUZZ_SEEDS/<target>/<name>; does nothing when
// the variable is unset.
void write_fuzz_seed(std::string_view target, std::string_view name, std::span<const std::uint8_t> bytes);
void write_fuzz_seed(std::string_view target, std::string_view name, std::string_view bytes);

}  // namespace converter::testing
