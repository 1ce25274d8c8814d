#include "tables/ruled/ruled_split.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath::tables {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_table_caption(std::string_view text) {
  text = kolvex::trim_white_space(text);
  if (text.size() < 6) return false;
  std::string head(text.substr(0, 6));
  for (char& c : head)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (head != "table ") return false;
  std::string_view rest = text.substr(6);
  std::size_t pos = 0;
  // First word: skip white space, then take the run up to the next.
  std::size_t start = std::string_view::npos;
  std::size_t end = rest.size();
  while (pos < rest.size()) {
    const std::size_t at = pos;
    const char32_t c = kolvex::next_utf8_char(rest, pos);
    const bool space = kolvex::is_white_space(c);
    if (start == std::string_view::npos) {
      if (!space) start = at;
    } else if (space) {
      end = at;
      break;
    }
  }
  if (start == std::string_view::npos) return false;
  std::string_view word = rest.substr(start, end - start);
  while (!word.empty() && !is_digit(word.front())) word.remove_prefix(1);
  while (!word.empty() && !is_digit(word.back())) word.remove_suffix(1);
  if (word.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : word) {
    if (!is_digit(c)) return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 4294967295ULL) return false;
  }
  return true;
}

std::vector<RuledRegion> split_ruled_region(std::span<const RulingLine> rulings, const PageTextIndex& index) {
  std::vector<RuledRegion> regions;
  if (rulings.empty()) return regions;
  const std::size_t n = rulings.size();
  RuledRegion current{rulings.front()};
  std::vector<float> values;
  for (std::size_t k = 1; k < n; ++k) {
    const RulingLine& a = rulings[k - 1];
    const RulingLine& b = rulings[k];
    const float hi = std::fmax(a.pos, b.pos);
    const float lo = std::fmin(a.pos, b.pos);
    // An image's placeholder text is never a caption, so the text index
    // serves both tests.
    bool split = index.caption_between(lo, hi);
    if (!split && k >= 2 && k + 2 <= n && hi - lo >= 36) {
      const float left = std::fmin(a.start, b.start) - 6;
      const float right = std::fmax(a.end, b.end) + 6;
      // The band comes in ascending y, so the values need no sort.
      values.assign({lo});
      const auto [from, to] = index.band_range(lo, hi);
      const auto spans = index.spans();
      for (std::size_t i = from; i < to; ++i) {
        const auto& e = spans[i];
        if (lo < e.y && e.y < hi && e.left <= right && e.right >= left) values.push_back(e.y);
      }
      values.push_back(hi);
      float gap = 0;
      float last = values.front();
      for (std::size_t i = 1; i < values.size(); ++i) {
        if (std::fabs(values[i] - last) <= 2.5f) continue;
        gap = std::fmax(gap, values[i] - last);
        last = values[i];
      }
      split = gap >= std::max(0.45f * (hi - lo), 36.0f);
    }
    if (split) {
      regions.push_back(std::move(current));
      current = {b};
    } else {
      current.push_back(b);
    }
  }
  regions.push_back(std::move(current));
  return regions;
}

std::vector<RuledRegion> split_ruled_region(std::span<const RulingLine> rulings, std::span<const TextItem> items,
                                            std::uint32_t page) {
  return split_ruled_region(rulings, PageTextIndex(items, page));
}

bool between_boxes(const RulingLine& a, const RulingLine& b, const PageTextIndex& index,
                   std::span<const RulingLine> v) {
  const float hi = std::fmax(a.pos, b.pos);
  const float lo = std::fmin(a.pos, b.pos);
  if (!(hi - lo > 4)) return false;
  const float left = std::fmin(a.start, b.start) - 6;
  const float right = std::fmax(a.end, b.end) + 6;
  bool from_above = false;
  bool from_below = false;
  for (const RulingLine& r : v) {
    if (!(left <= r.pos && r.pos <= right)) continue;
    if (r.start < hi - 2 && r.end > lo + 2) return false;
    if (std::fabs(r.start - hi) <= 2 && r.end > hi + 2) from_above = true;
    if (std::fabs(r.end - lo) <= 2 && r.start < lo - 2) from_below = true;
  }
  if (!from_above || !from_below) return false;
  const auto [from, to] = index.band_range(lo, hi);
  const auto spans = index.spans();
  for (std::size_t i = from; i < to; ++i) {
    const auto& e = spans[i];
    if (lo < e.y && e.y < hi && e.left <= right && e.right >= left) return false;
  }
  return true;
}

std::span<const RulingLine> box_verticals(std::size_t rules, std::span<const RulingLine> v) {
  constexpr std::size_t max_pairs = 200000;
  if (v.empty() || rules > max_pairs / v.size()) return {};
  return v;
}

std::vector<RuledRegion> ruled_regions(std::span<const RulingLine> merged, const PageTextIndex& index,
                                       std::span<const RulingLine> v) {
  v = box_verticals(merged.size(), v);
  std::vector<RuledRegion> out;
  for (const auto& group : group_rulings_by_extent(merged))
    for (RuledRegion& region : split_ruled_region(group, index)) {
      RuledRegion current{region.front()};
      for (std::size_t k = 1; k < region.size(); ++k) {
        if (between_boxes(region[k - 1], region[k], index, v)) out.push_back(std::exchange(current, {}));
        current.push_back(region[k]);
      }
      out.push_back(std::move(current));
    }
  return out;
}

}  // namespace morvath::tables
