#include "extract/rule_marks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "base/numeric.h"
#include "base/text/white_space.h"
#include "extract/pass_float.h"
#include "extract/pass_text.h"
#include "extract/sweep_index.h"

namespace morvath {

using passes::float_slack;
using passes::nan_max;
using passes::nan_min;
using passes::SweepEntry;
using passes::SweepIndex;
using passes::WorkBudget;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

struct Edges {
  float left, right, bottom, top;
};

Edges edges(const PdfRect& b) {
  return {b.width < 0 ? b.x + b.width : b.x, b.width < 0 ? b.x : b.x + b.width,
          b.height < 0 ? b.y + b.height : b.y, b.height < 0 ? b.y : b.y + b.height};
}

bool eligible(const TextItem& item) {
  return item.kind.is_text() && item.width > 0 && !kolvex::is_blank(item.text);
}

float overlap(const HorizontalRule& r, float x, float width) {
  const float right = x + width;
  const float hi = std::isnan(right) ? r.x1 : std::min(r.x1, right);
  const float lo = std::isnan(x) ? r.x0 : std::max(r.x0, x);
  return hi - lo;
}

bool covers(const HorizontalRule& r, const TextItem& item) { return overlap(r, item.x, item.width) >= 0.6f * item.width; }

bool in_underline_band(const HorizontalRule& r, const TextItem& item) {
  return item.y - nan_max(0.72f * item.font_size, 3.0f) <= r.y && r.y <= item.y + 1;
}

bool in_strike_band(const HorizontalRule& r, const TextItem& item) {
  return item.y + 0.12f * item.font_size <= r.y && r.y <= item.y + 0.55f * item.font_size;
}

// The x interval an item can be matched over; a NaN end matches anywhere.
void set_item_x(SweepEntry& e, const TextItem& item) {
  const float right = item.x + item.width;
  if (std::isnan(item.x) || std::isnan(right)) {
    e.x_lo = -inf;
    e.x_hi = inf;
    return;
  }
  const double s = float_slack(item.x, item.width);
  e.x_lo = std::min<double>(item.x, right) - s;
  e.x_hi = std::max<double>(item.x, right) + s;
}

void set_y(SweepEntry& e, double a, double b) {
  const double s = float_slack(a, b) + float_slack(b);
  e.y_lo = std::min(a, b) - s;
  e.y_hi = std::max(a, b) + s;
}

std::uint64_t geometry_key(const HorizontalRule& r) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kolvex::total_order_key(r.x0))) << 32) |
         static_cast<std::uint32_t>(kolvex::total_order_key(r.x1));
}

// Gaps next.x - (prev.x + prev.width) between neighbours of an x-sorted list.
template <class Index, class Test>
bool all_gaps(const std::vector<TextItem>& items, const std::vector<Index>& sorted, Test ok) {
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    const TextItem& a = items[sorted[k - 1]];
    const TextItem& b = items[sorted[k]];
    if (!ok(b.x - (a.x + a.width), a, b)) return false;
  }
  return true;
}

// A row (or collected group) lies under the rule without overhang and gaps.
template <class Index>
bool spans_cleanly(const std::vector<TextItem>& items, const std::vector<Index>& sorted_by_x, const HorizontalRule& r) {
  float min_x = std::numeric_limits<float>::quiet_NaN();
  float max_right = std::numeric_limits<float>::quiet_NaN();
  float q = 0;
  for (const Index i : sorted_by_x) {
    min_x = nan_min(min_x, items[i].x);
    max_right = nan_max(max_right, items[i].x + items[i].width);
    q = nan_max(q, items[i].font_size);
  }
  const float m = nan_max(0.75f * q, 4.0f);
  if (!(r.x0 >= min_x - m && r.x1 <= max_right + m)) return false;
  const float limit = nan_max(2 * q, 12.0f);
  return all_gaps(items, sorted_by_x, [&](float gap, const TextItem&, const TextItem&) { return gap <= limit; });
}

std::vector<std::uint32_t> x_sorted(const std::vector<TextItem>& items, std::vector<std::uint32_t> ids) {
  passes::sort_by_key(ids, [&](std::uint32_t i) { return items[i].x; });
  return ids;
}

bool superscript_digit_after(const std::vector<TextItem>& items, const std::vector<std::size_t>& row,
                             const HorizontalRule& r, const TextItem& p) {
  const auto after = std::partition_point(row.begin(), row.end(), [&](std::size_t i) { return items[i].x <= p.x; });
  if (after == row.begin()) return false;
  const TextItem& u = items[*(after - 1)];
  if (!eligible(p) || is_bullet_marker(p.text)) return false;
  if (!(p.font_size > 0 && p.font_size < 0.75f * u.font_size)) return false;
  if (p.text.size() > 4 || !passes::is_ascii_digits(p.text)) return false;
  if (!(std::fabs(p.y - u.y) <= 5)) return false;
  if (!passes::is_letter(passes::last_char(u.text))) return false;
  const float gap = p.x - (u.x + u.width);
  if (!(-0.3f * u.font_size < gap && gap < 0.2f * u.font_size)) return false;
  return covers(r, p);
}

