#include "extract/layout/column_gaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/script.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

float effective_width(const TextItem& item) {
  if (item.width > 0) return item.width;
  return static_cast<float>(kolvex::count_code_points(item.text)) * item.font_size * 0.5f;
}

float centre(const TextItem& item) { return item.x + effective_width(item) * 0.5f; }

struct RunCounts {
  std::uint64_t letters = 0;
  std::uint64_t words = 0;
  std::uint64_t cjk = 0;

  RunCounts& operator+=(const RunCounts& o) {
    letters += o.letters;
    words += o.words;
    cjk += o.cjk;
    return *this;
  }
};

// Trimmed texts joined by single spaces count as the sum of their parts.
RunCounts count_item(const TextItem& item) {
  const std::string_view t = kolvex::trim_white_space(item.text);
  RunCounts n;
  bool in_word = false;
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = kolvex::next_utf8_char(t, pos);
    const bool space = kolvex::is_white_space(c);
    if (!space && !in_word) ++n.words;
    in_word = !space;
    if (kolvex::is_alphabetic(c)) ++n.letters;
    if (kolvex::is_wide_east_asian(c)) ++n.cjk;
  }
  return n;
}

bool reads_as_text(const RunCounts& n) { return n.letters >= 10 && (n.words >= 3 || n.cjk >= 10); }

// A row's items by centre with prefix counts, so that any split point is a
// bisection: the side tests never walk the row again.
class RowSplitter {
 public:
  explicit RowSplitter(std::span<const TextItem* const> line) {
    for (const TextItem* item : line) {
      const float c = centre(*item);
      if (!std::isnan(c)) entries_.push_back({c, count_item(*item)});
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return kolvex::TotalLess{}(a.centre, b.centre); });
    prefix_.resize(entries_.size() + 1);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      prefix_[i + 1] = prefix_[i];
      prefix_[i + 1] += entries_[i].counts;
    }
  }

  bool both_sides_read_as_text(float m) const {
    if (std::isnan(m)) return false;
    const auto cut = std::lower_bound(entries_.begin(), entries_.end(), m,
                                      [](const Entry& e, float v) { return e.centre < v; });
    const std::size_t k = static_cast<std::size_t>(cut - entries_.begin());
    if (k == 0 || !reads_as_text(prefix_[k])) return false;
    RunCounts right = prefix_.back();
    right.letters -= prefix_[k].letters;
    right.words -= prefix_[k].words;
    right.cjk -= prefix_[k].cjk;
    return k < entries_.size() && reads_as_text(right);
  }

 private:
  struct Entry {
    float centre;
    RunCounts counts;
  };
  std::vector<Entry> entries_;
  std::vector<RunCounts> prefix_;
};

// The gap's geometry alone; the text test follows.
std::optional<ColumnGap> gap_geometry(const TextItem& left, const TextItem& right, float lo, float hi) {
  const float r = left.x + effective_width(left);
  const float gap = right.x - r;
  if (gap < 8) return std::nullopt;
  const float m = (r + right.x) * 0.5f;
  if (m < lo || m > hi) return std::nullopt;
  return ColumnGap{true, m, gap};
}

}  // namespace

bool is_text_run(std::span<const TextItem* const> items) {
  RunCounts n;
  for (const TextItem* item : items) n += count_item(*item);
  return reads_as_text(n);
}

ColumnGap column_gap_between(const TextItem& left, const TextItem& right, float lo, float hi,
                             std::span<const TextItem* const> line) {
  const auto g = gap_geometry(left, right, lo, hi);
  if (!g) return {};
  if (!RowSplitter(line).both_sides_read_as_text(g->x)) return {};
  return *g;
}

std::optional<std::pair<float, float>> find_line_column_gap(LineGroupCursor& cursor, float x0, float x1) {
  const float lo = x0 + (x1 - x0) * 0.25f;
  const float hi = x0 + (x1 - x0) * 0.75f;
  while (cursor.next < cursor.groups.size()) {
    const LineGroup& group = cursor.groups[cursor.next++];
    if (group.items.size() < 2) continue;
    std::optional<RowSplitter> splitter;
    std::optional<ColumnGap> best;
    for (std::size_t i = 1; i < group.items.size(); ++i) {
      const auto g = gap_geometry(*group.items[i - 1], *group.items[i], lo, hi);
      if (!g) continue;
      if (!splitter) splitter.emplace(group.items);
      if (!splitter->both_sides_read_as_text(g->x)) continue;
      // The later of equal widths wins.
      if (!best || !kolvex::TotalLess{}(g->width, best->width)) best = g;
    }
    if (best) return std::make_pair(best->x, group.y);
  }
  return std::nullopt;
}

}  // namespace morvath
