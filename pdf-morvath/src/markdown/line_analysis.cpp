/*
 * Analyses a document's text lines in a fixed sequence of steps that share one LineAnalysis. It
 * measures the body size, folds large drop capitals into the paragraphs they open, finds the
 * heading sizes, merges headings and bold titles wrapped over several lines, and derives a
 * paragraph gap limit. It then marks short standalone lines and long bold runs, detects headings
 * and finds the frequent structure-role heading levels. Each step reads fields that earlier steps
 * set (body_size, heading_sizes, gap_limit, lines), so analyse_lines must keep their order. The
 * indices stored in short_lines and bold_run_lines refer to the lines left after every merge.
 */
#include "markdown/line_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/lower_case.h"
#include "markdown/cell_gap.h"
#include "markdown/heading_detection.h"
#include "markdown/heading_level.h"
#include "markdown/line_render.h"
#include "markdown/line_tests.h"
#include "markdown/overlap_index.h"
#include "markdown/text_scan.h"

namespace morvath::markdown {
namespace {

using structure::StructRoleKind;

// A short line whose last word, lower-cased, is one of these reads as cut off mid-phrase, so
// find_short_lines never marks it.
constexpr std::array<std::string_view, 30> short_line_stop_words = {
    "the", "a",    "an",    "and", "or",  "of",   "in",   "to",  "for", "with", "by",  "on",  "at",  "from", "as",
    "is",  "are",  "was",   "were", "be", "that", "this", "their", "its", "our", "your", "has", "have", "had", "not",
};

// The returned view points into buffer, so it is valid only until the next call that reuses the
// same buffer.
std::string_view trimmed_plain(const TextLine& line, std::string& buffer) {
  buffer = render_line_inline(line, false, false, false);
  return kolvex::trim_white_space(buffer);
}

// A line's size is its first item's font size; an empty line gets 0.
float line_size(const TextLine& line) { return line.items.empty() ? 0.0f : line.items.front().font_size; }

// Keys sizes in tenths of a point, so 10.5 becomes 105; the saturating cast keeps huge sizes from
// overflowing the key.
std::int32_t size_key(float size) { return kolvex::saturating_cast<std::int32_t>(size * 10.0f); }

// False for empty text as well as for text that starts with a non-lower-case character.
bool starts_lower(std::string_view trimmed) {
  const auto c = first_char(trimmed);
  return c && kolvex::is_lowercase(*c);
}

bool starts_upper(std::string_view trimmed) {
  const auto c = first_char(trimmed);
  return c && kolvex::is_uppercase(*c);
}

// An empty line is never all bold.
bool all_items_bold(const TextLine& line) {
  return !line.items.empty() &&
         std::all_of(line.items.begin(), line.items.end(), [](const TextItem& item) { return item.is_bold; });
}

// Step 1: the most common line size of 9 points or more.
void measure_body_size(const std::vector<TextLine>& lines, std::optional<float> override_size, LineAnalysis& a) {
  // The negated comparison also skips a line whose size is NaN.
  for (const TextLine& line : lines) {
    if (line.items.empty() || !(line_size(line) >= 9.0f)) continue;
    ++a.size_histogram[size_key(line_size(line))];
    ++a.histogram_total;
  }
  // The most frequent key wins, and a tie goes to the smaller size: with 40 lines at 10.0 and 40
  // at 11.0, the body size is 10.0.
  const std::pair<const std::int32_t, std::size_t>* best = nullptr;
  for (const auto& entry : a.size_histogram)
    if (!best || entry.second > best->second || (entry.second == best->second && entry.first < best->first))
      best = &entry;
  // With no line of 9 points or more the body size is 12; an override replaces either result, but
  // the histogram is still filled.
  a.body_size = best ? static_cast<float>(best->first) / 10.0f : 12.0f;
  if (override_size) a.body_size = *override_size;
}

// Step 2: a large one- or two-letter line is the first letter of a
// paragraph below it that starts in lower case. One that finds no such
// paragraph is kept as it is: dropping it would lose a letter of the text.
// The kept lines are compacted in place.
std::vector<TextLine> merge_drop_caps(std::vector<TextLine> lines, float body_size) {
  struct Kept {
    bool starts_lower = false;
    bool opens_text = false;  // not empty and not starting in lower case
  };
  // The kept lines are compacted to the front of the same vector, and this view grows over them;
  // the slots beyond it hold lines already moved from.
  std::span<TextLine> kept(lines.data(), 0);
  std::vector<Kept> facts;
  // Page to the kept lines that a capital may join, in order.
  std::map<std::uint32_t, std::set<std::size_t>> targets;
  // Only the first line of a paragraph may take a capital: it starts in lower case, and the line
  // before it, if any, opens text rather than continuing a lower-case paragraph.
  auto eligible = [&](std::size_t j) { return facts[j].starts_lower && (j == 0 || facts[j - 1].opens_text); };
  std::string buffer;
  for (TextLine& line : lines) {
    const std::string_view t = trimmed_plain(line, buffer);
    // With a body size of 10, a capital is one or two characters, upper case first, set at 25
    // points or more.
    const bool capital = (t.size() == 1 || t.size() == 2) && line_size(line) >= 2.5f * body_size && starts_upper(t);
    if (capital) {
      auto page = targets.find(line.page);
      // The set is ordered, so begin() is the earliest waiting kept line on the capital's page;
      // that line precedes the capital in the list.
      if (page != targets.end() && !page->second.empty()) {
        const std::size_t j = *page->second.begin();
        TextLine& target = kept[j];
        if (!target.items.empty()) {
          TextItem& first = target.items.front();
          // A capital "T" joined to a target whose first item is "he quick" gives "The quick".
          first.text = std::string(t) + std::string(kolvex::trim_white_space(first.text));
          // The capital stands apart, larger: the word has no one width.
          first.first_word_width = -1;
        }
        // The target now opens with the capital.
        page->second.erase(page->second.begin());
        // The target now opens text, so the line after it may become eligible in turn.
        facts[j] = {false, true};
        if (j + 1 < kept.size() && eligible(j + 1)) targets[kept[j + 1].page].insert(j + 1);
        continue;
      }
    }
    // Facts are pushed in kept order, so facts[j] always describes kept[j]; a capital that found
    // no target is kept like any other line.
    facts.push_back({starts_lower(t), !t.empty() && !starts_lower(t)});
    TextLine& slot = lines[kept.size()];
    if (&slot != &line) slot = std::move(line);
    kept = std::span<TextLine>(lines.data(), kept.size() + 1);
    if (eligible(kept.size() - 1)) targets[kept.back().page].insert(kept.size() - 1);
  }
  // Drops the moved-from tail behind the kept lines.
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept.size()), lines.end());
  return lines;
}

