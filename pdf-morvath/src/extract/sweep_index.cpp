#include "extract/sweep_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morvath::passes {

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
}

double float_slack(double a, double b) {
  const double m = std::fabs(a) + std::fabs(b);
  return std::isfinite(m) ? m * 1e-6 + 1e-30 : inf;
}

SweepIndex::SweepIndex(std::vector<SweepEntry> entries) : entries_(std::move(entries)) {
  for (SweepEntry& e : entries_) {
    if (std::isnan(e.y_lo)) e.y_lo = -inf;
    if (std::isnan(e.y_hi)) e.y_hi = inf;
    if (std::isnan(e.x_lo)) e.x_lo = -inf;
    if (std::isnan(e.x_hi)) e.x_hi = inf;
  }
  const std::size_t n = entries_.size();
  by_lo_.resize(n);
  by_hi_.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) by_lo_[i] = by_hi_[i] = i;
  std::stable_sort(by_lo_.begin(), by_lo_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return entries_[a].y_lo < entries_[b].y_lo; });
  std::stable_sort(by_hi_.begin(), by_hi_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return entries_[a].y_hi < entries_[b].y_hi; });
  state_.assign(n, 0);
  class_of_.resize(n);
  std::vector<int> seen;
  for (std::uint32_t i = 0; i < n; ++i) {
    const int c = width_class(entries_[i]);
    auto it = std::find(seen.begin(), seen.end(), c);
    if (it == seen.end()) {
      seen.push_back(c);
      classes_.push_back({c, {}});
      class_width_.push_back(c == unbounded_class ? inf : std::ldexp(1.0, c + 1));
      class_of_[i] = static_cast<int>(seen.size() - 1);
    } else {
      class_of_[i] = static_cast<int>(it - seen.begin());
    }
  }
}

int SweepIndex::width_class(const SweepEntry& e) const {
  const double w = e.x_hi - e.x_lo;
  if (!std::isfinite(w) || !std::isfinite(e.x_lo)) return unbounded_class;
  if (w <= 0x1p-20) return -21;
  int exp = 0;
  std::frexp(w, &exp);  // w < 2^exp
  return exp - 1;        // widths in [2^(c), 2^(c+1))
}

void SweepIndex::advance(double y) {
  while (next_lo_ < by_lo_.size() && entries_[by_lo_[next_lo_]].y_lo <= y) {
    const std::uint32_t id = by_lo_[next_lo_++];
    if (state_[id] != 0) continue;
    state_[id] = 1;
    classes_[class_of_[id]].second.insert({entries_[id].x_lo, id});
  }
  while (next_hi_ < by_hi_.size() && entries_[by_hi_[next_hi_]].y_hi < y) {
    const std::uint32_t id = by_hi_[next_hi_++];
    if (state_[id] == 1) classes_[class_of_[id]].second.erase({entries_[id].x_lo, id});
    state_[id] = 2;
  }
}

bool SweepIndex::query(double y, double x_lo, double x_hi, WorkBudget& budget,
                       const std::function<bool(std::uint32_t)>& visit) {
  if (std::isnan(y)) return !budget.spent();
  advance(y);
  if (std::isnan(x_lo)) x_lo = -inf;
  if (std::isnan(x_hi)) x_hi = inf;
  for (std::size_t c = 0; c < classes_.size(); ++c) {
    auto& active = classes_[c].second;
    if (active.empty()) continue;
    const double start = x_lo - class_width_[c];
    auto it = std::isnan(start) || start == -inf ? active.begin() : active.lower_bound({start, 0});
    for (; it != active.end() && it->first <= x_hi; ++it) {
      if (!budget.spend(1)) return false;
      const SweepEntry& e = entries_[it->second];
      if (e.x_hi >= x_lo && !visit(e.id)) return true;
    }
  }
  return !budget.spent();
}

}  // namespace morvath::passes
