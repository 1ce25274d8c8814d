#pragma once
// Entries with a y interval and an x interval, queried at rising y for the
// entries that stab that y and meet an x range. The intervals are supersets
// (callers widen them for float rounding and test exactly afterwards), so
// the index only saves work, it never decides. Every entry a query looks at
// is charged to a work budget; a query that finds the budget spent stops.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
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

using KeyedIndex = std::pair<double, std::uint32_t>;

// Sorts pairs made in index order, their keys never NaN, by key (-0 as +0)
// then index: the order std::sort gives them. Near-linear; `scratch` is
// working space.
void sort_keyed(std::span<KeyedIndex> v, std::vector<KeyedIndex>& scratch);

// A set of positions below a fixed size, with the next member at or after
// a position found in a few word steps: flags per position and, above them,
// a flag per non-empty word of the level below.
class PositionSet {
 public:
  static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

  explicit PositionSet(std::size_t size);
  PositionSet(const PositionSet&) = delete;  // holds a pointer into itself
  PositionSet& operator=(const PositionSet&) = delete;
  void insert(std::size_t p);
  void erase(std::size_t p);
  // The least member >= p, or none.
  std::size_t next(std::size_t p) const {
    if (p / 64 < words_) {
      const std::uint64_t bits = first_level_[p / 64] & (~std::uint64_t{0} << (p % 64));
      if (bits != 0) return (p / 64) * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    }
    return next_beyond_word(p);
  }
  // The greatest member < p, or none.
  std::size_t previous(std::size_t p) const;

 private:
  std::size_t next_beyond_word(std::size_t p) const;

  std::vector<std::vector<std::uint64_t>> levels_;
  const std::uint64_t* first_level_ = nullptr;  // levels_[0]
  std::size_t words_ = 0;
};

class SweepIndex {
 public:
  // NaN bounds are taken as unbounded.
  explicit SweepIndex(std::vector<SweepEntry> entries);

  // Visits the ids of the entries with y_lo <= y <= y_hi whose x interval
  // meets [x_lo, x_hi], until visit returns false; y must not fall between
  // calls. False when the budget ran out (the visit was then partial).
  // Within each width class, entries come by x_lo, then by entry order.
  template <class Visit>
  bool query(double y, double x_lo, double x_hi, WorkBudget& budget, Visit&& visit) {
    if (std::isnan(y)) return !budget.spent();
    advance(y);
    if (std::isnan(x_lo)) x_lo = -inf;
    if (std::isnan(x_hi)) x_hi = inf;
    for (std::size_t c = 0; c < classes_.size(); ++c) {
      const WidthClass& wc = classes_[c];
      if (wc.active == 0) continue;
      const double start = x_lo - wc.width;
      std::size_t p = std::isnan(start) || start == -inf ? wc.begin : first_from(wc, start);
      for (p = active_.next(p); p < wc.end; p = active_.next(p + 1)) {
        if (!(x_lo_[p] <= x_hi)) break;
        if (!budget.spend(1)) return false;
        if (x_hi_[p] >= x_lo && !visit(id_[p])) return true;
      }
    }
    return !budget.spent();
  }

 private:
  static constexpr double inf = std::numeric_limits<double>::infinity();
  static constexpr int unbounded_class = 2100;
  struct WidthClass {
    double width = 0;       // the widest x interval the class holds
    std::size_t begin = 0;  // its range of places
    std::size_t end = 0;
    std::size_t active = 0;
  };
  static int width_class(const SweepEntry& e);
  // The first place of the class's range whose x_lo is >= x.
  std::size_t first_from(const WidthClass& wc, double x) const;
  void advance(double y);

  std::vector<SweepEntry> entries_;
  std::vector<std::uint32_t> by_lo_;
  std::vector<std::uint32_t> by_hi_;
  std::size_t next_lo_ = 0;
  std::size_t next_hi_ = 0;
  std::vector<std::uint8_t> state_;  // 0 waiting, 1 active, 2 gone
  // Classes in the order their first entry came. Entries are placed by
  // class, then x_lo, then entry order; the active ones are flagged.
  std::vector<WidthClass> classes_;
  std::vector<std::uint32_t> class_of_;
  // By place: the entry's x interval and id.
  std::vector<double> x_lo_;
  std::vector<double> x_hi_;
  std::vector<std::uint32_t> id_;
  static constexpr std::size_t sample_step = 64;
  std::vector<double> samples_;  // x_lo_ of every sample_step-th place
  std::vector<std::uint32_t> place_;
  PositionSet active_;
};

}  // namespace morvath::passes