// Sizes largest first, each at least 0.5 from every size kept before it.
std::vector<float> distinct_sizes(std::vector<float> sizes) {
  // Stable descending sort under TotalLess; for example 18, 17.8 and 14 keep 18 and 14, because
  // 17.8 is within 0.5 of 18.
  std::stable_sort(sizes.begin(), sizes.end(), [](float a, float b) { return kolvex::TotalLess{}(b, a); });
  std::vector<float> kept;
  for (float s : sizes) {
    const bool near = std::any_of(kept.begin(), kept.end(), [&](float k) { return std::fabs(k - s) < 0.5f; });
    if (!near) kept.push_back(s);
  }
  return kept;
}

// Step 3.
void find_heading_sizes(LineAnalysis& a) {
  std::vector<float> sizes;
  std::string buffer;
  for (const TextLine& line : a.lines) {
    // With a body size of 10, only lines of 12 points or more are candidates; a line with text but
    // no letter, such as a large page number, is skipped.
    if (line.items.empty() || !(line_size(line) / a.body_size >= 1.2f)) continue;
    const std::string_view t = trimmed_plain(line, buffer);
    if (t.empty() || kolvex::has_alphabetic(t)) sizes.push_back(line_size(line));
  }
  a.heading_sizes = distinct_sizes(std::move(sizes));
  // With no large line, the bold heading sizes stand in; next_bold_heading_size advances position
  // on each call until it returns nothing.
  if (a.heading_sizes.empty()) {
    sizes.clear();
    std::size_t position = 0;
    while (const auto size = next_bold_heading_size(a.lines, position, a.body_size)) sizes.push_back(*size);
    a.heading_sizes = distinct_sizes(std::move(sizes));
  }
  // Later steps only look at the four largest sizes.
  a.heading_size_count = std::min<std::size_t>(a.heading_sizes.size(), 4);
}