// Small digit items, bucketed by height and sorted by x, for the search of
// footnote markers next to struck words.
class DigitIndex {
 public:
  DigitIndex(const std::vector<TextItem>& items, std::uint32_t page) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const TextItem& p = items[i];
      if (p.page != page || !eligible(p) || !(p.font_size > 0) || p.text.size() > 4 || !passes::is_ascii_digits(p.text))
        continue;
      if (!std::isfinite(p.y) || std::isnan(p.x)) continue;  // never within 5 of a word, or never after one
      entries_.emplace_back(bucket(p.y), p.x, i);
    }
    std::sort(entries_.begin(), entries_.end());
  }

  bool empty() const { return entries_.empty(); }

  // Digit items with y within reach of [y_lo, y_hi] and x in [x_lo, x_hi).
  template <class Fn>
  bool visit(double y_lo, double y_hi, float x_lo, float x_hi, WorkBudget& budget, Fn&& fn) const {
    const std::int64_t b_lo = bucket(y_lo - 6) - 1;
    const std::int64_t b_hi = bucket(y_hi + 6) + 1;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{b_lo, -std::numeric_limits<float>::infinity(), 0});
    while (it != entries_.end() && std::get<0>(*it) <= b_hi) {
      const std::int64_t b = std::get<0>(*it);
      if (!budget.spend(1)) return false;
      it = std::lower_bound(it, entries_.end(), Entry{b, x_lo, 0});
      for (; it != entries_.end() && std::get<0>(*it) == b && std::get<1>(*it) < x_hi; ++it) {
        if (!budget.spend(1)) return false;
        fn(std::get<2>(*it));
      }
      if (b == std::numeric_limits<std::int64_t>::max()) break;
      it = std::lower_bound(it, entries_.end(), Entry{b + 1, -std::numeric_limits<float>::infinity(), 0});
    }
    return true;
  }

 private:
  using Entry = std::tuple<std::int64_t, float, std::size_t>;
  // Clamped well inside the integer range, so that the search's reach of
  // one bucket either side cannot overflow for a row at any height.
  static std::int64_t bucket(double y) {
    constexpr std::int64_t reach = std::int64_t{1} << 62;
    return std::clamp(kolvex::saturating_cast<std::int64_t>(std::floor(y / 8)), -reach, reach);
  }
  std::vector<Entry> entries_;
};

// Candidates whose y lies within 2 of a rule's, found by a sliding window
// over the heights; a window of three or more rules broken by more than one
// wide gap is a dashed row.
std::vector<char> dashed_rows(const std::vector<HorizontalRule>& rules) {
  std::vector<char> dropped(rules.size(), 0);
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < rules.size(); ++i)
    if (std::isfinite(rules[i].y)) order.push_back(i);
  passes::sort_by_key(order, [&](std::uint32_t i) { return rules[i].y; });
  // The window holds places in x0 order (total order, then candidate
  // order), so that its neighbours are found without a tree.
  std::vector<passes::KeyedIndex> by_x0;
  by_x0.reserve(order.size());
  for (std::uint32_t i = 0; i < rules.size(); ++i)
    if (std::isfinite(rules[i].y)) by_x0.emplace_back(kolvex::total_order_key(rules[i].x0), i);
  std::vector<passes::KeyedIndex> scratch;
  passes::sort_keyed(by_x0, scratch);
  std::vector<std::uint32_t> place(rules.size(), 0);
  for (std::uint32_t k = 0; k < by_x0.size(); ++k) place[by_x0[k].second] = k;
  passes::PositionSet window(by_x0.size());
  std::size_t window_size = 0;
  std::size_t wide_gaps = 0;
  auto wide = [&](std::uint32_t a, std::uint32_t b) { return rules[b].x0 - rules[a].x1 > 12; };
  auto add = [&](std::uint32_t i, int sign) {
    const std::size_t at = place[i];
    if (sign > 0) window.insert(at);
    const std::size_t prev = window.previous(at);
    const std::size_t next = window.next(at + 1);
    const bool has_prev = prev != passes::PositionSet::none;
    const bool has_next = next != passes::PositionSet::none;
    const std::uint32_t p = has_prev ? by_x0[prev].second : 0;
    const std::uint32_t n = has_next ? by_x0[next].second : 0;
    const std::size_t before = (has_prev && has_next && wide(p, n)) ? 1 : 0;
    const std::size_t after = (has_prev && wide(p, i) ? 1 : 0) + (has_next && wide(i, n) ? 1 : 0);
    if (sign > 0) {
      wide_gaps = wide_gaps - before + after;
      ++window_size;
    } else {
      wide_gaps = wide_gaps - after + before;
      window.erase(at);
      --window_size;
    }
  };
  std::size_t lo = 0;
  std::size_t hi = 0;
  for (std::size_t p = 0; p < order.size(); ++p) {
    const float y = rules[order[p]].y;
    while (hi < order.size() && std::fabs(rules[order[hi]].y - y) <= 2) add(order[hi++], 1);
    while (lo < hi && !(std::fabs(rules[order[lo]].y - y) <= 2)) add(order[lo++], -1);
    if (window_size >= 3 && wide_gaps > 1) dropped[order[p]] = 1;
  }
  return dropped;
}

