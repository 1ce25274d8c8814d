#include "markdown/line_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/lower_case.h"
#include "extract/layout/line_wrap.h"
#include "extract/pass_text.h"
#include "markdown/block_placement.h"
#include "markdown/code_fence.h"
#include "markdown/heading_level.h"
#include "markdown/line_analysis.h"
#include "markdown/line_render.h"
#include "markdown/line_start_escape.h"
#include "markdown/line_tests.h"
#include "markdown/overlap_index.h"
#include "markdown/postprocess.h"
#include "markdown/text_scan.h"

namespace morvath::markdown {
namespace {

using structure::StructRoleKind;

constexpr std::array<std::string_view, 14> monospace_font_names = {
    "courier", "consolas",    "monaco",    "menlo",     "mono",        "fixed",            "terminal",
    "typewriter", "source code", "fira code", "jetbrains", "inconsolata", "dejavu sans mono", "liberation mono",
};

constexpr std::array<std::string_view, 4> list_bullets = {"\u2022", "\u25CB", "\u25CF", "\u25E6"};
constexpr std::array<std::string_view, 4> markup_prefixes = {"", "**", "*", "<u>"};

constexpr float no_previous_line = std::numeric_limits<float>::max();

// Type never wraps a sentence to a bullet glyph.
bool opens_with_bullet_glyph(std::string_view text) {
  return std::any_of(list_bullets.begin(), list_bullets.end(),
                     [&](std::string_view bullet) { return text.starts_with(bullet); });
}

bool leader_line(std::string_view text) {
  if (text.find("....") != std::string_view::npos) return true;
  std::size_t runs = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = 0;
    while (i + run < text.size() && text[i + run] == '.') ++run;
    if (run >= 3) ++runs;
    i += run > 0 ? run : 1;
  }
  return runs >= 2;
}

// A plain line starting in lower case carries on a sentence (a paragraph
// running into the next column); a sentence ending in ':' leads into what
// follows, unlike a short label such as "Editorial Board:"; one ending in a
// full stop is a one-line paragraph (between two tables, say). None is a
// heading by its position alone.
bool reads_as_running_text(std::string_view plain, std::size_t words) {
  const std::string_view t = kolvex::trim_white_space(plain);
  const auto first = first_char(t);
  if (first && kolvex::is_lowercase(*first)) return true;
  if (words < 4) return false;
  return t.ends_with(':') || (t.ends_with('.') && !t.ends_with(".."));
}

// A word that type broke at the line's end ("adip-" then "iscing"): a
// lower-case letter and a hyphen end the text so far, its word holds no
// other hyphen (a compound such as "state-of-the-" keeps it), and the next
// line starts with a lower-case letter. Read whole, the word stays findable.
bool continues_hyphenated_word(std::string_view written, std::string_view next) {
  if (written.size() < 3 || written.back() != '-') return false;
  const auto before = kolvex::decode_utf8_before(written, written.size() - 1);
  if (!kolvex::is_lowercase(before.cp)) return false;
  const std::size_t word_start = written.find_last_of(" \n", written.size() - 2);
  const std::string_view word =
      written.substr(word_start == std::string_view::npos ? 0 : word_start + 1, written.size() - 1);
  if (word.find('-') != word.size() - 1 || kolvex::count_code_points(word, 3) < 3) return false;
  const auto first = first_char(next);
  return first && kolvex::is_lowercase(*first);
}

// The size of a line's first item; 0 for a line without items.
float line_size(const TextLine& line) { return line.items.empty() ? 0.0f : line.items.front().font_size; }

float line_right(const TextLine& line) {
  float right = 0;
  for (const TextItem& item : line.items) right = std::max(right, item.x + std::max(item.width, 0.0f));
  return right;
}

// The width of the first word of the line's first item: as drawn where the
// extraction measured it, else in proportion to its bytes (which
// undercounts capitals and figures).
float first_word_width(const TextLine& line) {
  if (line.items.empty()) return 0;
  const TextItem& item = line.items.front();
  if (item.first_word_width >= 0) return item.first_word_width;
  const std::string_view t = item.text;
  const std::size_t start = t.find_first_not_of(" \t");
  if (start == std::string_view::npos) return 0;
  const std::size_t end = std::min(t.find_first_of(" \t", start), t.size());
  return std::max(item.width, 0.0f) * static_cast<float>(end - start) / static_cast<float>(t.size());
}

// Where the line's first visible character stands: a line in a fixed-pitch
// font may open with spaces drawn in its first item, each as wide as a
// character.
float visible_x(const TextLine& line) {
  const TextItem& item = line.items.front();
  const std::string_view t = item.text;
  const std::size_t blanks = t.size() - trim_start(t).size();
  if (blanks == 0) return item.x;
  const std::size_t chars = kolvex::count_code_points(t);
  return item.x + std::max(item.width, 0.0f) * static_cast<float>(kolvex::count_code_points(t.substr(0, blanks))) /
                      static_cast<float>(chars);
}

// A number closed by "." or ")" as the line's first item, with more items
// after it: "2.2.1." then "OL 2.2.1", "12)" then "Carrying on".
bool opens_with_number_piece(const TextLine& line) {
  return line.items.size() >= 2 && passes::is_number_mark(line.items.front().text);
}

// A line with items as the wrap test reads it.
WrapLine wrap_line(const TextLine& line, std::string_view text) {
  WrapLine w{text, line.items.front().x, line_right(line), first_word_width(line), line_size(line)};
  w.mark_apart = opens_with_number_piece(line);
  return w;
}

// Lines this far either side of one are read for the marks of its list:
// enough for a list's, and the work stays linear.
constexpr std::size_t sequence_reach = 12;
// Lines this far either side of one are read for the right edge of its
// column, across paragraph spacing.
constexpr std::size_t measure_reach = 40;

// The text a line opens with, where an item's mark stands: a mark set
// apart from its text ("•", "2.") with the text's first item after it.
// Only its start is kept, which is all a mark test reads.
class Opening {
 public:
  explicit Opening(const TextLine& line) {
    if (line.items.empty()) return;
    const std::string_view first = kolvex::trim_white_space(line.items.front().text);
    append(first);
    if (line.items.size() >= 2 && first.find_first_of(" \t") == std::string_view::npos) {
      append(" ");
      append(trim_start(line.items[1].text));
    }
  }
  std::string_view view() const { return {text_.data(), size_}; }