// Step 4: headings and bold titles set over two lines become one line. The
// kept lines are compacted in place.
std::vector<TextLine> merge_continuation_lines(std::vector<TextLine> lines, const LineAnalysis& a,
                                               const StructIndex* index) {
  // out counts the kept lines; lines[out - 1] is p, the line the current one may merge into.
  std::size_t out = 0;
  const std::span<const float> sizes(a.heading_sizes.data(), a.heading_size_count);
  HeadingLevelFacts p_facts;
  std::size_t p_words = 0;
  bool p_all_bold = false;
  std::string p_text;  // plain text of p, end-trimmed for the ':' test
  std::string buffer;
  for (TextLine& c : lines) {
    HeadingLevelFacts c_facts;
    c_facts.add(c.page, c.items, index);
    const std::string_view c_plain = trimmed_plain(c, buffer);
    const std::size_t c_words = count_words(c_plain);
    // Moves c into the next kept slot and makes its facts, word count, boldness and text the new
    // p.
    const auto keep = [&] {
      if (&lines[out] != &c) lines[out] = std::move(c);
      ++out;
      p_facts = c_facts;
      p_words = c_words;
      p_all_bold = all_items_bold(lines[out - 1]);
      p_text = std::string(c_plain);
    };
    if (out == 0) {
      keep();
      continue;
    }
    TextLine& p = lines[out - 1];
    const auto hc = c_facts.level(a.body_size, sizes);
    const auto hp = p_facts.level(a.body_size, sizes);
    const float size_c = c.items.empty() ? a.body_size : line_size(c);
    // dy is positive when c sits below p; with a size of 10, lines merge only when dy is between 0
    // and 16.
    const float dy = p.y - c.y;
    const bool same_page = p.page == c.page;
    // The two lines together must have fewer than 21 words.
    const bool few_words = p_words + c_words < 21;
    bool merge = false;
    // A wrapped heading's lines sit one line pitch apart; a wider gap is
    // the spacing between two headings of the same size.
    if (hc && hp == hc && same_page && dy > 0 && dy < 1.6f * size_c && few_words) merge = true;
    // Two bold non-heading lines merge when the second starts in lower case and the first does not
    // end with ':', ';', '!', '.' or '?'.
    if (!hc && !hp && same_page && p_all_bold && all_items_bold(c) && dy > 0 && dy < 1.6f * size_c &&
        starts_lower(c_plain) && few_words) {
      const std::string_view p_end = kolvex::trim_white_space_end(p_text);
      const char last = p_end.empty() ? '\0' : p_end.back();
      merge = p_end.empty() || (last != ':' && last != ';' && last != '!' && last != '.' && last != '?');
    }
    if (!merge) {
      keep();
      continue;
    }
    // Only the appended items are added to p's facts, and the first of them gets exactly one
    // leading space.
    const std::size_t first_new = p.items.size();
    for (std::size_t k = 0; k < c.items.size(); ++k) {
      TextItem item = std::move(c.items[k]);
      if (k == 0) item.text = " " + std::string(trim_start(item.text));
      p.items.push_back(std::move(item));
    }
    // c's items have been moved out; the now-empty c is left behind and removed by the final
    // erase.
    p_facts.add(p.page, std::span<const TextItem>(p.items).subspan(first_new), index);
    p_words += c_words;
    p_all_bold = p_all_bold && all_items_bold(c);
    p_text += ' ';
    p_text += c_plain;
  }
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(out), lines.end());
  return lines;
}