class RulePass {
 public:
  RulePass(const std::vector<TextItem>& items, std::span<const StrokedSegment> segments,
           std::span<const PdfRect> boxes, std::uint32_t page, std::vector<HorizontalRule> rules,
           std::uint64_t work_limit)
      : items_(items),
        page_(page),
        rules_(std::move(rules)),
        budget_(work_limit),
        underline_(underline_entries()),
        digits_(items, page),
        segments_(segments) {
    for (const PdfRect& b : boxes)
      if (b.page == page) {
        boxes_.push_back(edges(b));
        box_heights_.push_back(b.height);
      }
    border_.emplace(border_entries());
    crossing_.emplace(crossing_entries());
    bars_.emplace(bar_entries());
    cells_.emplace(cell_entries());
    if (rules_.size() >= 3) dashed_ = dashed_rows(rules_);
    underlined_.assign(items.size(), 0);
    struck_.assign(items.size(), 0);
  }

  // False when the page needed more work than allowed.
  bool run() {
    if (budget_.spent()) return false;
    std::vector<std::uint32_t> order(rules_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // By height, then by ends, so that equal rules are neighbours and are
    // judged once.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      const auto ka = kolvex::total_order_key(rules_[a].y);
      const auto kb = kolvex::total_order_key(rules_[b].y);
      if (ka != kb) return ka < kb;
      return geometry_key(rules_[a]) < geometry_key(rules_[b]);
    });
    const HorizontalRule* previous = nullptr;
    for (const std::uint32_t r : order) {
      const HorizontalRule& rule = rules_[r];
      if (previous && kolvex::total_order_key(previous->y) == kolvex::total_order_key(rule.y) &&
          geometry_key(*previous) == geometry_key(rule))
        continue;  // the same rule drawn again marks nothing new
      previous = &rule;
      if (!judge(r)) return false;
    }
    return !budget_.spent();
  }

  const std::vector<char>& underlined() const { return underlined_; }
  const std::vector<char>& struck() const { return struck_; }

 private:
  std::vector<SweepEntry> underline_entries() const {
    std::vector<SweepEntry> out;
    out.reserve(items_.size());
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
      const TextItem& it = items_[i];
      if (it.page != page_ || !eligible(it) || std::isnan(it.y)) continue;
      SweepEntry e;
      e.id = i;
      set_y(e, static_cast<double>(it.y) - nan_max(0.72f * it.font_size, 3.0f), static_cast<double>(it.y) + 1);
      set_item_x(e, it);
      out.push_back(e);
    }
    return out;
  }

  std::vector<SweepEntry> over_entries() const {
    std::vector<SweepEntry> out;
    out.reserve(items_.size());
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
      const TextItem& it = items_[i];
      if (it.page != page_ || !eligible(it) || !(it.font_size > 0)) continue;
      const float top = it.y + it.height;
      if (std::isnan(top)) continue;
      SweepEntry e;
      e.id = i;
      set_y(e, top, static_cast<double>(top) + 0.3 * it.font_size);
      set_item_x(e, it);
      out.push_back(e);
    }
    return out;
  }

  std::vector<SweepEntry> strike_entries() const {
    std::vector<SweepEntry> out;
    out.reserve(items_.size());
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
      const TextItem& it = items_[i];
      if (it.page != page_ || !eligible(it) || is_bullet_marker(it.text) || std::isnan(it.y)) continue;
      SweepEntry e;
      e.id = i;
      set_y(e, static_cast<double>(it.y) + 0.12 * it.font_size, static_cast<double>(it.y) + 0.55 * it.font_size);
      set_item_x(e, it);
      out.push_back(e);
    }
    return out;
  }

  std::vector<SweepEntry> parallel_entries() const {
    std::vector<SweepEntry> out;
    out.reserve(rules_.size());
    for (std::uint32_t i = 0; i < rules_.size(); ++i) {
      const HorizontalRule& r = rules_[i];
      const double s = float_slack(r.x0, r.x1);
      out.push_back({-inf, inf, r.x0 - s, r.x1 + s, i});
    }
    return out;
  }

  std::vector<SweepEntry> border_entries() const {
    std::vector<SweepEntry> out;
    for (std::uint32_t i = 0; i < segments_.size(); ++i) {
      const StrokedSegment& s = segments_[i];
      if (s.page != page_ || !(std::fabs(s.x1 - s.x2) <= 2)) continue;
      SweepEntry e;
      e.id = i;
      set_y(e, static_cast<double>(std::min(s.y1, s.y2)) - 2, static_cast<double>(std::max(s.y1, s.y2)) + 2);
      const double mid = (static_cast<double>(s.x1) + s.x2) * 0.5;
      const double slack = float_slack(s.x1, s.x2);
      e.x_lo = mid - slack;
      e.x_hi = mid + slack;
      out.push_back(e);
    }
    return out;
  }

  std::vector<SweepEntry> crossing_entries() const {
    std::vector<SweepEntry> out;
    for (std::uint32_t i = 0; i < segments_.size(); ++i) {
      const StrokedSegment& s = segments_[i];
      if (s.page != page_ || !(std::fabs(s.y2 - s.y1) > 2)) continue;
      SweepEntry e;
      e.id = i;
      set_y(e, static_cast<double>(std::min(s.y1, s.y2)) - 2, static_cast<double>(std::max(s.y1, s.y2)) + 2);
      const double reach = 0.06 * std::fabs(static_cast<double>(s.x2) - s.x1) + float_slack(s.x1, s.x2);
      e.x_lo = std::min<double>(s.x1, s.x2) - reach;
      e.x_hi = std::max<double>(s.x1, s.x2) + reach;
      out.push_back(e);
    }
    return out;
  }

  std::vector<SweepEntry> bar_entries() const {
    std::vector<SweepEntry> out;
    out.reserve(boxes_.size());
    for (std::uint32_t i = 0; i < boxes_.size(); ++i) {
      const Edges& b = boxes_[i];
      const float w = b.right - b.left;
      if (!(w > 0 && w <= 4 && b.top - b.bottom > 2 * w)) continue;
      SweepEntry e;
      e.id = i;
      set_y(e, static_cast<double>(b.bottom) - 2, static_cast<double>(b.top) + 2);
      const double s = float_slack(b.left, b.right);
      e.x_lo = b.left - s;
      e.x_hi = b.right + s;
      out.push_back(e);
    }
    return out;
  }

  // Tall boxes that another tall box sits on or under: table cells.
  std::vector<SweepEntry> cell_entries() {
    std::vector<std::uint32_t> tall;
    for (std::uint32_t i = 0; i < boxes_.size(); ++i)
      if (std::fabs(box_heights_[i]) > 6) tall.push_back(i);
    std::vector<char> stacked(boxes_.size(), 0);
    auto x_of = [&](SweepEntry& e, const Edges& b) {
      const double s = float_slack(b.left, b.right);
      e.x_lo = std::min<double>(b.left, b.right) - s;
      e.x_hi = std::max<double>(b.left, b.right) + s;
    };
    auto x_overlap = [&](const Edges& b, const Edges& c) {
      return std::min(b.right, c.right) - std::max(b.left, c.left) > 10;
    };
    for (const bool on_top : {true, false}) {
      // on_top: C's bottom meets B's top; otherwise C's top meets B's bottom.
      std::vector<SweepEntry> entries;
      for (const std::uint32_t c : tall) {
        SweepEntry e;
        e.id = c;
        const float edge = on_top ? boxes_[c].bottom : boxes_[c].top;
        set_y(e, static_cast<double>(edge) - 3, static_cast<double>(edge) + 3);
        x_of(e, boxes_[c]);
        entries.push_back(e);
      }
      SweepIndex index(std::move(entries));
      std::vector<std::uint32_t> queries = tall;
      passes::sort_by_key(queries, [&](std::uint32_t b) { return on_top ? boxes_[b].top : boxes_[b].bottom; });
      for (const std::uint32_t b : queries) {
        if (stacked[b]) continue;
        const Edges& bb = boxes_[b];
        const float edge = on_top ? bb.top : bb.bottom;
        index.query(edge, std::min(bb.left, bb.right), std::max(bb.left, bb.right), budget_, [&](std::uint32_t c) {
          const Edges& cc = boxes_[c];
          const float meet = on_top ? std::fabs(cc.bottom - bb.top) : std::fabs(bb.bottom - cc.top);
          if (x_overlap(bb, cc) && meet <= 3) {
            stacked[b] = 1;
            return false;
          }
          return true;
        });
      }
    }
    std::vector<SweepEntry> out;
    for (const std::uint32_t b : tall) {
      if (!stacked[b]) continue;
      SweepEntry e;
      e.id = b;
      set_y(e, static_cast<double>(boxes_[b].bottom) - 2, static_cast<double>(boxes_[b].top) + 2);
      x_of(e, boxes_[b]);
      out.push_back(e);
    }
    return out;
  }

  // The items a rule may underline, in index order; valid until the next call.
  const std::vector<std::uint32_t>& underline_group(const HorizontalRule& r) {
    std::vector<std::uint32_t>& ids = group_;
    ids.clear();
    const double s = float_slack(r.x0, r.x1);
    underline_.query(r.y, r.x0 - s, r.x1 + s, budget_, [&](std::uint32_t i) {
      if (in_underline_band(r, items_[i]) && covers(r, items_[i])) ids.push_back(i);
      return true;
    });
    // Items of one line come in index order already.
    if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
    return ids;
  }

  bool in_table_cell(const HorizontalRule& r) {
    bool found = false;
    const double s = float_slack(r.x0, r.x1) + 1e-3;
    const double a = static_cast<double>(r.x0) + 2;
    const double b = static_cast<double>(r.x1) - 2;
    cells_->query(r.y, std::min(a, b) - s, std::max(a, b) + s, budget_, [&](std::uint32_t i) {
      const Edges& e = boxes_[i];
      if (r.x0 + 2 >= e.left && r.x1 - 2 <= e.right && r.y + 2 >= e.bottom && r.y - 2 <= e.top) found = true;
      return !found;
    });
    return found;
  }

  bool meets_vertical_border(const HorizontalRule& r) {
    bool found = false;
    for (const float end : {r.x0, r.x1}) {
      const double s = float_slack(end) + 1e-3;
      border_->query(r.y, static_cast<double>(end) - 6 - s, static_cast<double>(end) + 6 + s, budget_,
                     [&](std::uint32_t i) {
                       const StrokedSegment& g = segments_[i];
                       const float mid = (g.x1 + g.x2) * 0.5f;
                       if ((std::fabs(mid - r.x0) <= 6 || std::fabs(mid - r.x1) <= 6) &&
                           std::min(g.y1, g.y2) - 2 <= r.y && r.y <= std::max(g.y1, g.y2) + 2)
                         found = true;
                       return !found;
                     });
      if (found) return true;
    }
    return false;
  }

  // What the tests read off a non-empty group. Rules over one line collect
  // the same items again and again: those reuse the last group's facts.
  struct GroupFacts {
    float min_x = 0;
    float max_right = 0;
    float q = 0;
    float widths = 0;
    bool gaps_within_limit = false;  // no gap above nan_max(2 q, 12)
    std::size_t wide_gaps = 0;       // gaps above twice the pair's size
    // Baselines further apart than q: lines of a tiny font stacked closer
    // than the band is deep, as in a dense grid, not one underlined line.
    bool two_lines = false;
  };

  const GroupFacts& group_facts(const std::vector<std::uint32_t>& group) {
    if (facts_valid_ && group == last_group_) return facts_;
    const std::vector<std::uint32_t>& sorted = x_sorted_group(group);
    GroupFacts f;
    f.min_x = std::numeric_limits<float>::quiet_NaN();
    f.max_right = std::numeric_limits<float>::quiet_NaN();
    float low = std::numeric_limits<float>::quiet_NaN();
    float high = std::numeric_limits<float>::quiet_NaN();
    for (const std::uint32_t i : group) {
      f.min_x = nan_min(f.min_x, items_[i].x);
      f.max_right = nan_max(f.max_right, items_[i].x + items_[i].width);
      f.q = nan_max(f.q, items_[i].font_size);
      f.widths += items_[i].width;
      low = nan_min(low, items_[i].y);
      high = nan_max(high, items_[i].y);
    }
    f.two_lines = high - low > f.q;
    const float limit = nan_max(2 * f.q, 12.0f);
    f.gaps_within_limit = all_gaps(items_, sorted, [&](float gap, const TextItem&, const TextItem&) { return gap <= limit; });
    all_gaps(items_, sorted, [&](float gap, const TextItem& a, const TextItem& b) {
      if (gap > 2 * nan_max(1.0f, nan_max(a.font_size, b.font_size))) ++f.wide_gaps;
      return true;
    });
    facts_ = f;
    facts_valid_ = true;
    return facts_;
  }

  bool underlines_text(const HorizontalRule& r, const std::vector<std::uint32_t>& group) {
    if (group.empty()) return false;
    const GroupFacts& f = group_facts(group);
    const float m = nan_max(0.75f * f.q, 4.0f);
    if (!(r.x0 >= f.min_x - m && r.x1 <= f.max_right + m)) return false;
    if (!(f.widths >= 0.6f * (r.x1 - r.x0))) return false;
    if (!f.gaps_within_limit || f.two_lines) return false;
    if (in_table_cell(r)) return false;
    return !meets_vertical_border(r);
  }

  // A stack of three or more similar rules at distinct heights is a ruled
  // table or a form.
  bool in_rule_stack(const HorizontalRule& r) {
    const float len = r.x1 - r.x0;
    if (len <= 1) return false;
    std::vector<float>& heights = heights_;
    heights.clear();
    if (!parallel_) parallel_.emplace(parallel_entries());
    parallel_->query(0, r.x0, r.x1, budget_, [&](std::uint32_t i) {
      const HorizontalRule& s = rules_[i];
      const float other = s.x1 - s.x0;
      if (other > 1 && std::max(len, other) / std::min(len, other) <= 1.5f &&
          std::min(r.x1, s.x1) - std::max(r.x0, s.x0) >= 0.8f * std::min(len, other))
        heights.push_back(s.y);
      return true;
    });
    // Levels start at the lowest height, then at each first height more
    // than 2 above the last start. With finite heights the third start
    // exists when some height is more than 2 above the lowest one more
    // than 2 above the lowest of all: no sort needed.
    if (std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); })) {
      if (heights.empty()) return false;
      const float lowest = *std::min_element(heights.begin(), heights.end());
      std::optional<float> second;
      for (const float h : heights)
        if (h - lowest > 2 && (!second || h < *second)) second = h;
      return second && std::any_of(heights.begin(), heights.end(), [&](float h) { return h - *second > 2; });
    }
    // Heights equal in the total order are the same bits: any sort gives
    // the one sequence, whatever order the query found them in.
    std::sort(heights.begin(), heights.end(), kolvex::TotalLess{});
    std::size_t levels = 0;
    float last = 0;
    for (const float h : heights) {
      if (levels > 0 && h - last <= 2) continue;
      last = h;
      ++levels;
    }
    return levels >= 3;
  }

  bool is_decoration(std::uint32_t r, const std::vector<std::uint32_t>& group) {
    if (rules_.size() <= 2) return true;
    if (dashed_[r]) return false;
    const HorizontalRule& rule = rules_[r];
    if (underlines_text(rule, group)) return true;
    return !in_rule_stack(rule);
  }

  bool spans_row(const std::vector<std::uint32_t>& group) {
    if (group.size() < 3) return false;
    return group_facts(group).wide_gaps > 1;
  }

  bool over_text(const HorizontalRule& r) {
    const float len = r.x1 - r.x0;
    if (!(len <= 60)) return false;
    bool found = false;
    const double s = float_slack(r.x0, r.x1);
    if (!over_) over_.emplace(over_entries());
    over_->query(r.y, r.x0 - s, r.x1 + s, budget_, [&](std::uint32_t i) {
      const TextItem& it = items_[i];
      const float d = r.y - (it.y + it.height);
      if (d > 0 && d <= 0.3f * it.font_size && overlap(r, it.x, it.width) > 0.5f * len && 1.5f * len >= it.width)
        found = true;
      return !found;
    });
    return found;
  }

  bool crosses_stroke(const HorizontalRule& r) {
    bool found = false;
    const double s = float_slack(r.x0, r.x1) + 1e-3;
    crossing_->query(r.y, static_cast<double>(r.x0) - 2 - s, static_cast<double>(r.x1) + 2 + s, budget_,
                     [&](std::uint32_t i) {
                       const StrokedSegment& g = segments_[i];
                       if (!(std::min(g.y1, g.y2) - 2 <= r.y && r.y <= std::max(g.y1, g.y2) + 2)) return true;
                       const float t = (r.y - g.y1) / (g.y2 - g.y1);
                       if (!(t >= -0.05f && t <= 1.05f)) return true;
                       const float x = g.x1 + (g.x2 - g.x1) * t;
                       found = x >= r.x0 - 2 && x <= r.x1 + 2;
                       return !found;
                     });
    if (found) return true;
    const double s2 = float_slack(r.x0, r.x1) + 1e-3;
    bars_->query(r.y, static_cast<double>(r.x0) - 2 - s2, static_cast<double>(r.x1) + 2 + s2, budget_,
                 [&](std::uint32_t i) {
                   const Edges& b = boxes_[i];
                   found = b.bottom - 2 <= r.y && r.y <= b.top + 2 && b.right >= r.x0 - 2 && b.left <= r.x1 + 2;
                   return !found;
                 });
    return found;
  }

  std::vector<std::size_t> superscript_digits(const std::vector<std::size_t>& row, const HorizontalRule& r) {
    std::vector<std::size_t> out;
    if (digits_.empty()) return out;
    double y_lo = inf;
    double y_hi = -inf;
    float min_x = std::numeric_limits<float>::infinity();
    for (const std::size_t i : row) {
      if (std::isfinite(items_[i].y)) {
        y_lo = std::min<double>(y_lo, items_[i].y);
        y_hi = std::max<double>(y_hi, items_[i].y);
      }
      if (!std::isnan(items_[i].x)) min_x = std::min(min_x, items_[i].x);
    }
    if (y_lo > y_hi) return out;
    digits_.visit(y_lo, y_hi, min_x, r.x1, budget_, [&](std::size_t p) {
      if (superscript_digit_after(items_, row, r, items_[p])) out.push_back(p);
    });
    std::sort(out.begin(), out.end());
    return out;
  }

  void strike(const HorizontalRule& r) {
    if (crosses_stroke(r)) return;
    std::vector<std::size_t> candidates;
    const double s = float_slack(r.x0, r.x1);
    if (!strike_) strike_.emplace(strike_entries());
    strike_->query(r.y, r.x0 - s, r.x1 + s, budget_, [&](std::uint32_t i) {
      if (in_strike_band(r, items_[i]) && covers(r, items_[i])) candidates.push_back(i);
      return true;
    });
    if (candidates.empty()) return;
    std::sort(candidates.begin(), candidates.end());
    passes::sort_by_key(candidates, [&](std::size_t i) { return items_[i].y; });
    std::vector<std::vector<std::size_t>> rows;
    for (const std::size_t i : candidates) {
      if (!rows.empty()) {
        const TextItem& first = items_[rows.back().front()];
        const TextItem& it = items_[i];
        if (std::fabs(first.y - it.y) <= nan_max(0.15f * nan_max(first.font_size, it.font_size), 5.0f)) {
          rows.back().push_back(i);
          continue;
        }
      }
      rows.push_back({i});
    }
    for (std::vector<std::size_t>& row : rows) {
      passes::sort_by_key(row, [&](std::size_t i) { return items_[i].x; });
      const std::vector<std::size_t> digits = superscript_digits(row, r);
      row.insert(row.end(), digits.begin(), digits.end());
      passes::sort_by_key(row, [&](std::size_t i) { return items_[i].x; });
      row.erase(std::unique(row.begin(), row.end()), row.end());
      if (spans_cleanly(items_, row, r))
        for (const std::size_t i : row) struck_[i] = 1;
    }
  }

  // The group in x order, ties by index, as x_sorted gives it. A rule over
  // a crowded line collects most of the page: such groups are read off the
  // page's x order, and a group equal to the last one is not sorted again.
  const std::vector<std::uint32_t>& x_sorted_group(const std::vector<std::uint32_t>& group) {
    if (!group.empty() && group == last_group_) return last_sorted_;
    last_group_ = group;
    // A group not of distinct ascending indices is sorted as it is.
    if (std::adjacent_find(group.begin(), group.end(), std::greater_equal<>()) != group.end()) {
      last_sorted_ = x_sorted(items_, group);
      return last_sorted_;
    }
    if (group.size() < large_group) {
      // Distinct ascending indices: a stable sort by x is a sort by x, then
      // index, which needs no buffer.
      last_sorted_ = group;
      std::sort(last_sorted_.begin(), last_sorted_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto ka = kolvex::total_order_key(items_[a].x);
        const auto kb = kolvex::total_order_key(items_[b].x);
        return ka != kb ? ka < kb : a < b;
      });
      return last_sorted_;
    }
    if (by_x_.empty()) {
      by_x_.resize(items_.size());
      for (std::uint32_t i = 0; i < by_x_.size(); ++i) by_x_[i] = i;
      passes::sort_by_key(by_x_, [&](std::uint32_t i) { return items_[i].x; });
      x_rank_.resize(items_.size());
      for (std::uint32_t k = 0; k < by_x_.size(); ++k) x_rank_[by_x_[k]] = k;
      in_group_.assign(items_.size(), 0);
    }
    last_sorted_ = group;
    if (group.size() * 8 < by_x_.size()) {
      std::sort(last_sorted_.begin(), last_sorted_.end(),
                [&](std::uint32_t a, std::uint32_t b) { return x_rank_[a] < x_rank_[b]; });
      return last_sorted_;
    }
    for (const std::uint32_t i : group) in_group_[i] = 1;
    last_sorted_.clear();
    for (const std::uint32_t i : by_x_)
      if (in_group_[i]) last_sorted_.push_back(i);
    for (const std::uint32_t i : group) in_group_[i] = 0;
    return last_sorted_;
  }

  bool judge(std::uint32_t r) {
    const HorizontalRule& rule = rules_[r];
    const std::vector<std::uint32_t>& group = underline_group(rule);
    if (budget_.spent()) return false;
    if (!is_decoration(r, group)) return !budget_.spent();
    if (spans_row(group)) return !budget_.spent();
    strike(rule);
    if (!over_text(rule))
      for (const std::uint32_t i : group) underlined_[i] = 1;
    return !budget_.spent();
  }

  const std::vector<TextItem>& items_;
  std::uint32_t page_;
  std::vector<HorizontalRule> rules_;
  WorkBudget budget_;
  SweepIndex underline_;
  // Built when first asked: many pages never need them.
  std::optional<SweepIndex> over_;
  std::optional<SweepIndex> strike_;
  std::optional<SweepIndex> parallel_;
  DigitIndex digits_;
  std::span<const StrokedSegment> segments_;  // the page's entries are used
  std::vector<Edges> boxes_;
  std::vector<float> box_heights_;
  std::optional<SweepIndex> border_;
  std::optional<SweepIndex> crossing_;
  std::optional<SweepIndex> bars_;
  std::optional<SweepIndex> cells_;
  std::vector<char> dashed_;
  std::vector<char> underlined_;
  std::vector<char> struck_;
  // For x_sorted_group: groups this large use the page's x order.
  static constexpr std::size_t large_group = 256;
  std::vector<std::uint32_t> by_x_;
  std::vector<std::uint32_t> x_rank_;
  std::vector<char> in_group_;
  std::vector<std::uint32_t> last_group_;
  std::vector<std::uint32_t> group_;
  std::vector<std::uint32_t> last_sorted_;
  std::vector<float> heights_;  // in_rule_stack's, reused rule to rule
  GroupFacts facts_;  // of last_group_ when valid
  bool facts_valid_ = false;
};

}  // namespace

