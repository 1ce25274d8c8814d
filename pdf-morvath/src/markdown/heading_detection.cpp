#include "markdown/heading_detection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/numeric.h"
#include "base/text/ascii_case.h"
#include "base/text/char_class.h"
#include "markdown/cell_gap.h"
#include "markdown/line_render.h"
#include "markdown/line_tests.h"
#include "markdown/text_scan.h"

namespace morvath::markdown {
namespace {

constexpr std::array<std::string_view, 15> trailing_stop_words = {
    "a", "an", "as", "at", "by", "in", "of", "on", "or", "to", "and", "for", "the", "from", "with",
};

struct Candidate {
  std::string font;
  std::int32_t x_bucket = 0;
  bool mostly_bold = false;
  bool roman = false;
  std::vector<std::uint32_t> section_numbers;
  std::size_t line_index = 0;
  float line_size = 0;
  std::string text;
};

std::int32_t round_to_i32(float v) { return kolvex::saturating_cast<std::int32_t>(std::round(v)); }

std::int32_t x_bucket_of(const TextLine& line) { return round_to_i32(line.items.front().x / 24.0f); }

std::size_t trimmed_chars(std::string_view s) { return kolvex::count_code_points(kolvex::trim_white_space(s)); }

std::string plain_text(const TextLine& line) {
  return std::string(kolvex::trim_white_space(render_line_inline(line, false, false, false)));
}

// Largest total wins; `prefer` breaks ties between two keys.
template <class Key, class Prefer>
std::optional<Key> heaviest(const std::map<Key, std::size_t>& tally, Prefer prefer) {
  std::optional<Key> best;
  std::size_t best_total = 0;
  for (const auto& [key, total] : tally) {
    if (!best || total > best_total || (total == best_total && prefer(key, *best))) {
      best = key;
      best_total = total;
    }
  }
  return best;
}

struct BoldCounts {
  std::size_t all = 0;
  std::size_t bold = 0;
};

BoldCounts bold_counts(const TextLine& line) {
  BoldCounts counts;
  for (const TextItem& item : line.items) {
    const std::size_t n = trimmed_chars(item.text);
    counts.all += n;
    if (item.is_bold) counts.bold += n;
  }
  return counts;
}

bool all_short_digit_runs(std::string_view s, std::vector<std::uint32_t>& values) {
  values.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    const std::string_view piece = s.substr(start, dot - start);
    if (piece.empty() || piece.size() > 3) return false;
    std::uint32_t value = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    values.push_back(value);
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// '2.1.', '12)' or 'IV.' opening the text.
bool leading_section_number(std::string_view text, std::vector<std::uint32_t>& numbers, bool& roman) {
  std::string_view word = first_word(text);
  if (word.empty() || (word.back() != ')' && word.back() != '.' && word.back() != ':')) return false;
  while (!word.empty() && (word.back() == ')' || word.back() == '.' || word.back() == ':')) word.remove_suffix(1);
  if (word.empty()) return false;
  if (all_short_digit_runs(word, numbers)) {
    roman = false;
    return true;
  }
  if (const auto value = parse_roman_numeral(word)) {
    numbers.assign(1, *value);
    roman = true;
    return true;
  }
  numbers.clear();
  return false;
}

// '1. 3.5 mm': a second word that is a dotted figure.
bool second_word_is_figure(std::string_view text) {
  std::size_t index = 0;
  std::string_view second;
  for_each_word(text, [&](std::string_view word) {
    if (index++ == 1) {
      second = word;
      return false;
    }
    return true;
  });
  const std::size_t first = second.find_first_of(".0123456789");
  if (first == std::string_view::npos) return false;
  const std::size_t last = second.find_last_of(".0123456789");
  const std::string_view stretch = second.substr(first, last - first + 1);
  if (stretch.find('.') == std::string_view::npos) return false;
  for (char c : stretch)
    if (c != '.' && (c < '0' || c > '9')) return false;
  return true;
}

bool capitalised_enough(std::string_view text) {
  std::size_t n = 0;
  std::size_t c = 0;
  for_each_word(text, [&](std::string_view word) {
    std::size_t pos = 0;
    while (pos < word.size()) {
      const char32_t ch = kolvex::next_utf8_char(word, pos);
      if (!kolvex::is_alphabetic(ch)) continue;
      ++n;
      if (kolvex::is_uppercase(ch)) ++c;
      break;
    }
    return true;
  });
  return 2 * c >= std::max<std::size_t>(n, 1);
}

// What the pass reads of a line more than once, rendered once.
struct LineFacts {
  std::string plain;
  BoldCounts counts;
};

std::optional<Candidate> make_candidate(const TextLine& line, std::size_t index, float body_size, LineFacts& facts) {
  std::map<std::int32_t, std::size_t> sizes;
  std::map<std::string_view, std::size_t> fonts;
  for (const TextItem& item : line.items) {
    const std::size_t weight = std::max<std::size_t>(1, trimmed_chars(item.text));
    sizes[round_to_i32(item.font_size * 10.0f)] += weight;
    fonts[item.font.str()] += weight;
  }
  Candidate c;
  c.line_index = index;
  c.line_size = static_cast<float>(*heaviest(sizes, [](std::int32_t a, std::int32_t b) { return a > b; })) / 10.0f;
  if (c.line_size < 0.72f * body_size) return std::nullopt;
  c.text = std::move(facts.plain);
  if (leading_section_number(c.text, c.section_numbers, c.roman) && second_word_is_figure(c.text))
    return std::nullopt;
  c.font = *heaviest(fonts, [](std::string_view a, std::string_view b) { return a < b; });
  const BoldCounts counts = facts.counts;
  c.mostly_bold = counts.all >= 1 && 2 * counts.bold >= counts.all;
  c.x_bucket = x_bucket_of(line);

  const std::string_view text = c.text;
  const std::size_t words = count_words(text);
  const std::size_t chars = kolvex::count_code_points(text);
  if (words == 0 || words > 12 || chars < 4 || chars > 140 || !has_letter(text)) return std::nullopt;
  if (text.ends_with(';') || text.ends_with(',') || text.ends_with('.')) return std::nullopt;
  if (starts_with_bullet(text) || is_caption_line(text) || is_toc_entry(text) || looks_like_body_text(text))
    return std::nullopt;
  if (c.section_numbers.empty() && is_list_item(text)) return std::nullopt;
  if (c.section_numbers.empty() && !c.mostly_bold && !capitalised_enough(text)) return std::nullopt;
  return c;
}

// Min and max of the first-item x over ranges of a page's lines sorted by
// baseline, for the one-cell-of-a-row test.
class RangeMinMax {
 public:
  explicit RangeMinMax(std::vector<float> values) {
    min_.push_back(values);
    max_.push_back(std::move(values));
    for (std::size_t span = 1; span * 2 <= min_[0].size(); span *= 2) {
      const std::vector<float>& pmin = min_.back();
      const std::vector<float>& pmax = max_.back();
      std::vector<float> nmin(pmin.size() - span);
      std::vector<float> nmax(pmax.size() - span);
      for (std::size_t i = 0; i < nmin.size(); ++i) {
        nmin[i] = std::fmin(pmin[i], pmin[i + span]);
        nmax[i] = std::fmax(pmax[i], pmax[i + span]);
      }
      min_.push_back(std::move(nmin));
      max_.push_back(std::move(nmax));
    }
  }

  // [lo, hi), lo < hi.
  std::pair<float, float> query(std::size_t lo, std::size_t hi) const {
    std::size_t level = 0;
    while ((std::size_t{2} << level) <= hi - lo) ++level;
    const std::size_t span = std::size_t{1} << level;
    return {std::fmin(min_[level][lo], min_[level][hi - span]), std::fmax(max_[level][lo], max_[level][hi - span])};
  }

 private:
  std::vector<std::vector<float>> min_;
  std::vector<std::vector<float>> max_;
};

// Lines of each page with items, sorted by baseline.
class RowIndex {
 public:
  explicit RowIndex(std::span<const TextLine> lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].items.empty()) pages_[lines[i].page].entries.push_back({lines[i].y, lines[i].items.front().x});
    for (auto& [page, rows] : pages_) {
      std::stable_sort(rows.entries.begin(), rows.entries.end(),
                       [](const Entry& a, const Entry& b) { return kolvex::TotalLess{}(a.y, b.y); });
      std::vector<float> xs;
      xs.reserve(rows.entries.size());
      for (const Entry& e : rows.entries) xs.push_back(e.x);
      rows.x_range.emplace(std::move(xs));
    }
  }