// Step 5.
float paragraph_gap_limit(const std::vector<TextLine>& lines, float body_size) {
  // Only positive gaps between neighbours on the same page count, and only those under ten body
  // sizes, which drops page jumps and column returns.
  std::vector<float> gaps;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].page != lines[i - 1].page) continue;
    const float gap = lines[i - 1].y - lines[i].y;
    if (gap > 0 && gap < 10 * body_size) gaps.push_back(gap);
  }
  // With fewer than five gaps there is too little to measure, so the limit is 1.8 body sizes.
  if (gaps.size() < 5) return 1.8f * body_size;
  std::stable_sort(gaps.begin(), gaps.end(), kolvex::TotalLess{});
  const float median = gaps[gaps.size() / 2];
  // With mostly one-line paragraphs the median is the paragraph spacing;
  // when the lower quartile would call the median a break, it is the pitch.
  const float quartile = gaps[gaps.size() / 4];
  // For example, with a quartile of 12 and a median of 20, 20 exceeds 15.6, so the pitch is 12 and
  // the limit is the larger of 1.5 body sizes and 15.6.
  const float pitch = median > 1.3f * quartile ? quartile : median;
  return std::fmax(1.5f * body_size, 1.3f * pitch);
}

// The line's first item sets the size, which must fall in [0.95, 1.2) body sizes; every item must
// be bold and within 0.5 of it.
bool is_bold_body_line(const TextLine& line, float body_size) {
  if (line.items.empty()) return false;
  const float s = line_size(line);
  if (!(s >= 0.95f * body_size && s < 1.2f * body_size)) return false;
  return std::all_of(line.items.begin(), line.items.end(),
                     [&](const TextItem& item) { return item.is_bold && std::fabs(item.font_size - s) < 0.5f; });
}

// last is the inclusive index of the run's final line; words is the run's total word count.
struct BoldRun {
  std::size_t last = 0;
  std::size_t words = 0;
};

// The bold body lines that follow line i closely, in one column.
BoldRun bold_run(const std::vector<TextLine>& lines, std::size_t i, float body_size, float gap_limit) {
  std::string buffer;
  BoldRun run{i, count_words(trimmed_plain(lines[i], buffer))};
  // The run grows while the next line is bold body text on the same page, below within gap_limit,
  // with a left edge within 40 of the current line; callers check line i itself.
  while (run.last + 1 < lines.size()) {
    const TextLine& k = lines[run.last];
    const TextLine& j = lines[run.last + 1];
    const float dy = k.y - j.y;
    if (!is_bold_body_line(j, body_size) || j.page != k.page || !(dy > 0 && dy <= gap_limit) ||
        !(std::fabs(k.items.front().x - j.items.front().x) <= 40.0f))
      break;
    ++run.last;
    run.words += count_words(trimmed_plain(j, buffer));
  }
  return run;
}

// Step 6: a bold title the layout split over two or three lines becomes
// one line when nothing sits right above it (or it is numbered).
std::vector<TextLine> merge_bold_heading_runs(std::vector<TextLine> lines, float body_size, float gap_limit) {
  // Built on the first run that needs it, over the lines as they came.
  std::optional<OverlapIndex> overlaps;
  // Marks lines whose items were folded into an earlier line, for the compaction below.
  std::vector<bool> taken(lines.size(), false);
  std::string buffer;
  for (std::size_t i = 0; i < lines.size();) {
    if (!is_bold_body_line(lines[i], body_size)) {
      ++i;
      continue;
    }
    const BoldRun run = bold_run(lines, i, body_size, gap_limit);
    const std::size_t count = run.last - i + 1;
    // Only runs of two or three lines with at most 15 words are titles.
    if (count >= 2 && count <= 3 && run.words <= 15) {
      // The NaN seeds vanish on the first item, because fmin and fmax return the other argument
      // when one is NaN.
      float left = std::numeric_limits<float>::quiet_NaN();
      float right = left;
      for (std::size_t k = i; k <= run.last; ++k)
        for (const TextItem& item : lines[k].items) {
          left = std::fmin(left, item.x);
          right = std::fmax(right, item.x + item.width);
        }
      const std::uint32_t page = lines[i].page;
      if (!overlaps) overlaps.emplace(lines);
      const bool above = overlaps->any_above(page, lines[i].y, gap_limit, left, right);
      const bool below = overlaps->any_below(page, lines[run.last].y, gap_limit, left, right);
      const bool numbered = parse_section_number(trimmed_plain(lines[i], buffer));
      // With a line just above, only a numbered run merges; otherwise it merges unless a line sits
      // just below and it is unnumbered.
      if (above ? numbered : (!below || numbered)) {
        for (std::size_t k = i + 1; k <= run.last; ++k) {
          for (TextItem& item : lines[k].items) lines[i].items.push_back(std::move(item));
          taken[k] = true;
        }
      }
    }
    // The scan resumes after the whole run, whether or not it merged.
    i = run.last + 1;
  }
  // Compacted in place.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (taken[i]) continue;
    if (kept != i) lines[kept] = std::move(lines[i]);
    ++kept;
  }
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end());
  return lines;
}

