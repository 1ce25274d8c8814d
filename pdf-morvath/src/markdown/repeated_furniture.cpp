#include "markdown/repeated_furniture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "markdown/line_render.h"

namespace morvath::markdown {
namespace {

constexpr std::size_t min_key_bytes = 10;
constexpr std::size_t band_positions = 5;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool usable_key(const std::string& key) { return key.size() >= min_key_bytes && !all_same_char(key); }

// Distinct baselines of one page, ascending.
class PagePositions {
 public:
  void add(float y) { ys_.push_back(y); }

  void finish() {
    std::sort(ys_.begin(), ys_.end(), kolvex::TotalLess{});
    ys_.erase(std::unique(ys_.begin(), ys_.end(), [](float a, float b) { return a == b; }), ys_.end());
    first_number_ = static_cast<std::size_t>(
        std::find_if(ys_.begin(), ys_.end(), [](float v) { return !std::isnan(v); }) - ys_.begin());
    end_number_ = first_number_;
    while (end_number_ < ys_.size() && !std::isnan(ys_[end_number_])) ++end_number_;
  }

  // Among the five lowest or five highest distinct baselines, or a page of
  // at most ten.
  bool in_band(float y) const {
    const std::size_t n = ys_.size();
    if (n <= 2 * band_positions) return true;
    const std::optional<std::size_t> i = first_near(y);
    return i && (*i < band_positions || *i >= n - band_positions);
  }

 private:
  // The first position less than 0.1 from y: the distance falls, then rises.
  std::optional<std::size_t> first_near(float y) const {
    if (std::isnan(y)) return std::nullopt;
    const auto begin = ys_.begin() + static_cast<std::ptrdiff_t>(first_number_);
    const auto end = ys_.begin() + static_cast<std::ptrdiff_t>(end_number_);
    const auto split = std::partition_point(begin, end, [&](float p) { return p <= y; });
    const auto near = std::partition_point(begin, split, [&](float p) { return !(std::fabs(p - y) < 0.1f); });
    if (near != split) return static_cast<std::size_t>(near - ys_.begin());
    if (split != end && std::fabs(*split - y) < 0.1f) return static_cast<std::size_t>(split - ys_.begin());
    return std::nullopt;
  }

  std::vector<float> ys_;
  std::size_t first_number_ = 0;
  std::size_t end_number_ = 0;
};

std::int32_t y_bucket(float y) { return kolvex::saturating_cast<std::int32_t>(std::round(y * 10.0f)); }

struct KeyStats {
  std::set<std::uint32_t> pages;
  std::vector<float> heights;
};

bool steady(const std::vector<float>& h, float extent) {
  float sum = 0;
  for (const float v : h) sum += v;
  const float count = static_cast<float>(h.size());
  const float mean = sum / count;
  float squares = 0;
  for (const float v : h) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / count) / extent < 0.05f;
}

std::unordered_set<std::string> accepted_keys(const std::unordered_map<std::string, KeyStats>& stats,
                                              std::uint64_t min_repeats, float extent) {
  std::unordered_set<std::string> out;
  for (const auto& [key, s] : stats)
    if (s.pages.size() >= min_repeats && !is_structural_line(key) && steady(s.heights, extent)) out.insert(key);
  return out;
}

}  // namespace

std::string normalize_repeat_text(std::string_view text) {
  std::string joined;
  std::size_t pos = 0;
  while (pos < text.size()) {
    pos += kolvex::leading_white_space(text.substr(pos));
    std::size_t end = pos;
    while (end < text.size()) {
      std::size_t next = end;
      if (kolvex::is_white_space(kolvex::next_utf8_char(text, next))) break;
      end = next;
    }
    if (end > pos) {
      if (!joined.empty()) joined += ' ';
      joined.append(text.substr(pos, end - pos));
    }
    pos = end;
  }
  std::string_view key = joined;
  while (!key.empty() && is_digit(key.front())) key.remove_prefix(1);
  key.remove_prefix(kolvex::leading_white_space(key));
  while (!key.empty() && is_digit(key.back())) key.remove_suffix(1);
  key = kolvex::trim_white_space_end(key);
  return std::string(key);
}

bool all_same_char(std::string_view text) {
  std::size_t pos = 0;
  const char32_t first = kolvex::next_utf8_char(text, pos);
  while (pos < text.size())
    if (kolvex::next_utf8_char(text, pos) != first) return false;
  return true;
}

bool is_structural_line(std::string_view text) {
  const std::string_view t = text.substr(kolvex::leading_white_space(text));
  if (t.empty()) return false;
  if (t.starts_with("#") || t.starts_with("- ") || t.starts_with("* ") || t.starts_with("\u2022 ")) return true;
  return is_digit(t.front()) && (t.find(". ") != std::string_view::npos || t.find(") ") != std::string_view::npos);
}