  // Another line of the page on the same baseline (within 2) starting 24
  // or more away: the line is one cell of a row. The line itself is in the
  // range but never 24 away from itself.
  bool in_row(const TextLine& line) const {
    const float y = line.y;
    const float x = line.items.front().x;
    if (std::isnan(y) || std::isnan(x)) return false;
    const auto page = pages_.find(line.page);
    if (page == pages_.end()) return false;
    const std::vector<Entry>& entries = page->second.entries;
    const auto less = [](const Entry& e, float v) { return kolvex::TotalLess{}(e.y, v); };
    const auto lo = std::lower_bound(entries.begin(), entries.end(), y - 2.0f, less);
    const auto hi = std::upper_bound(entries.begin(), entries.end(), y + 2.0f,
                                     [](float v, const Entry& e) { return kolvex::TotalLess{}(v, e.y); });
    if (lo >= hi) return false;
    const auto [min_x, max_x] = page->second.x_range->query(static_cast<std::size_t>(lo - entries.begin()),
                                                            static_cast<std::size_t>(hi - entries.begin()));
    return std::fabs(min_x - x) >= 24.0f || std::fabs(max_x - x) >= 24.0f;
  }

 private:
  struct Entry {
    float y;
    float x;
  };
  struct Rows {
    std::vector<Entry> entries;
    std::optional<RangeMinMax> x_range;
  };
  std::map<std::uint32_t, Rows> pages_;
};

bool passes_member_checks(const Candidate& c, const TextLine& line, const RowIndex& rows) {
  const std::string_view text = c.text;
  if (text.ends_with('-')) return false;
  const std::string last = kolvex::ascii_lower(last_word(text));
  for (std::string_view stop : trailing_stop_words)
    if (last == stop) return false;
  if (count_words(text) == 2) {
    const std::string_view first = first_word(text);
    const std::string_view second = last_word(text);
    const bool single_letter = kolvex::count_code_points(first, 2) == 1 && has_letter(first);
    const bool digits = std::all_of(second.begin(), second.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (single_letter && digits) return false;
  }
  if (has_cell_gap(line)) return false;
  return !rows.in_row(line);
}

using NumberKey = std::pair<bool, std::vector<std::uint32_t>>;

// Members whose numbers nest (2 and 2.1) with a partner that is not a close
// neighbour on the same page.
std::unordered_set<std::size_t> paired_members(const std::vector<const Candidate*>& numbered,
                                               std::span<const TextLine> lines) {
  std::map<NumberKey, std::vector<std::size_t>> by_numbers;  // positions in numbered
  for (std::size_t m = 0; m < numbered.size(); ++m)
    by_numbers[{numbered[m]->roman, numbered[m]->section_numbers}].push_back(m);
  auto close = [&](const Candidate* a, const Candidate* b) {
    const std::size_t ia = a->line_index;
    const std::size_t ib = b->line_index;
    return lines[ia].page == lines[ib].page && (ia > ib ? ia - ib : ib - ia) < 3;
  };
  // Only four other lines lie fewer than 3 lines away, so a partner list
  // longer than four always holds a distant partner.
  auto has_distant = [&](const Candidate* c, const std::vector<std::size_t>& partners) {
    if (partners.size() > 4) return true;
    for (std::size_t p : partners)
      if (!close(c, numbered[p])) return true;
    return false;
  };
  std::map<NumberKey, std::vector<std::size_t>> extensions;
  for (std::size_t m = 0; m < numbered.size(); ++m) {
    const auto& numbers = numbered[m]->section_numbers;
    for (std::size_t len = 1; len < numbers.size(); ++len) {
      NumberKey prefix{numbered[m]->roman, std::vector<std::uint32_t>(numbers.begin(), numbers.begin() + len)};
      if (by_numbers.count(prefix)) extensions[std::move(prefix)].push_back(m);
    }
  }
  std::unordered_set<std::size_t> paired;
  for (const auto& [prefix, longer] : extensions) {
    const std::vector<std::size_t>& shorter = by_numbers[prefix];
    for (std::size_t s : shorter)
      if (has_distant(numbered[s], longer)) paired.insert(numbered[s]->line_index);
    for (std::size_t l : longer)
      if (has_distant(numbered[l], shorter)) paired.insert(numbered[l]->line_index);
  }
  return paired;
}

std::size_t level_of(const Candidate& c, float body_size, std::span<const float> heading_sizes) {
  if (!c.section_numbers.empty()) return std::min<std::size_t>(c.section_numbers.size(), 6);
  const float r = c.line_size / body_size;
  const std::size_t n = heading_sizes.size();
  auto known = [&]() -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < n; ++k)
      if (std::fabs(c.line_size - heading_sizes[k]) < 0.5f) return k + 1;
    return std::nullopt;
  };
  const std::size_t tail = std::min<std::size_t>(std::max<std::size_t>(n, 1), 5) + 1;
  if (n > 0 && r >= 1.05f && r < 1.2f && c.mostly_bold)
    if (const auto level = known()) return *level;
  if (r < 1.2f) return tail;
  if (n > 0) {
    if (const auto level = known()) return *level;
    return r >= 1.5f ? std::min<std::size_t>(n, 3) + 1 : tail;
  }
  if (r >= 2.0f) return 1;
  if (r >= 1.5f) return 2;
  if (r >= 1.25f) return 3;
  return 4;
}

}  // namespace