// The word is lower-cased in full before the lookup, so "The" matches "the".
bool is_short_line_stop_word(std::string_view word) {
  const std::string lowered = kolvex::lower_case_full(word);
  return std::find(short_line_stop_words.begin(), short_line_stop_words.end(), lowered) !=
         short_line_stop_words.end();
}

// Step 7.
void find_short_lines(LineAnalysis& a) {
  const std::vector<TextLine>& lines = a.lines;
  std::string buffer;
  std::map<std::uint32_t, std::pair<std::size_t, std::size_t>> per_page;  // lines, short lines
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    // Every line counts toward its page's total, including lines that later fail the tests.
    ++per_page[line.page].first;
    const std::string_view t = trimmed_plain(line, buffer);
    const std::size_t words = count_words(t);
    // A candidate has one to six words, at least four bytes of text and at least one item.
    if (words < 1 || words > 6 || t.size() < 4 || line.items.empty()) continue;
    if (!(line_size(line) >= 0.95f * a.body_size) || is_list_item(t) || is_caption_line(t)) continue;
    if (t.back() == ';' || t.back() == ',' || t.back() == '-') continue;
    if (is_short_line_stop_word(last_word(t))) continue;
    // A neighbour breaks the isolation only when it is on the same page within gap_limit, measured
    // as an absolute distance.
    const bool alone_above = i == 0 || lines[i - 1].page != line.page ||
                             std::fabs(lines[i - 1].y - line.y) > a.gap_limit;
    const bool alone_below = i + 1 == lines.size() || lines[i + 1].page != line.page ||
                             std::fabs(line.y - lines[i + 1].y) > a.gap_limit;
    if (alone_above && alone_below) {
      a.short_lines.insert(i);
      ++per_page[line.page].second;
    }
  }
  // A page made mostly of short lines is a list or a form, not headings.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& [count, short_count] = per_page[lines[i].page];
    // For example, a page of 20 lines with 6 short ones (0.3) loses all of its marks; a page of 9
    // lines or fewer is never cleared.
    if (count > 9 && static_cast<double>(short_count) / static_cast<double>(count) > 0.25) a.short_lines.erase(i);
  }
  // A row of cells ('7', then the day's event a column away) stands alone
  // between the rules of a table, yet it is no heading. It still counts
  // above: a page of such rows is a form.
  std::erase_if(a.short_lines, [&](std::size_t i) { return has_cell_gap(lines[i]); });
}

// Step 8.
void find_bold_runs(LineAnalysis& a) {
  // Bold passages of three or more lines and at least 21 words are body text set in bold, and the
  // heading pass excludes them.
  for (std::size_t i = 0; i < a.lines.size();) {
    if (!is_bold_body_line(a.lines[i], a.body_size)) {
      ++i;
      continue;
    }
    const BoldRun run = bold_run(a.lines, i, a.body_size, a.gap_limit);
    if (run.last - i + 1 >= 3 && run.words >= 21)
      for (std::size_t k = i; k <= run.last; ++k) a.bold_run_lines.insert(k);
    i = run.last + 1;
  }
}