std::vector<HorizontalRule> collect_rule_candidates(std::span<const StrokedSegment> stroked_segments,
                                                    std::span<const PdfRect> drawn_boxes, std::uint32_t page) {
  std::vector<HorizontalRule> out;
  out.reserve(stroked_segments.size() + drawn_boxes.size());
  for (const StrokedSegment& s : stroked_segments) {
    if (s.page != page || !(s.width <= 2) || !(std::fabs(s.y1 - s.y2) <= 2)) continue;
    const float lo = nan_min(s.x1, s.x2);
    const float hi = nan_max(s.x1, s.x2);
    if (hi - lo > 1) out.push_back({lo, hi, (s.y1 + s.y2) * 0.5f});
  }
  for (const PdfRect& b : drawn_boxes) {
    if (b.page != page || !(std::fabs(b.height) <= 2)) continue;
    const Edges e = edges(b);
    if (e.right - e.left > 1) out.push_back({e.left, e.right, b.y + b.height * 0.5f});
  }
  return out;
}

bool is_bullet_marker(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space(text);
  if (t == "*" || t == "-") return true;
  for (const std::string_view glyph : {"\u2022", "\u25E6", "\u25AA", "\u25AB", "\u2023", "\u2043", "\u25CF", "\u25CB",
                                       "\u25A0", "\u25A1"})
    if (t == glyph) return true;
  return false;
}

std::vector<std::size_t> find_superscript_digits(const std::vector<TextItem>& items,
                                                 const std::vector<std::size_t>& row, const HorizontalRule& rule) {
  std::vector<std::size_t> out;
  for (std::size_t p = 0; p < items.size(); ++p)
    if (superscript_digit_after(items, row, rule, items[p])) out.push_back(p);
  return out;
}

void mark_rule_decorations(std::vector<TextItem>& items, std::span<const StrokedSegment> stroked_segments,
                           std::span<const PdfRect> drawn_boxes, std::uint32_t page, std::uint64_t work_limit) {
  std::vector<HorizontalRule> rules = collect_rule_candidates(stroked_segments, drawn_boxes, page);
  if (rules.empty()) return;
  RulePass pass(items, stroked_segments, drawn_boxes, page, std::move(rules), work_limit);
  if (!pass.run()) return;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].page != page || !eligible(items[i])) continue;
    if (pass.struck()[i]) items[i].is_strikethrough = true;
    if (pass.underlined()[i]) items[i].is_underlined = true;
  }
}

}  // namespace morvath
