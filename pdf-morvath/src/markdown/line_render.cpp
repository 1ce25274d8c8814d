#include "markdown/line_render.h"

#include <cmath>

#include "base/text/char_class.h"
#include "base/text/script.h"
#include "markdown/text_scan.h"

namespace morvath::markdown {
namespace {

bool is_closing_punctuation(char32_t c) {
  switch (c) {
    case U'!': case U'\'': case U')': case U',': case U'.': case U';': case U'?': case U']': case U'}':
      return true;
    default:
      return false;
  }
}

bool is_digit_or(std::optional<char32_t> c, std::u32string_view others) {
  return c && (is_ascii_digit(*c) || others.find(*c) != std::u32string_view::npos);
}

// A gap of zero or more. Items drawn one after the other touch, but their
// positions and widths come through the matrices in floating point, so a
// touching pair may lie a hair apart either way; how far depends on where
// the line starts, and that must not decide the pair.
bool touching(const TextItem& prev, const TextItem& cur, float gap) {
  const float reach = std::fabs(prev.x) + std::fabs(cur.x) + prev.width + cur.width;
  return gap >= -1e-5f * reach;
}

// The content showed a space of its own between the two, on whichever side
// of the first the second lies.
bool space_drawn_between(const TextItem& prev, const TextItem& cur) {
  if (cur.x >= prev.x) return prev.space_drawn_right || cur.space_drawn_left;
  return prev.space_drawn_left || cur.space_drawn_right;
}

// Whether two neighbouring items are parts of one word.
bool items_joined(const TextItem& prev, const TextItem& cur, float gap_ratio) {
  const std::string_view prev_text = prev.text;
  const std::string_view cur_text = cur.text;
  if (prev_text.ends_with(' ') || cur_text.starts_with(' ')) return false;
  const std::string_view prev_trimmed = kolvex::trim_white_space(prev_text);
  const std::string_view cur_trimmed = kolvex::trim_white_space(cur_text);
  const std::optional<char32_t> a = last_char(prev_trimmed);
  const std::optional<char32_t> b = first_char(cur_trimmed);
  const float s = prev.font_size;
  const std::size_t i = kolvex::count_code_points(prev_trimmed, 3);
  const std::size_t j = kolvex::count_code_points(cur_trimmed, 3);
  const bool one_missing = !a || !b;

  if (b && is_closing_punctuation(*b)) return true;
  // A space the file shows is text, as much as one inside a string.
  if (space_drawn_between(prev, cur)) return false;
  if (a == U':' && b && kolvex::is_alphanumeric(*b)) return false;

  if (prev.width > 0) {
    const float gap = cur.x >= prev.x ? cur.x - (prev.x + prev.width) : prev.x - (cur.x + cur.width);
    if (gap > 3 * s || gap < -s) return false;
    const bool cjk = (a && kolvex::is_wide_east_asian(*a)) || (b && kolvex::is_wide_east_asian(*b));
    if (touching(prev, cur, gap) && !cjk && gap < 0.01f * s && has_c0_c2_font_prefix(prev.font))
      return count_words(prev_text) >= 3;
    if (!one_missing && ((is_digit_or(a, U",.") && is_digit_or(b, U"%.")) ||
                         ((*a == U'+' || *a == U'-') && is_ascii_digit(*b))))
      return -s < gap && gap < 0.3f * s;
    if (gap_ratio > 0.2f) {
      if (i == 1) return gap < 1.25f * prev.width;
      if (j == 1) return gap < 1.25f * prev.width / static_cast<float>(kolvex::count_code_points(prev_trimmed));
      return gap < gap_ratio * s;
    }
    if ((i == 1) != (j == 1)) return gap < 0.2f * s;
    if (i == 1 && j == 1) {
      const bool numeric = is_digit_or(a, U"%+,-.") && is_digit_or(b, U"%,.");
      return gap < (numeric ? 0.25f : gap_ratio) * s;
    }
    const bool lower_words = i >= 2 && j >= 2 && a && b && kolvex::is_lowercase(*a) && kolvex::is_lowercase(*b) &&
                             kolvex::is_alphabetic(*a) && kolvex::is_alphabetic(*b);
    return gap < (lower_words ? 0.18f : 0.15f) * s;
  }

  const float e = 0.45f * s;
  const float gap = cur.x - (prev.x + static_cast<float>(kolvex::count_code_points(prev_text)) * e);
  if (gap > 6 * e) return false;
  if ((a && kolvex::is_wide_east_asian(*a)) || (b && kolvex::is_wide_east_asian(*b))) return gap < 0.8f * e;
  if (one_missing || !kolvex::is_alphabetic(*a) || !kolvex::is_alphabetic(*b)) return gap < 0.5f * e;
  const bool a_upper = kolvex::is_uppercase(*a);
  const bool b_upper = kolvex::is_uppercase(*b);
  const bool a_lower = kolvex::is_lowercase(*a);
  const bool b_lower = kolvex::is_lowercase(*b);
  if ((a_upper && b_upper) || (a_lower && b_lower)) return gap < 0.8f * e;
  if (a_lower && b_upper) return false;
  return gap < 0.3f * e;
}

struct Style {
  bool italic = false;
  bool bold = false;
  bool underline = false;
  bool strike = false;
};

void close_markers(std::string& out, Style& open, const Style& keep) {
  if (open.italic && !keep.italic) out += '*';
  if (open.bold && !keep.bold) out += "**";
  if (open.underline && !keep.underline) out += "</u>";
  if (open.strike && !keep.strike) out += "</s>";
  open.italic = open.italic && keep.italic;
  open.bold = open.bold && keep.bold;
  open.underline = open.underline && keep.underline;
  open.strike = open.strike && keep.strike;
}

}  // namespace

bool has_c0_c2_font_prefix(std::string_view font) { return font.starts_with("C2_") || font.starts_with("C0_"); }

bool needs_space_between(const TextItem& prev, const TextItem& cur, std::string_view text_so_far, float gap_ratio) {
  const std::string_view cur_text = cur.text;
  if (text_so_far.ends_with(' ') || cur_text.starts_with(' ')) return false;
  if (text_so_far.ends_with('-')) return false;
  if (cur_text.starts_with('-') || kolvex::trim_white_space(cur_text) == "-") return false;
  // A raised footnote mark or a subscript hangs on its word.
  const bool sizes_differ =
      prev.font_size / cur.font_size < 0.85f || cur.font_size / prev.font_size < 0.85f;
  if (sizes_differ && std::fabs(cur.y - prev.y) > 1.0f) return false;
  return !items_joined(prev, cur, gap_ratio);
}

std::string render_line_inline(const TextLine& line, bool emit_bold, bool emit_italic, bool emit_underline_strike) {
  std::string out;
  const LineItems& items = line.items;
  if (!emit_bold && !emit_italic && !emit_underline_strike) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0 && needs_space_between(items[i - 1], items[i], out, line.gap_ratio)) out += ' ';
      out += items[i].text;
    }
    return out;
  }
  Style open;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    const std::string_view t = kolvex::trim_white_space(item.text);
    if (t.empty()) continue;
    Style style;
    style.strike = emit_underline_strike && item.is_strikethrough;
    style.underline = emit_underline_strike && item.is_underlined && !item.is_strikethrough;
    style.bold = emit_bold && item.is_bold && !style.strike && !style.underline;
    style.italic = emit_italic && item.is_italic && !style.strike && !style.underline;
    const bool space = i > 0 && !out.empty() && needs_space_between(items[i - 1], item, out, line.gap_ratio);
    close_markers(out, open, style);
    if (space) {
      out += ' ';
    } else if (std::string_view(item.text).starts_with(' ') && !out.empty() && out.back() != ' ') {
      out += ' ';
    }
    if (style.underline && !open.underline) out += "<u>";
    if (style.strike && !open.strike) out += "<s>";
    if (style.bold && !open.bold) out += "**";
    if (style.italic && !open.italic) out += '*';
    open = style;
    out += t;
  }
  close_markers(out, open, Style{});
  return out;
}

}  // namespace morvath::markdown
