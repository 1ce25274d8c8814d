#include "extract/layout/two_columns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/layout/line_wrap.h"
#include "extract/layout/packed_keys.h"
#include "extract/radix_sort.h"

namespace morvath {
namespace {

struct Cluster {
  double sum = 0;
  std::size_t members = 0;
  float mean = 0;
  float bottom = std::numeric_limits<float>::quiet_NaN();
  float top = std::numeric_limits<float>::quiet_NaN();

  void add(const TextItem& item) {
    sum += item.x;
    ++members;
    mean = static_cast<float>(sum / static_cast<double>(members));
    bottom = std::fmin(bottom, item.y);
    top = std::fmax(top, item.y);
  }
};

}  // namespace

bool is_prose_item(const TextItem& item) {
  if (!(item.width >= 80)) return false;
  std::size_t words = 0, letters = 0, chars = 0;
  bool in_word = false;
  const std::string_view s = item.text;
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t c = kolvex::next_utf8_char(s, pos);
    ++chars;
    const bool space = kolvex::is_white_space(c);
    if (!space && !in_word) ++words;
    in_word = !space;
    if (kolvex::is_alphabetic(c)) ++letters;
  }
  return words >= 4 && 2 * letters >= std::max<std::size_t>(chars, 1);
}

std::optional<float> detect_two_column_layout(std::span<const TextItem> items) {
  // By x under the total order, ties in item order: each x read once, into
  // a key beside its item, rather than through both items of every compare.
  struct Keyed {
    std::uint32_t key;
    const TextItem* item;
  };
  std::vector<Keyed> keyed;
  for (const TextItem& item : items)
    if (is_prose_item(item)) keyed.push_back({ordered_key(item.x), &item});
  if (keyed.size() < 12) return std::nullopt;
  stable_radix_sort(keyed, [](const Keyed& k) { return k.key; });

  // x only grows, so a cluster whose mean has fallen more than 12 behind can
  // never be joined again: the live ones are few and checked from the oldest.
  std::vector<Cluster> clusters;
  std::deque<std::size_t> live;
  for (const Keyed& k : keyed) {
    const TextItem* item = k.item;
    const float x = item->x;
    std::optional<std::size_t> joined;
    if (std::isfinite(x)) {
      for (auto it = live.begin(); it != live.end();) {
        const float mean = clusters[*it].mean;
        if (mean < x - 12) {
          it = live.erase(it);
          continue;
        }
        if (std::fabs(mean - x) <= 12) joined = *it;
        break;
      }
    }
    if (joined) {
      clusters[*joined].add(*item);
    } else {
      clusters.emplace_back().add(*item);
      if (std::isfinite(x)) live.push_back(clusters.size() - 1);
    }
  }

  std::vector<const Cluster*> kept;
  for (const Cluster& c : clusters)
    if (c.members > 5) kept.push_back(&c);
  if (kept.size() != 2) return std::nullopt;
  const Cluster* left = kept[0];
  const Cluster* right = kept[1];
  if (kolvex::TotalLess{}(right->mean, left->mean)) std::swap(left, right);
  if (!(right->mean - left->mean >= 120)) return std::nullopt;
  const float hl = left->top - left->bottom;
  const float hr = right->top - right->bottom;
  if (hl < 60 || hr < 60) return std::nullopt;
  const float overlap = std::fmax(0.0f, std::fmin(left->top, right->top) - std::fmax(left->bottom, right->bottom));
  if (overlap < 0.4f * std::fmin(hl, hr)) return std::nullopt;
  return (left->mean + right->mean) * 0.5f;
}

float average_line_spacing(std::span<const TextLine> lines) {
  if (lines.size() < 2) return 0;
  auto by_y = [](const TextLine& a, const TextLine& b) { return kolvex::TotalLess{}(a.y, b.y); };
  const auto [lo, hi] = std::minmax_element(lines.begin(), lines.end(), by_y);
  return (hi->y - lo->y) / static_cast<float>(lines.size() - 1);
}