// Step 9.
void run_heading_pass(LineAnalysis& a, const LineAnalysisInput& input) {
  // Exclusions start from the long bold runs of step 8.
  std::unordered_set<std::size_t> exclusions = a.bold_run_lines;
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    const TextLine& line = a.lines[i];
    // The chart test runs only when both the region map and the predicate are given.
    if (input.chart_regions && input.in_chart_region && *input.in_chart_region) {
      const auto regions = input.chart_regions->find(line.page);
      if (regions != input.chart_regions->end() &&
          std::any_of(line.items.begin(), line.items.end(),
                      [&](const TextItem& item) { return (*input.in_chart_region)(item, regions->second); }))
        exclusions.insert(i);
    }
    if (input.struct_index) {
      const auto role = line_struct_role(line, input.struct_index);
      if (role && is_non_heading_role(role->kind)) exclusions.insert(i);
    }
  }
  a.heading_map = detect_headings(a.lines, a.body_size,
                                  std::span<const float>(a.heading_sizes.data(), a.heading_size_count), exclusions);
}

// Step 10.
void find_frequent_role_levels(LineAnalysis& a, const StructIndex* index) {
  if (!index) return;
  // Sized so a level indexes its own slot; the loop below reads only levels 1 to 6.
  std::array<std::size_t, 7> counts{};
  std::size_t n = 0;
  for (const TextLine& line : a.lines) {
    const auto role = line_struct_role(line, index);
    if (!role) continue;
    if (const auto level = struct_heading_level(role->kind)) {
      ++counts[*level];
      ++n;
    }
  }
  // Fewer than 20 heading roles is too few to call any level frequent.
  if (n < 20) return;
  // A level counts as frequent above a 15% share; for example, 7 of 40 headings is 0.175.
  for (std::size_t level = 1; level < counts.size(); ++level)
    if (static_cast<double>(counts[level]) / static_cast<double>(n) > 0.15) a.frequent_role_levels.insert(level);
}

}  // namespace

// Needs two or more dot-separated groups of one to three digits, then white space, then a letter:
// "2.3 Results" and "2.3. Results" pass, while "2. Results" and "1234.5 Results" fail.
bool parse_section_number(std::string_view text) {
  const std::string_view s = trim_start(text);
  if (s.empty()) return false;
  std::size_t pos = 0;
  std::size_t groups = 0;
  while (true) {
    std::size_t digits = 0;
    while (pos + digits < s.size() && s[pos + digits] >= '0' && s[pos + digits] <= '9') ++digits;
    if (digits == 0 || digits > 3) {
      if (groups < 2) return false;
      break;
    }
    ++groups;
    pos += digits;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      continue;
    }
    break;
  }
  if (groups < 2) return false;
  const std::string_view rest = s.substr(pos);
  // The first code point after the number must be white space, so "2.3a" fails.
  if (rest.empty() || !kolvex::is_white_space(kolvex::decode_utf8(rest, 0).cp)) return false;
  const auto c = first_char(trim_start(rest));
  return c && kolvex::is_alphabetic(*c);
}

// Disabled whenever MV_NO_MERGE is set and its value is valid UTF-8.
bool bold_title_merge_disabled() {
  const char* value = std::getenv("MV_NO_MERGE");
  return value && kolvex::is_valid_utf8(value);
}

// Each step reads what the steps before it stored, so reordering the calls changes the results.
LineAnalysis analyse_lines(std::vector<TextLine> lines, const LineAnalysisInput& input) {
  LineAnalysis a;
  measure_body_size(lines, input.body_size_override, a);
  a.lines = merge_drop_caps(std::move(lines), a.body_size);
  find_heading_sizes(a);
  a.lines = merge_continuation_lines(std::move(a.lines), a, input.struct_index);
  a.gap_limit = paragraph_gap_limit(a.lines, a.body_size);
  // The gap limit comes from the lines before the bold-title merge, and steps 6 to 8 use that same
  // value.
  if (!input.keep_split_bold_titles) a.lines = merge_bold_heading_runs(std::move(a.lines), a.body_size, a.gap_limit);
  find_short_lines(a);
  find_bold_runs(a);
  run_heading_pass(a, input);
  find_frequent_role_levels(a, input.struct_index);
  return a;
}

}  // namespace morvath::markdown