 private:
  void append(std::string_view s) {
    const std::size_t n = std::min(s.size(), text_.size() - size_);
    std::copy_n(s.data(), n, text_.data() + size_);
    size_ += n;
  }
  std::array<char, 32> text_{};
  std::size_t size_ = 0;
};

bool is_monospace_font_name(std::string_view font) {
  const std::string lowered = kolvex::lower_case_full(font);
  for (std::string_view name : monospace_font_names)
    if (lowered.find(name) != std::string::npos) return true;
  return false;
}

// How a line stands against the open list item: the page shows nothing
// either way, or shows that the type wrapped the item into the line, or
// that the line stands apart from the item.
enum class ItemEdge : std::uint8_t { Away, Wraps, Breaks };

// What was written last that ends in a single line feed and must be kept
// apart from a following paragraph, caption or heading by a blank line.
enum class LastWrite : std::uint8_t { Other, ListItem, Quote, Block };

class Converter {
 public:
  Converter(const LineAnalysis& a, const MarkdownOptions& options, const LineConversionInput& input)
      : a_(a), options_(options), input_(input) {}

  std::string out;

  void page_change(std::uint32_t page) {
    close_fence();
    code_open_ = false;
    prev_y_ = no_previous_line;
    prev_x_ = 0;
    bold_paragraph_ = false;
    current_page_ = page;
  }

  // Before a page's last blocks are flushed: the paragraph it ends with,
  // for the next page's first line to carry on where the type wrapped it.
  void note_page_end() {
    carried_tail_.clear();
    if (paragraph_open_) carried_tail_ = paragraph_tail_;
    carried_size_ = paragraph_last_size_;
  }
  // A block flushed after the paragraph stands between it and the next page.
  void forget_page_end() { carried_tail_.clear(); }

  void close_paragraph() {
    if (!paragraph_open_) return;
    out += "\n\n";
    paragraph_open_ = false;
    bold_paragraph_ = false;
  }

  // The fence is written when the block closes, one grave accent longer
  // than any run inside the code.
  void close_fence() {
    if (!code_open_) return;
    const std::string fence(fence_length_for(code_backticks_), '`');
    out.insert(fence_at_, fence + "\n");
    out += fence;
    out += '\n';
    code_open_ = false;
  }

  void write_block(const PageBlock& block) {
    close_fence();
    close_paragraph();
    out += '\n';
    out += block.markdown;
    out += '\n';
    // A block ends a list: nothing after it continues the item.
    prev_list_item_ = false;
    last_ = LastWrite::Block;
  }

  // The page's blocks not yet written, at its end.
  void write_rest(PageBlockQueue& queue) {
    bool first = true;
    for (const PageBlock* block : queue.take_rest()) {
      if (first) close_paragraph();
      first = false;
      out += '\n';
      out += block->markdown;
      out += '\n';
      prev_list_item_ = false;
      last_ = LastWrite::Block;
    }
  }

  void end_document() {
    if (paragraph_open_) out += '\n';
  }

  void after_line(const TextLine& line) {
    prev_y_ = line.y;
    prev_x_ = line.items.empty() ? 0.0f : line.items.front().x;
    prev_size_ = line.items.empty() ? 0.0f : line.items.front().font_size;
  }

  void convert(const TextLine& line, std::size_t i);

 private:
  // A document has few fonts and many items: each name is lowered once.
  bool has_monospace_font(const TextLine& line) {
    for (const TextItem& item : line.items) {
      auto found = monospace_fonts_.find(item.font.str());
      if (found == monospace_fonts_.end())
        found = monospace_fonts_.emplace(item.font.str(), is_monospace_font_name(item.font.str())).first;
      if (found->second) return true;
    }
    return false;
  }

  // A blank line before text that must not be read as part of the list
  // item, quote or block above it.
  void separate_from(std::initializer_list<LastWrite> kinds) {
    for (LastWrite k : kinds)
      if (last_ == k && out.ends_with('\n') && !out.ends_with("\n\n")) {
        out += '\n';
        break;
      }
  }
  void separate_block() { separate_from({LastWrite::ListItem, LastWrite::Quote, LastWrite::Block}); }

