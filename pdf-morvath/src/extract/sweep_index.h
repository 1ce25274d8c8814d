#pragma once
// Entries with a y interval and an x interval, queried at rising y for the
// entries that stab that y and meet an x range. The intervals are supersets
// (callers widen them for float rounding and test exactly afterwards), so
// the index only saves work, it never decides. Every entry a query looks at
// is charged to a work budget; a query that finds the budget spent stops.

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace morvath::passes {

class WorkBudget {
 public:
  explicit WorkBudget(std::uint64_t visits) : left_(visits) {}
  // False, and spent from then on, when fewer than n visits are left.
  bool spend(std::uint64_t n) {
    if (spent_ || n > left_) {
      spent_ = true;
      left_ = 0;
      return false;
    }
    left_ -= n;
    return true;
  }
  bool spent() const { return spent_; }

 private:
  std::uint64_t left_;
  bool spent_ = false;
};

struct SweepEntry {
  double y_lo = 0;
  double y_hi = 0;
  double x_lo = 0;
  double x_hi = 0;
  std::uint32_t id = 0;
};

// Widening that covers the rounding of a few float operations on values of
// the magnitudes given.
double float_slack(double a, double b = 0);

class SweepIndex {
 public:
  // NaN bounds are taken as unbounded.
  explicit SweepIndex(std::vector<SweepEntry> entries);

  // Visits the ids of the entries with y_lo <= y <= y_hi whose x interval
  // meets [x_lo, x_hi], until visit returns false; y must not fall between
  // calls. False when the budget ran out (the visit was then partial).
  bool query(double y, double x_lo, double x_hi, WorkBudget& budget, const std::function<bool(std::uint32_t)>& visit);

 private:
  static constexpr int unbounded_class = 2100;
  int width_class(const SweepEntry& e) const;
  void advance(double y);

  std::vector<SweepEntry> entries_;
  std::vector<std::uint32_t> by_lo_;
  std::vector<std::uint32_t> by_hi_;
  std::size_t next_lo_ = 0;
  std::size_t next_hi_ = 0;
  std::vector<std::uint8_t> state_;  // 0 waiting, 1 active, 2 gone
  // Active entries per width class, ordered by x_lo; a class holds widths
  // up to its bound, so a query starts no further left than that bound.
  std::vector<std::pair<int, std::set<std::pair<double, std::uint32_t>>>> classes_;
  std::vector<int> class_of_;
  std::vector<double> class_width_;
};

}  // namespace morvath::passes