std::vector<TextLine> remove_repeated_headers_footers(std::vector<TextLine> lines, std::uint32_t page_count) {
  if (lines.empty() || page_count < 3) return lines;
  const std::size_t n = lines.size();

  std::map<std::uint32_t, std::pair<float, float>> extents;
  std::unordered_map<std::uint32_t, PagePositions> positions;
  for (const TextLine& line : lines) {
    auto [it, fresh] = extents.try_emplace(line.page, line.y, line.y);
    if (!fresh) {
      it->second.first = std::fmin(it->second.first, line.y);
      it->second.second = std::fmax(it->second.second, line.y);
    }
    positions[line.page].add(line.y);
  }
  for (auto& entry : positions) entry.second.finish();
  float extent_sum = 0;
  for (const auto& entry : extents) extent_sum += entry.second.second - entry.second.first;
  float extent = extent_sum / static_cast<float>(extents.size());
  if (!(extent >= 1.0f)) extent = 1.0f;

  const auto in_band = [&](std::uint32_t page, float y) { return positions.at(page).in_band(y); };

  // Only lines in a page's top or bottom band can repeat, so only their
  // texts and the position groups that open there are kept: a few per page.
  // Position groups in first-appearance order, their lines ascending.
  std::map<std::pair<std::uint32_t, std::int32_t>, std::vector<std::size_t>> groups;
  std::map<std::pair<std::uint32_t, std::int32_t>, std::vector<std::size_t>> open_groups;
  const auto keep_open_groups = [&] {
    for (auto& [where, members] : open_groups) {
      const TextLine& first = lines[members.front()];
      if (in_band(first.page, first.y)) groups.emplace(where, std::move(members));
    }
    open_groups.clear();
  };
  // Lines sorted by page close their page's groups when the page ends.
  const bool by_page = std::is_sorted(lines.begin(), lines.end(),
                                      [](const TextLine& a, const TextLine& b) { return a.page < b.page; });
  for (std::size_t i = 0; i < n; ++i) {
    if (by_page && i > 0 && lines[i].page != lines[i - 1].page) keep_open_groups();
    open_groups[{lines[i].page, y_bucket(lines[i].y)}].push_back(i);
  }
  keep_open_groups();

  const auto plain = [&](std::size_t i) { return render_line_inline(lines[i], false, false, false); };
  // Line index to its key, ascending.
  std::vector<std::pair<std::size_t, std::string>> line_keys;
  std::unordered_map<std::string, KeyStats> line_stats;
  for (std::size_t i = 0; i < n; ++i) {
    if (!in_band(lines[i].page, lines[i].y)) continue;
    std::string key = normalize_repeat_text(plain(i));
    if (!usable_key(key)) continue;
    KeyStats& s = line_stats[key];
    s.pages.insert(lines[i].page);
    s.heights.push_back(lines[i].y);
    line_keys.emplace_back(i, std::move(key));
  }

  struct GroupKey {
    const std::vector<std::size_t>* members;
    std::uint32_t page;
    std::string key;
  };
  std::vector<GroupKey> group_keys;
  std::unordered_map<std::string, KeyStats> group_stats;
  for (const auto& [where, members] : groups) {
    if (members.size() < 2) continue;
    const TextLine& first = lines[members.front()];
    std::string text;
    for (std::size_t k = 0; k < members.size(); ++k) {
      if (k) text += ' ';
      text += plain(members[k]);
    }
    std::string key = normalize_repeat_text(text);
    if (!usable_key(key)) continue;
    KeyStats& s = group_stats[key];
    s.pages.insert(first.page);
    s.heights.push_back(first.y);
    group_keys.push_back({&members, first.page, std::move(key)});
  }

  const std::uint64_t min_repeats = std::max<std::uint64_t>(3, std::uint64_t{page_count} * 30 / 100);
  const auto accepted_lines = accepted_keys(line_stats, min_repeats, extent);
  const auto accepted_groups = accepted_keys(group_stats, min_repeats, extent);
  if (accepted_lines.empty() && accepted_groups.empty()) return lines;

  std::vector<bool> marked(n, false);
  std::unordered_map<std::string, std::uint32_t> kept_page;
  for (const auto& [i, key] : line_keys) {
    if (!accepted_lines.contains(key)) continue;
    const auto [it, fresh] = kept_page.try_emplace(key, lines[i].page);
    if (!fresh && lines[i].page > it->second) marked[i] = true;
  }
  std::unordered_map<std::string, std::uint32_t> kept_group_page;
  for (const GroupKey& g : group_keys) {
    if (!accepted_groups.contains(g.key)) continue;
    auto [it, fresh] = kept_group_page.try_emplace(g.key, g.page);
    if (!fresh) it->second = std::min(it->second, g.page);
  }
  for (const GroupKey& g : group_keys) {
    const auto it = kept_group_page.find(g.key);
    if (it == kept_group_page.end() || g.page <= it->second) continue;
    for (const std::size_t i : *g.members) marked[i] = true;
  }
  // A page number or short label on a removed line's baseline goes with it.
  for (const auto& [where, members] : groups) {
    if (std::any_of(members.begin(), members.end(), [&](std::size_t i) { return marked[i]; }))
      for (const std::size_t i : members) marked[i] = true;
  }
  if (std::none_of(marked.begin(), marked.end(), [](bool m) { return m; })) return lines;

  // Compacted in place.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (marked[i]) continue;
    if (kept != i) lines[kept] = std::move(lines[i]);
    ++kept;
  }
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end());
  return lines;
}

}  // namespace morvath::markdown