  // A bullet glyph, or a number or letter closed by "." or ")": "•", "1.",
  // "b)".
  static bool is_item_marker(std::string_view marker) {
    if (marker.empty() || count_words(marker) != 1) return false;
    if (std::find(list_bullets.begin(), list_bullets.end(), marker) != list_bullets.end()) return true;
    const char close = marker.back();
    if (close != '.' && close != ')') return false;
    const std::string_view body = marker.substr(0, marker.size() - 1);
    if (body.size() == 1 && kolvex::is_ascii_letter(static_cast<char32_t>(body[0]))) return true;
    return !body.empty() && std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  // Where a list item's text starts, when its marker is an item of its own
  // set apart by more than a word space (a tab, as list writers put it).
  static std::optional<float> item_text_x(const TextLine& line) {
    if (line.items.size() < 2) return std::nullopt;
    const TextItem& mark = line.items.front();
    const std::string_view marker = kolvex::trim_white_space(mark.text);
    if (!is_item_marker(marker)) return std::nullopt;
    if (!(line.items[1].x - (mark.x + std::max(mark.width, 0.0f)) >= 0.5f * mark.font_size)) return std::nullopt;
    return line.items[1].x;
  }
  // The list shows a hanging indent: its items' text, and their wrapped
  // lines, start right of the mark.
  bool list_hangs() const { return list_x_ && list_text_x_ && *list_text_x_ - *list_x_ > 5; }
  // Where the open item's wrapped lines start: at its text under a hanging
  // indent, else back at its mark.
  bool at_item_edge(const TextLine& line, float x) const {
    if (!prev_list_item_ || !list_x_ || line.items.empty()) return false;
    const float edge = list_hangs() ? *list_text_x_ : *list_x_;
    return std::fabs(x - edge) <= 0.15f * line_size(line);
  }
  bool continues_paragraph(const TextLine& line, std::size_t i, std::string_view plain,
                           std::optional<StructRoleKind> role, float dy) const;
  bool closes_item_before(const TextLine& line, std::size_t i, std::string_view plain, float x, float dy,
                          bool is_code) const;
  bool ends_paragraph(std::size_t j) const;
  bool reaches_next_column(const TextLine& line, float right) const;
  std::optional<float> measure_right(std::size_t upper, std::size_t lower, float edge, bool any_size = false) const;
  bool mark_in_sequence(std::size_t i, float edge, std::string_view own_mark) const;
  // Whether line `i` carries on line `upper`, which ends `upper_text`, where
  // type wrapped it; `edge` is the paragraph's or item's left edge.
  bool wraps_into(std::size_t upper, std::string_view upper_text, std::size_t i, std::string_view plain, WrapStep step,
                  float edge, std::string_view own_mark = {}) const;
  // Whether line `i`, at the head of another column or page, carries on the
  // open paragraph, whose last line ended `upper_text`.
  bool wraps_from_paragraph_end(std::string_view upper_text, std::size_t i, std::string_view plain) const;

  std::optional<std::size_t> heading_test_level(const TextLine& line, std::size_t i, std::string_view plain,
                                                bool all_bold, float dy, float x, ItemEdge edge);
  void write_heading(const TextLine& line, std::size_t level, std::string_view plain);
  bool write_list_line(const TextLine& line, std::size_t i, std::string_view marked, std::string_view plain,
                       std::optional<StructRoleKind> role, float dy, float x, ItemEdge edge);
  bool item_wraps_into(const TextLine& line, std::size_t i, std::string_view plain, float dy, float x) const;
  void open_item(const TextLine& line, std::size_t i, std::string_view plain, std::optional<float> text_x);
  void note_list_step(const TextLine& line);

  const LineAnalysis& a_;
  const MarkdownOptions& options_;
  const LineConversionInput& input_;

  std::uint32_t current_page_ = 0;
  bool paragraph_open_ = false;
  bool code_open_ = false;
  std::size_t fence_at_ = 0;
  std::size_t code_backticks_ = 0;
  float prev_y_ = no_previous_line;
  float prev_x_ = 0;
  float prev_size_ = 0;
  bool bold_paragraph_ = false;
  // The open paragraph's last line: its index, its left edge, and whether
  // it opens a paragraph (the first, or one standing in from the line above
  // as an indented first line does).
  std::size_t paragraph_last_index_ = 0;
  float paragraph_last_x_ = 0;
  bool paragraph_first_line_ = false;
  // The distance between the open paragraph's last two lines.
  std::optional<float> paragraph_pitch_;
  // The structure role of the open paragraph's last line.
  std::optional<StructRoleKind> paragraph_role_;
  bool prev_list_item_ = false;
  std::optional<float> list_x_;
  // Where the open item's text starts, right of its mark, when the list
  // hangs it there; and where its text starts in any case.
  std::optional<float> list_text_x_;
  float list_text_edge_ = 0;
  // The smallest step between the open list's lines: its line pitch.
  std::optional<float> list_pitch_;
  // The open list item's last line, its plain text, and that of its last
  // two lines (a line may hold one word); the text of its first line.
  std::size_t list_first_index_ = 0;
  std::size_t list_last_index_ = 0;
  std::string list_first_line_;
  std::string list_last_line_;
  std::string list_tail_;
  bool prev_leader_ = false;
  // The plain text of the open paragraph's last line, and of its last two
  // lines (a line may hold one word).
  std::string paragraph_last_line_;
  std::string paragraph_tail_;
  float paragraph_last_size_ = 0;
  // The tail of the paragraph the previous page ended with, when it ran on.
  std::string carried_tail_;
  float carried_size_ = 0;
  std::optional<std::uint32_t> toc_page_;
  LastWrite last_ = LastWrite::Other;
  std::unordered_map<std::string, bool> monospace_fonts_;
  // The page's lines by baseline, built when a measure first needs it.
  mutable std::optional<OverlapIndex> overlaps_;
  // Whether each line ends its paragraph, as far as judged yet.
  enum Judged : std::uint8_t { Unknown, No, Yes };
  mutable std::vector<Judged> paragraph_ends_;
};

std::optional<std::size_t> Converter::heading_test_level(const TextLine& line, std::size_t i, std::string_view plain,
                                                         bool all_bold, float dy, float x, ItemEdge edge) {
  // A line back at a typed item's edge that the type did not wrap into it
  // (a heading after the list) is no part of the item.
  const bool list_continuation = prev_list_item_ && !line.items.empty() && dy >= 0 && list_x_ && *list_x_ - 5 <= x &&
                                 x <= *list_x_ + 50 && dy <= a_.gap_limit && !is_list_item(plain) &&
                                 edge != ItemEdge::Breaks;
  if (!options_.emit_headings || list_continuation) return std::nullopt;
  const std::size_t words = count_words(plain);
  if (plain.size() < 4 || words > 15) return std::nullopt;
  if (starts_with_bullet(plain) || is_toc_entry(plain) || looks_like_body_text(plain)) return std::nullopt;
  if (toc_page_ == line.page) return std::nullopt;

  const float body = a_.body_size;
  const float s = line.items.empty() ? body : line.items.front().font_size;
  const std::span<const float> known(a_.heading_sizes.data(), a_.heading_size_count);
  if (const auto level = size_heading_level(s, line_mostly_bold(line), body, known)) {
    // The size rule, except that unmatched sizes below 1.5 fall through.
    return level;
  }
  // A line without a letter ('1910)', the end of a wrapped cell) names
  // nothing; as in the heading pass, it is no heading by its style alone.
  if (s >= 0.95f * body && words >= 1 && !a_.bold_run_lines.count(i) && has_letter(plain)) {
    float rarity = 0;
    if (a_.histogram_total > 0) {
      const auto found = a_.size_histogram.find(kolvex::saturating_cast<std::int32_t>(s * 10.0f));
      const std::size_t c = found == a_.size_histogram.end() ? 0 : found->second;
      rarity = 1.0f - static_cast<float>(c) / static_cast<float>(a_.histogram_total);
    }
    const bool short_line = a_.short_lines.count(i) > 0;
    float score = 0.5f * rarity + (all_bold ? 0.3f : 0.0f) + (!paragraph_open_ ? 0.2f : 0.0f);
    if (short_line) score += 0.3f;
    const std::size_t level = std::max<std::size_t>(a_.heading_size_count, 1) + 1;
    if (all_bold && parse_section_number(plain)) return level;
    if (!paragraph_open_ && score >= 0.5f && (words >= 2 || all_bold) &&
        (all_bold || ((short_line || (rarity >= 0.97f && words < 9)) && !reads_as_running_text(plain, words))))
      return level;
  }
  const auto mapped = a_.heading_map.find(i);
  if (mapped != a_.heading_map.end()) return mapped->second;
  return std::nullopt;
}

void Converter::write_heading(const TextLine& line, std::size_t level, std::string_view plain) {
  close_fence();
  close_paragraph();
  separate_block();
  const std::string rendered =
      options_.emit_underline_strike ? render_line_inline(line, false, false, true) : std::string(plain);
  out.append(std::min<std::size_t>(level, 6), '#');
  out += ' ';
  out += kolvex::trim_white_space(rendered);
  out += "\n\n";
  prev_list_item_ = false;
  last_ = LastWrite::Other;
  std::string_view key = plain;
  while (key.ends_with(':')) key.remove_suffix(1);
  const std::string lowered = kolvex::lower_case_full(kolvex::trim_white_space(key));
  if (lowered == "table of contents" || lowered == "contents") toc_page_ = line.page;
}

bool Converter::write_list_line(const TextLine& line, std::size_t i, std::string_view marked, std::string_view plain,
                                std::optional<StructRoleKind> role, float dy, float x, ItemEdge edge) {
  const std::optional<float> line_x = line.items.empty() ? std::nullopt : std::optional<float>(x);
  const bool list_mark = is_list_item(plain);
  const bool wraps_into_item = edge == ItemEdge::Wraps;
  if (role == StructRoleKind::LI && !list_mark && !prev_list_item_) {
    close_fence();
    close_paragraph();
    separate_from({LastWrite::Quote, LastWrite::Block});
    out += "- ";
    out += marked;
    out += '\n';
    // No mark stands before the text: it starts at the line's edge.
    open_item(line, i, plain, line_x);
    return true;
  }
  if (options_.emit_lists && list_mark && !wraps_into_item) {
    close_fence();
    close_paragraph();
    separate_from({LastWrite::Quote, LastWrite::Block});
    const std::string_view t = trim_start(marked);
    std::string result(t);
    bool matched = false;
    for (std::string_view bullet : list_bullets) {
      for (std::string_view prefix : markup_prefixes) {
        if (!t.starts_with(prefix) || !t.substr(prefix.size()).starts_with(bullet)) continue;
        std::string_view rest = t.substr(prefix.size() + bullet.size());
        // A bullet glyph styled apart from its text ('**•** text') leaves
        // its markup behind with the glyph, not an unbalanced marker.
        const std::string_view closer = prefix == "<u>" ? std::string_view("</u>") : prefix;
        std::string_view kept_prefix = prefix;
        if (!prefix.empty() && rest.starts_with(closer)) {
          rest.remove_prefix(closer.size());
          kept_prefix = {};
        }
        result = "- " + std::string(kept_prefix) + std::string(trim_start(rest));
        matched = true;
        break;
      }
      if (matched) break;
    }
    out += result;
    out += '\n';
    open_item(line, i, plain, item_text_x(line));
    return true;
  }
  if (prev_list_item_ && !line.items.empty() && list_x_ && *list_x_ - 5 <= x && x <= *list_x_ + 50 &&
      dy < 7 * a_.body_size && (!list_mark || wraps_into_item) && !leader_line(plain) && edge != ItemEdge::Breaks) {
    close_fence();
    note_list_step(line);
    if (out.ends_with('\n')) {
      out.pop_back();
      out += ' ';
    }
    out += marked;
    out += '\n';
    list_last_index_ = i;
    list_tail_ = list_last_line_ + ' ' + std::string(plain);
    list_last_line_ = plain;
    last_ = LastWrite::ListItem;
    return true;
  }
  return false;
}

void Converter::note_list_step(const TextLine& line) {
  const float step = a_.lines[list_last_index_].y - line.y;
  if (a_.lines[list_last_index_].page == line.page && step > 0 && step <= a_.gap_limit)
    list_pitch_ = std::min(list_pitch_.value_or(step), step);
}

void Converter::open_item(const TextLine& line, std::size_t i, std::string_view plain, std::optional<float> text_x) {
  const std::optional<float> x = line.items.empty() ? std::nullopt : std::optional<float>(line.items.front().x);
  // A list keeps its hanging indent from item to item, where the mark
  // stands at the same edge.
  const bool same_list = prev_list_item_ && list_x_ && x && std::fabs(*x - *list_x_) <= 0.15f * line_size(line);
  if (!text_x && same_list && list_hangs()) text_x = list_text_x_;
  if (!same_list) list_pitch_.reset();
  if (same_list) note_list_step(line);
  prev_list_item_ = true;
  list_x_ = x;
  list_text_x_ = text_x;
  list_text_edge_ = text_x ? *text_x : x ? *x + first_word_width(line) + 0.25f * line_size(line) : 0.0f;
  list_first_index_ = i;
  list_last_index_ = i;
  list_first_line_ = plain;
  list_last_line_ = plain;
  list_tail_ = plain;
  last_ = LastWrite::ListItem;
}

// Whether the type wrapped the open item's last line into line `i`, which
// opens with a mark at the edge the item's wrapped lines keep. A mark with
// a tab after it opens an item.
bool Converter::item_wraps_into(const TextLine& line, std::size_t i, std::string_view plain, float dy, float x) const {
  if (!(dy > 0 && dy <= a_.gap_limit) || !at_item_edge(line, x) || item_text_x(line)) return false;
  return wraps_into(list_last_index_, list_tail_, i, plain, WrapStep::UnderItem, x, list_first_line_);
}

// An unmarked line under a list item goes on with the item unless the page
// shows that it stands apart: the list hangs its text right of the mark and
// the line starts back at the mark or left of it; the line starts left of
// the item's text and follows a paragraph gap (a step beyond the paragraph
// gap, or larger than the list's own line pitch); or the line opens with a
// capital and the item's line above stops short of its column's right edge
// by more than the line's first word (the type had room for it, so it did
// not wrap the item there). A sentence's end above it shows nothing: an
// item may hold several. A line of code that starts left of the item's
// mark (the code after a comment's " * " line) is code of its own, unless
// the item's line above reached its column's edge and the type wrapped it
// there.
bool Converter::closes_item_before(const TextLine& line, std::size_t i, std::string_view plain, float x, float dy,
                                   bool is_code) const {
  if (!prev_list_item_ || !list_x_ || line.items.empty()) return false;
  if (list_hangs() && x < 0.5f * (*list_x_ + *list_text_x_)) return true;
  const float size = line_size(line);
  const TextLine& above = a_.lines[list_last_index_];
  if (is_code && !a_.lines[list_first_index_].items.empty() && !above.items.empty() &&
      visible_x(line) < visible_x(a_.lines[list_first_index_]) - 0.15f * size) {
    // The column's edge as all the page's text shows it: code lines run
    // short of it, and the nearest of them may end furthest. Only a line
    // above that ends within the code line's first word of it shows a wrap.
    const std::optional<float> edge = measure_right(list_last_index_, i, *list_x_, true);
    if (!edge || reach(wrap_line(above, list_last_line_), wrap_line(line, plain), *edge) != Reach::Full) return true;
  }
  const bool gap =
      std::fabs(dy) > a_.gap_limit || (list_pitch_ && dy > std::max(1.1f * *list_pitch_, *list_pitch_ + 0.2f * size));
  if (gap && x < list_text_edge_ - 0.15f * size) return true;
  const auto first = first_char(plain);
  if (!(dy > 0) || above.items.empty() || !first || !kolvex::is_uppercase(*first)) return false;
  const std::optional<float> edge = measure_right(list_last_index_, i, *list_x_);
  return edge && reach(wrap_line(above, list_last_line_), wrap_line(line, plain), *edge) == Reach::Short;
}

// Whether line `j` ends its paragraph, as far as the page shows: the next
// line below it on its page is set apart by a gap, in another size, further
// in, or opens an item: with a bullet glyph, or with a mark that a mark
// further down follows (a year or a figure may be wrapped there). A page's
// or a column's last line may run on. Each line is judged once.
bool Converter::ends_paragraph(std::size_t j) const {
  if (paragraph_ends_.empty()) paragraph_ends_.assign(a_.lines.size(), Unknown);
  if (paragraph_ends_[j] != Unknown) return paragraph_ends_[j] == Yes;
  bool ends = false;
  if (j + 1 < a_.lines.size()) {
    const TextLine& line = a_.lines[j];
    const TextLine& next = a_.lines[j + 1];
    const float step = line.y - next.y;
    if (next.page == line.page && !next.items.empty() && !line.items.empty() && step > 0) {
      const float size = line_size(line);
      const float x = next.items.front().x;
      const Opening opening(next);
      ends = step > a_.gap_limit || !(std::fabs(line_size(next) - size) < 0.5f) ||
             x > line.items.front().x + 0.15f * size || opens_with_bullet_glyph(opening.view()) ||
             (opens_with_sequence_mark(opening.view()) && mark_in_sequence(j + 1, x, {}));
    }
  }
  paragraph_ends_[j] = ends ? Yes : No;
  return ends;
}

// The right edge of the column line `upper` was set in, as the page shows
// it: the furthest right end among the lines near it on its page, in its
// size (or in any, with `any_size`), starting at `edge` or up to a
// first-line indent either side of it, across paragraph spacing, leaving
// out the two lines judged and the lines that end a paragraph (those need
// not be full). None where no such line is near.
std::optional<float> Converter::measure_right(std::size_t upper, std::size_t lower, float edge, bool any_size) const {
  const TextLine& line = a_.lines[upper];
  if (line.items.empty()) return std::nullopt;
  const float size = line_size(line);
  std::optional<float> right;
  const std::size_t from = upper > measure_reach ? upper - measure_reach : 0;
  const std::size_t to = std::min(a_.lines.size(), upper + measure_reach + 1);
  for (std::size_t j = from; j < to; ++j) {
    const TextLine& other = a_.lines[j];
    if (j == upper || j == lower || other.page != line.page || other.items.empty()) continue;
    if ((!any_size && !(std::fabs(line_size(other) - size) < 0.5f)) ||
        !(std::fabs(other.items.front().x - edge) <= 4 * size))
      continue;
    const float other_right = line_right(other);
    if (right && other_right <= *right) continue;
    if (ends_paragraph(j) || reaches_next_column(line, other_right)) continue;
    right = other_right;
  }
  return right;
}

// Whether a line that runs to `right` would cross into a column set beside
// `line` (a paragraph over the columns starts at the first one's edge).
bool Converter::reaches_next_column(const TextLine& line, float right) const {
  const float end = line_right(line) + 0.5f * line_size(line);
  if (!(right > end)) return false;
  if (!overlaps_) overlaps_.emplace(a_.lines);
  const float band = line_size(line);
  return overlaps_->any_above(line.page, line.y - band, 2 * band, end, right);
}

// Whether line `i`'s mark carries on a sequence: `own_mark`, the open
// item's, comes right before it, or a mark at `edge` further down comes
// right after it. Then it is an item of that list, not a year or a
// figure the type wrapped. The look-ahead stays within the block of lines
// set in `i`'s size at a line's pitch.
bool Converter::mark_in_sequence(std::size_t i, float edge, std::string_view own_mark) const {
  const TextLine& line = a_.lines[i];
  const Opening mark(line);
  if (!own_mark.empty() && mark_follows(own_mark, mark.view())) return true;
  const float size = line_size(line);
  for (std::size_t j = i; j + 1 < a_.lines.size() && j - i < sequence_reach; ++j) {
    const TextLine& above = a_.lines[j];
    const TextLine& below = a_.lines[j + 1];
    const float step = above.y - below.y;
    if (below.page != line.page || below.items.empty() || !(std::fabs(line_size(below) - size) < 0.5f) ||
        !(step > 0 && step <= a_.gap_limit))
      return false;
    if (std::fabs(below.items.front().x - edge) <= 0.15f * size && mark_follows(mark.view(), Opening(below).view()))
      return true;
  }
  return false;
}

// A line that opens with a mark ("1. Open", "2003. As", "J. Smith") is a
// list item, unless the page shows that type wrapped the line above into
// it: the line above leaves its sentence open and reaches the right edge of
// its column (line_wraps), the line starts at the paragraph's or item's
// left edge, and its mark carries on no list's sequence (mark_in_sequence).
// Where the page shows no column edge, the line is an item. An unmarked
// line carries on where its words run on.
bool Converter::wraps_into(std::size_t upper, std::string_view upper_text, std::size_t i, std::string_view plain,
                           WrapStep step, float edge, std::string_view own_mark) const {
  const TextLine& above = a_.lines[upper];
  const TextLine& line = a_.lines[i];
  if (above.items.empty() || line.items.empty()) return false;
  WrapLine lower = wrap_line(line, plain);
  lower.marked = is_list_item(plain);
  if (lower.marked && mark_in_sequence(i, line.items.front().x, own_mark)) return false;
  return line_wraps(wrap_line(above, upper_text), lower, measure_right(upper, i, edge), step);
}

bool Converter::wraps_from_paragraph_end(std::string_view upper_text, std::size_t i, std::string_view plain) const {
  return wraps_into(paragraph_last_index_, upper_text, i, plain, WrapStep::NextColumn, paragraph_last_x_);
}

// A line that opens with a mark ('2003. As', '217. June', 'U.S. law', '- 5
// degrees') right under a paragraph line that type broke there (see
// line_wraps), set as that line is (size and pitch, no tab after the mark),
// is the paragraph's next line: the type wrapped a year, a figure or a word
// there.
bool Converter::continues_paragraph(const TextLine& line, std::size_t i, std::string_view plain,
                                    std::optional<StructRoleKind> role, float dy) const {
  if (!paragraph_open_ || line.items.empty() || !is_list_item(plain)) return false;
  // Contents entries end in page numbers, not in running text.
  if (prev_leader_ || leader_line(plain)) return false;
  // A tagged label opens an item, and so does a list element after text
  // of another kind; within one kind the tags tell nothing.
  const bool list_role = role == StructRoleKind::L || role == StructRoleKind::LI || role == StructRoleKind::LBody;
  if (role == StructRoleKind::Lbl || (list_role && role != paragraph_role_)) return false;
  if (!(dy > 0 && dy <= a_.gap_limit)) return false;
  if (!(std::fabs(line.items.front().font_size - prev_size_) < 0.5f)) return false;
  if (paragraph_pitch_ && !(std::fabs(dy - *paragraph_pitch_) <= 0.15f * *paragraph_pitch_)) return false;
  if (item_text_x(line)) return false;
  return wraps_into(paragraph_last_index_, paragraph_last_line_, i, plain,
                    paragraph_first_line_ ? WrapStep::AfterFirstLine : WrapStep::NextLine, line.items.front().x);
}

void Converter::convert(const TextLine& line, std::size_t i) {
  const float dy = prev_y_ - line.y;
  const float x = line.items.empty() ? 0.0f : line.items.front().x;
  const bool all_bold = !line.items.empty() && std::all_of(line.items.begin(), line.items.end(),
                                                           [](const TextItem& item) { return item.is_bold; });
  const bool first_of_page = prev_y_ == no_previous_line;

  bool gap_break = std::fabs(dy) > a_.gap_limit;
  if (input_.multi_column_pages.count(line.page) && std::fabs(dy) <= a_.gap_limit && std::fabs(prev_x_ - x) > 50 &&
      !first_of_page)
    gap_break = true;
  // A paragraph running from the foot of one column to the head of the
  // next goes on: the line stands higher up, in another column, in the same
  // size, and carries on the sentence the paragraph's last lines left open
  // (a footnote at the foot of a column carries on nothing).
  bool into_next_column = false;
  if (gap_break && paragraph_open_ && !first_of_page && dy < -a_.gap_limit && std::fabs(prev_x_ - x) > 50 &&
      std::fabs(line_size(line) - paragraph_last_size_) <= 0.15f * std::fmax(line_size(line), paragraph_last_size_) &&
      wraps_from_paragraph_end(paragraph_tail_, i, render_line_inline(line, false, false, false))) {
    gap_break = false;
    into_next_column = true;
  }
  if (!a_.bold_run_lines.count(i) && !all_bold && paragraph_open_ && bold_paragraph_ && dy > 1.2f * a_.body_size)
    close_paragraph();
  else if (gap_break && paragraph_open_)
    close_paragraph();

  const std::string marked_text = render_line_inline(line, options_.emit_bold, options_.emit_italic,
                                                     options_.emit_underline_strike);
  const std::string_view marked = kolvex::trim_white_space(marked_text);
  if (marked.empty()) return;
  const std::string plain_text = render_line_inline(line, false, false, false);
  const std::string_view plain = kolvex::trim_white_space(plain_text);

  std::optional<StructRoleKind> role;
  if (input_.struct_index)
    if (const auto r = line_struct_role(line, input_.struct_index)) role = r->kind;
  const bool is_code = role == StructRoleKind::Code || (options_.emit_code_blocks && has_monospace_font(line));
  if (role != StructRoleKind::Code && !is_code) close_fence();

  if (role == StructRoleKind::Caption || is_caption_line(plain)) {
    // A caption in a code font stands outside the fence.
    close_fence();
    close_paragraph();
    separate_block();
    out += marked;
    out += "\n\n";
    prev_list_item_ = false;
    last_ = LastWrite::Other;
    return;
  }

  std::optional<std::size_t> role_level;
  if (role)
    if (const auto level = struct_heading_level(*role); level && !a_.frequent_role_levels.count(*level))
      role_level = level;

  // Under a list item: a marked line goes on with the item only where the
  // type wrapped the item into it, an unmarked one unless the page sets it
  // apart.
  ItemEdge edge = ItemEdge::Away;
  if (is_list_item(plain)) {
    if (item_wraps_into(line, i, plain, dy, x)) edge = ItemEdge::Wraps;
  } else if (closes_item_before(line, i, plain, x, dy, is_code)) {
    edge = ItemEdge::Breaks;
  }
  std::optional<std::size_t> tested;
  if ((!role || !is_non_heading_role(*role)) && !is_code)
    tested = heading_test_level(line, i, plain, all_bold, dy, x, edge);
  if (role_level || tested) {
    write_heading(line, role_level ? *role_level : *tested, plain);
    return;
  }

  // A sentence carried into the next column goes on whatever number its
  // line opens with; one carried over a page break stays a paragraph there.
  const bool carried_over_page =
      first_of_page && !carried_tail_.empty() && is_list_item(plain) &&
      std::fabs(line_size(line) - carried_size_) <= 0.15f * std::fmax(line_size(line), carried_size_) &&
      wraps_from_paragraph_end(carried_tail_, i, plain);
  carried_tail_.clear();
  if (!into_next_column && !carried_over_page && !continues_paragraph(line, i, plain, role, dy) &&
      write_list_line(line, i, marked, plain, role, dy, x, edge))
    return;

  if (role == StructRoleKind::BlockQuote) {
    close_fence();
    close_paragraph();
    separate_from({LastWrite::ListItem, LastWrite::Block});
    out += "> ";
    append_at_line_start(out, marked);
    out += '\n';
    prev_list_item_ = false;
    last_ = LastWrite::Quote;
    return;
  }
  if (is_code) {
    close_paragraph();
    if (!code_open_) {
      separate_block();
      code_open_ = true;
      fence_at_ = out.size();
      code_backticks_ = 0;
    }
    code_backticks_ = std::max(code_backticks_, longest_backtick_run(plain));
    out += plain;
    out += '\n';
    prev_list_item_ = false;
    last_ = LastWrite::Other;
    return;
  }
  const bool leader = leader_line(plain);
  // A number that opens an output line is escaped, or it would read as a
  // list's start.
  bool line_start = true;
  if (paragraph_open_ && !prev_leader_ && !leader && continues_hyphenated_word(out, marked)) {
    out.pop_back();
    line_start = false;
  } else if (paragraph_open_) {
    line_start = prev_leader_ || leader;
    out += line_start ? '\n' : ' ';
  } else {
    separate_block();
  }
  if (line_start)
    append_at_line_start(out, marked);
  else
    out += marked;
  // The jump up to the next column's head is no line pitch.
  paragraph_pitch_ = paragraph_open_ && !into_next_column ? std::optional<float>(dy) : std::nullopt;
  paragraph_first_line_ = !paragraph_open_ || x > paragraph_last_x_ + 0.15f * line_size(line);
  paragraph_last_index_ = i;
  paragraph_last_x_ = x;
  paragraph_role_ = role;
  bold_paragraph_ = (paragraph_open_ && bold_paragraph_) || a_.bold_run_lines.count(i) > 0;
  paragraph_tail_ = paragraph_open_ ? paragraph_last_line_ + ' ' + std::string(plain) : std::string(plain);
  paragraph_last_line_ = plain;
  paragraph_last_size_ = line_size(line);
  paragraph_open_ = true;
  prev_leader_ = leader;
  prev_list_item_ = false;
  last_ = LastWrite::Other;
}

}  // namespace

std::string convert_lines_to_markdown(LineConversionInput input, const MarkdownOptions& options) {
  if (input.lines.empty() && input.table_blocks.empty() && input.image_blocks.empty()) return {};

  LineAnalysisInput analysis_input;
  analysis_input.body_size_override = options.body_size_override;
  analysis_input.chart_regions = &input.chart_regions;
  analysis_input.struct_index = input.struct_index;
  analysis_input.in_chart_region = &input.in_chart_region;
  analysis_input.keep_split_bold_titles = bold_title_merge_disabled();
  LineAnalysis analysis = analyse_lines(std::move(input.lines), analysis_input);

  std::set<std::uint32_t> block_pages;
  for (const auto& [page, blocks] : input.table_blocks) block_pages.insert(page);
  for (const auto& [page, blocks] : input.image_blocks) block_pages.insert(page);
  std::map<std::uint32_t, PageBlockQueue> queues;
  for (std::uint32_t page : block_pages) {
    const auto tables = input.table_blocks.find(page);
    const auto images = input.image_blocks.find(page);
    queues.emplace(page, PageBlockQueue(tables == input.table_blocks.end() ? nullptr : &tables->second,
                                        images == input.image_blocks.end() ? nullptr : &images->second));
  }

  Converter converter(analysis, options, input);
  std::string& out = converter.out;
  auto flush = [&](std::uint32_t page) {
    if (const auto queue = queues.find(page); queue != queues.end()) converter.write_rest(queue->second);
  };

  std::uint32_t current_page = 0;
  for (std::size_t i = 0; i < analysis.lines.size(); ++i) {
    if (out.size() > options.max_output_bytes) return std::move(out);
    const TextLine& line = analysis.lines[i];
    if (line.page != current_page) {
      if (current_page != 0) {
        converter.close_fence();
        converter.note_page_end();
        const std::size_t before_flush = out.size();
        flush(current_page);
        if (out.size() != before_flush) converter.forget_page_end();
        converter.close_paragraph();
        out += "\n\n";
      }
      for (auto p = block_pages.upper_bound(current_page); p != block_pages.end() && *p < line.page; ++p) {
        converter.forget_page_end();
        flush(*p);
        converter.close_paragraph();
        out += "\n\n";
      }
      current_page = line.page;
      converter.page_change(line.page);
      if (options.emit_page_markers) {
        out += "<!-- Page ";
        out += std::to_string(line.page);
        out += " -->\n\n";
      }
    }
    if (const auto queue = queues.find(line.page); queue != queues.end())
      for (const PageBlock* block : queue->second.take_before(line, input.in_chart_region)) {
        converter.forget_page_end();
        converter.write_block(*block);
      }
    converter.convert(line, i);
    converter.after_line(line);
  }
  converter.close_fence();
  flush(current_page);
  for (auto p = block_pages.upper_bound(current_page); p != block_pages.end(); ++p) flush(*p);
  converter.end_document();
  // The lines and their items are done with before the clean-up copies the text.
  std::vector<TextLine>().swap(analysis.lines);
  if (out.size() > options.max_output_bytes) return std::move(out);
  return postprocess_markdown(out, options);
}

}  // namespace morvath::markdown
