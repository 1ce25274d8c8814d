#pragma once
// Float helpers of the item and rule passes: minimum and maximum that ignore
// a NaN operand, and stable index sorts by a float key in total order.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/numeric.h"

namespace morvath::passes {

inline float nan_max(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a < b ? b : a;
}

inline float nan_min(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return b < a ? b : a;
}

// Stable sort of indices by key(index), ascending in total order.
template <class Index, class Key>
void sort_by_key(std::vector<Index>& v, Key key) {
  std::stable_sort(v.begin(), v.end(), [&](const Index& a, const Index& b) { return kolvex::TotalLess{}(key(a), key(b)); });
}

}  // namespace morvath::passes
