#pragma once
// First-match banding with bounded work: a value joins the first band made
// whose key lies within the reach, else opens a band. Bands lie at least the
// reach apart, so only the few keyed near the value need a look.

#include <cmath>
#include <cstddef>
#include <map>
#include <optional>

#include "base/numeric.h"

namespace morvath::tables {

class FirstBandIndex {
 public:
  explicit FirstBandIndex(float reach) : reach_(reach) {}

  // The band the value joins (made now when none is near), by creation order.
  std::size_t band_of(float value) {
    std::optional<std::size_t> band;
    if (!std::isnan(value)) {
      for (auto it = keys_.upper_bound(value - reach_);
           it != keys_.end() && !kolvex::TotalLess{}(value + reach_, it->first); ++it)
        if (std::fabs(it->first - value) < reach_ && (!band || it->second < *band)) band = it->second;
    }
    if (band) return *band;
    keys_.emplace(value, count_);
    return count_++;
  }
  std::size_t size() const { return count_; }

 private:
  float reach_;
  std::size_t count_ = 0;
  std::multimap<float, std::size_t, kolvex::TotalLess> keys_;
};

}  // namespace morvath::tables