std::unordered_map<std::size_t, std::size_t> detect_headings(std::span<const TextLine> lines, float body_size,
                                                             std::span<const float> heading_sizes,
                                                             const std::unordered_set<std::size_t>& skip_lines) {
  std::unordered_map<std::size_t, std::size_t> result;

  // One pass: the statistics and the candidates, each line's facts read
  // once and not kept.
  std::map<std::string, std::size_t> font_chars;
  std::map<std::int32_t, std::size_t> bucket_chars;
  std::vector<Candidate> candidates;
  std::size_t eligible = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    for (const TextItem& item : line.items)
      if (!item.is_bold) font_chars[item.font.str()] += trimmed_chars(item.text);
    if (line.items.empty()) continue;
    LineFacts facts{plain_text(line), bold_counts(line)};
    if (facts.counts.all == 0 || 2 * facts.counts.bold < facts.counts.all)
      bucket_chars[x_bucket_of(line)] += kolvex::count_code_points(facts.plain);
    if (skip_lines.count(i)) continue;
    ++eligible;
    if (auto c = make_candidate(line, i, body_size, facts)) candidates.push_back(std::move(*c));
  }
  if (candidates.empty()) return result;
  const auto body_font = heaviest(font_chars, [](const std::string& a, const std::string& b) { return a < b; });
  const auto body_bucket = heaviest(bucket_chars, [](std::int32_t a, std::int32_t b) { return a < b; });
  const bool too_many = candidates.size() * 100 > eligible * 20;
  const std::size_t limit = std::max<std::size_t>(4, eligible / 5);

  std::map<std::tuple<std::string, std::int32_t, bool>, std::vector<const Candidate*>> groups;
  for (const Candidate& c : candidates) groups[{c.font, c.x_bucket, c.mostly_bold}].push_back(&c);

  std::optional<RowIndex> rows;
  for (const auto& [style, members] : groups) {
    if (members.size() < 2 || members.size() > limit) continue;
    const auto& [font, bucket, bold] = style;
    const bool plain_style = too_many || !bold || (body_font && *body_font == font);

    std::vector<const Candidate*> numbered;
    for (const Candidate* c : members)
      if (!c->section_numbers.empty() &&
          (c->line_size >= 1.05f * body_size || (c->mostly_bold && (!body_font || *body_font != c->font))))
        numbered.push_back(c);
    const std::unordered_set<std::size_t> paired = paired_members(numbered, lines);

    bool look = false;
    if (!plain_style) {
      float lo = std::numeric_limits<float>::quiet_NaN();
      float hi = lo;
      std::unordered_set<std::string_view> texts;
      for (const Candidate* c : members) {
        lo = std::fmin(lo, c->line_size);
        hi = std::fmax(hi, c->line_size);
        texts.insert(c->text);
      }
      look = hi - lo >= 0.4f;
      if (!look && texts.size() >= 2) {
        if (!rows) rows.emplace(lines);
        look = std::all_of(members.begin(), members.end(), [&](const Candidate* c) {
          return passes_member_checks(*c, lines[c->line_index], *rows);
        });
      }
    }
    bool placed = look && body_bucket &&
                  std::abs(static_cast<std::int64_t>(bucket) - static_cast<std::int64_t>(*body_bucket)) >= 4;
    for (std::size_t m = 0; placed && m < members.size(); ++m) {
      if (lines[members[m]->line_index].page != lines[members[0]->line_index].page) placed = false;
      if (m > 0 && members[m]->line_index - members[m - 1]->line_index < 4) placed = false;
    }
    const bool all_small = std::all_of(members.begin(), members.end(),
                                       [&](const Candidate* c) { return c->line_size < 0.95f * body_size; });
    for (const Candidate* c : members)
      if ((placed && all_small) || paired.count(c->line_index))
        result[c->line_index] = level_of(*c, body_size, heading_sizes);
  }
  return result;
}

}  // namespace morvath::markdown
