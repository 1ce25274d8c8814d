#pragma once
// The best fraction with a bounded denominator, from the exact binary value.

#include <cstdint>

namespace converter {

struct Fraction {
  std::uint64_t numerator = 0;
  std::uint64_t denominator = 1;
};

// The closest fraction to f (0 <= f, finite) whose denominator does not
// exceed largest, by continued fractions and the last semiconvergent.
Fraction best_fraction(double f, std::uint64_t largest);

}  // namespace converter