namespace {

bool has_letter(const std::vector<TextLine>& lines) {
  for (const TextLine& line : lines)
    for (const TextItem& item : line.items)
      for (std::size_t pos = 0; pos < item.text.size();)
        if (kolvex::is_alphabetic(kolvex::next_utf8_char(item.text, pos))) return true;
  return false;
}

std::string line_text(const TextLine& line) {
  std::string text;
  for (const TextItem& item : line.items) {
    if (!text.empty()) text += ' ';
    text += item.text;
  }
  return text;
}

}  // namespace

bool reads_as_column_flow(std::span<const std::vector<TextLine>> columns) {
  if (columns.size() < 3) return false;
  std::size_t longest = 0;
  for (const auto& col : columns) longest = std::max(longest, col.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::size_t n = columns[c].size();
    if (n == 0 || (c + 1 < columns.size() && (n < 3 || n + 1 < longest))) return false;
  }
  std::size_t pairs = 0, runs = 0;
  float first_top = 0;
  std::vector<const TextLine*> order;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const auto& col = columns[c];
    order.clear();
    for (const TextLine& line : col) order.push_back(&line);
    std::stable_sort(order.begin(), order.end(),
                     [](const TextLine* a, const TextLine* b) { return kolvex::TotalLess{}(b->y, a->y); });
    const float top = order.front()->y;
    if (c == 0) first_top = top;
    if (!(std::fabs(top - first_top) < 3)) return false;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      ++pairs;
      if (line_runs_on(line_text(*order[i]), line_text(*order[i + 1]))) ++runs;
    }
  }
  return pairs > 0 && 2 * runs >= pairs;
}

bool judge_column_split(std::span<const std::vector<TextLine>> columns, const ColumnBounds& bounds) {
  if (columns.size() < 2) return false;
  std::size_t c = columns[0].size(), d = columns[0].size();
  for (const auto& col : columns) {
    c = std::min(c, col.size());
    d = std::max(d, col.size());
  }
  // Short columns of one text flowing on (the end of a section, the last
  // page of an article) stand as well as long ones.
  if (c <= 14 && reads_as_column_flow(columns)) return true;
  if (c <= 4) return false;
  // A column without a letter (day numbers, list labels, figures) labels
  // the text beside it row by row: it is no column of text.
  for (const auto& col : columns)
    if (!has_letter(col)) return false;
  const float fc = static_cast<float>(c), fd = static_cast<float>(d);
  if (c <= 14) {
    // A narrow side column whose lines are spread far apart.
    if (columns.size() != 2 || bounds.size() != 2) return false;
    const float wl = bounds[0].second - bounds[0].first;
    const float wr = bounds[1].second - bounds[1].first;
    const float narrow = std::fmin(wl, wr), wide = std::fmax(wl, wr);
    if (!(narrow / wide < 0.5f) || !(d > 0 && fc / fd < 0.35f) || d < 20 || !(narrow >= 160)) return false;
    const std::size_t narrower = wr <= wl ? 1 : 0;
    if (!(columns[narrower].size() < columns[1 - narrower].size())) return false;
    const float s_narrow = average_line_spacing(columns[narrower]);
    const float s_wide = average_line_spacing(columns[1 - narrower]);
    return s_wide > 0 && s_narrow / s_wide >= 2.5f;
  }
  if (fc / fd > 0.7f) return true;
  std::size_t fewest = 0;
  for (std::size_t i = 1; i < columns.size(); ++i)
    if (columns[i].size() < columns[fewest].size()) fewest = i;
  std::vector<float> others;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i == fewest) continue;
    for (const TextLine& line : columns[i])
      if (!std::isnan(line.y)) others.push_back(line.y);
  }
  std::sort(others.begin(), others.end(), kolvex::TotalLess{});
  std::size_t partnered = 0;
  for (const TextLine& line : columns[fewest]) {
    // o - y grows with o, so the baselines within 5 are one run of the
    // sorted list and its first member decides.
    const auto it = std::partition_point(others.begin(), others.end(), [&](float o) { return o - line.y <= -5; });
    if (it != others.end() && std::fabs(*it - line.y) < 5) ++partnered;
  }
  return static_cast<float>(partnered) / static_cast<float>(columns[fewest].size()) > 0.5f;
}

}  // namespace morvath
