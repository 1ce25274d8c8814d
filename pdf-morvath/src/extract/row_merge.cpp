#include "extract/row_merge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "base/numeric.h"
#include "base/text/script.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/pass_float.h"
#include "extract/pass_text.h"

namespace morvath {

namespace {

constexpr float no_spaces = std::numeric_limits<float>::infinity();

bool same_style(const TextItem& a, const TextItem& b) {
  return a.is_bold == b.is_bold && a.is_italic == b.is_italic && a.is_underlined == b.is_underlined &&
         a.is_strikethrough == b.is_strikethrough;
}

// What the run's tests need to know of its text, kept as pieces are
// appended so that no test reads the whole text again.
struct RunTextState {
  char32_t first_visible = 0;
  std::size_t visible = 0;  // counted up to 2
  char32_t last_visible = 0;
  char32_t last_letter = 0;

  void add(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t c = kolvex::next_utf8_char(text, pos);
      if (kolvex::is_white_space(c)) continue;
      if (visible == 0) first_visible = c;
      if (visible < 2) ++visible;
      last_visible = c;
      if (passes::is_letter(c)) last_letter = c;
    }
  }
  bool is_bullet() const {
    return visible == 1 && (first_visible == 0x2022 || first_visible == 0x25CF || first_visible == 0x25CB ||
                            first_visible == 0x25E6);
  }
};

bool small_caps_shape(const TextItem& base, const TextItem& next, float right) {
  const float b = base.font_size;
  const float n = next.font_size;
  if (!(b > 0 && n < b && n / b >= 0.55f && std::fabs(n - b) > 0.2f * b)) return false;
  const float gap = next.x - right;
  if (!(gap >= -0.2f * b && gap <= 0.15f * b)) return false;
  bool letter = false;
  for (std::size_t pos = 0; pos < next.text.size();) {
    const char32_t c = kolvex::next_utf8_char(next.text, pos);
    if (passes::is_number_char(c)) return false;
    if (passes::is_letter(c)) {
      if (!passes::is_uppercase_letter(c)) return false;
      letter = true;
    }
  }
  return letter;
}

bool continues_run_end(const TextItem& next, char32_t last_visible, char32_t last_letter) {
  if (last_visible == 0) return false;
  if (passes::is_number_char(last_visible)) {
    const std::string_view t = kolvex::trim_white_space(next.text);
    return t == "TH" || t == "ST" || t == "ND" || t == "RD";
  }
  return last_letter != 0 && passes::is_uppercase_letter(last_letter);
}

bool starts_with_capital(std::string_view text) {
  return passes::is_uppercase_letter(passes::first_visible_char(text));
}

float gap_factor(std::string_view next_text, char32_t run_last_visible) {
  const char32_t c = passes::first_visible_char(next_text);
  if (c != 0 && passes::is_closing_punctuation(c)) return 0.25f;
  if (passes::is_lowercase_letter(c) && passes::is_lowercase_letter(run_last_visible)) return 0.13f;
  return 0.08f;
}

// Left edges where, on three or more bands of a page, an item starts more
// than a size after the one before it: the start of a column or of a text
// frame beside the body. A body line that ends closer to such an edge is
// still not joined with the text there, which belongs to the other block.
class ColumnStarts {
 public:
  ColumnStarts(const std::vector<TextItem>& items, const std::vector<ItemRow>& rows) {
    for (const ItemRow& row : rows) {
      if (row.keep_content_order) continue;
      for (std::size_t p = 1; p < row.items.size(); ++p) {
        const TextItem& prev = items[row.items[p - 1]];
        const TextItem& next = items[row.items[p]];
        const float gap = next.x - (prev.x + clamp_spaced_item_width(prev));
        if (std::isfinite(next.x) && gap > next.font_size && next.font_size > 0) ++counts_[key(next.page, next.x)];
      }
    }
  }

  bool holds(const TextItem& item) const {
    if (counts_.empty() || !std::isfinite(item.x)) return false;
    const auto [page, x] = key(item.page, item.x);
    std::size_t count = 0;
    for (auto it = counts_.lower_bound({page, x - 1}); it != counts_.end() && it->first <= Key{page, x + 1}; ++it)
      count += it->second;
    return count >= 3;
  }

 private:
  using Key = std::pair<std::uint32_t, std::int64_t>;
  // 32-bit keys held in 64 bits, so that the neighbours of a far-off edge
  // cannot overflow.
  static Key key(std::uint32_t page, float x) { return {page, kolvex::saturating_cast<std::int32_t>(std::round(x))}; }
  std::map<Key, std::size_t> counts_;
};

}  // namespace

bool is_small_caps_continuation(const TextItem& base, const TextItem& next, float right, std::string_view run_text) {
  if (!small_caps_shape(base, next, right)) return false;
  RunTextState state;
  state.add(run_text);
  return continues_run_end(next, state.last_visible, state.last_letter);
}

std::optional<LetterSpacing> analyse_letter_spacing(const std::vector<TextItem>& items, const ItemRow& row,
                                                    std::size_t start) {
  const TextItem& base = items[row.items[start]];
  const float s = base.font_size;
  float right = base.x + clamp_spaced_item_width(base);
  std::vector<float> ratios;
  std::size_t end = start;
  for (std::size_t p = start + 1; p < row.items.size(); ++p) {
    const TextItem& next = items[row.items[p]];
    if (!passes::is_single_char(next.text) || !(std::fabs(next.font_size - s) <= 0.2f * s) || !same_style(base, next))
      break;
    const float gap = next.x - right;
    if (!(gap >= -0.5f * s && gap <= 0.5f * s)) break;
    ratios.push_back(gap / s);
    right = next.x + clamp_spaced_item_width(next);
    end = p;
  }
  if (ratios.size() < 2) return std::nullopt;
  std::stable_sort(ratios.begin(), ratios.end(), kolvex::TotalLess{});
  const float median = ratios[ratios.size() / 2];

  bool has_cjk = false;
  bool other_script = false;
  bool lowercase = false;
  for (std::size_t p = start; p <= end; ++p) {
    const std::string_view text = items[row.items[p]].text;
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t c = kolvex::next_utf8_char(text, pos);
      const bool cjk = passes::is_cjk(c);
      has_cjk = has_cjk || cjk;
      const bool letter = passes::is_letter(c);
      if ((letter || passes::is_number_char(c)) && !cjk) other_script = true;
      if (letter && !passes::is_uppercase_letter(c) && !kolvex::is_wide_east_asian(c)) lowercase = true;
    }
  }
  const bool cjk_only = has_cjk && !other_script;
  if (lowercase && !cjk_only) return std::nullopt;

  if (ratios.size() >= 4) {
    if (median <= 0.075f) return std::nullopt;
  } else if (!(ratios.back() <= 1.4f * passes::nan_max(ratios.front(), 0.01f) && median >= 0.09f)) {
    return std::nullopt;
  }
  if (cjk_only) return LetterSpacing{end, no_spaces};
  float best = 1;
  float midpoint = 0;
  for (std::size_t k = 1; k < ratios.size(); ++k) {
    const float a = passes::nan_max(ratios[k - 1], 0.01f);
    const float b = passes::nan_max(ratios[k], 0.01f);
    const float q = b / a;
    if (q > best) {
      best = q;
      midpoint = (a + b) / 2;
    }
  }
  return LetterSpacing{end, best >= 1.4f ? s * midpoint : no_spaces};
}

std::vector<TextItem> merge_row_items(const std::vector<TextItem>& items, const std::vector<ItemRow>& rows) {
  const ColumnStarts column_starts(items, rows);
  std::vector<TextItem> out;
  for (const ItemRow& row : rows) {
    const bool keep = row.keep_content_order;
    std::size_t pos = 0;
    while (pos < row.items.size()) {
      const TextItem& base = items[row.items[pos]];
      const float size = base.font_size;
      std::string text = base.text;
      RunTextState state;
      state.add(text);
      float right = base.x + clamp_spaced_item_width(base);
      std::optional<LetterSpacing> spacing;
      if (!keep && size > 0 && passes::is_single_char(base.text)) spacing = analyse_letter_spacing(items, row, pos);
      // The run's first word as drawn: the first piece's, running on into
      // the pieces joined to it without a space.
      float first_word = base.first_word_width;
      bool word_open = first_word >= 0;
      bool base_read = false;

      std::size_t p = pos + 1;
      for (; p < row.items.size(); ++p) {
        const TextItem& prev = items[row.items[p - 1]];
        const TextItem& next = items[row.items[p]];
        const float gap = next.x - right;
        const bool caps = small_caps_shape(base, next, right) && continues_run_end(next, state.last_visible, state.last_letter);
        if (!caps && std::fabs(next.font_size - size) > 0.2f * size) break;
        if (!same_style(base, next)) break;
        const float reach = keep && state.is_bullet() ? 1.2f : 0.5f;
        if (gap > reach * size) break;
        if (gap < -0.5f * size && !keep) break;
        bool spaced = false;
        if (!caps) {
          const float threshold = spacing && p <= spacing->end ? spacing->threshold
                                                               : gap_factor(next.text, state.last_visible) * size;
          // A space the content showed on its own parts them whatever the
          // gap, but for closing punctuation.
          const bool drawn = (prev.space_drawn_right || next.space_drawn_left) &&
                             !passes::is_closing_punctuation(passes::first_visible_char(next.text));
          spaced = (keep && state.is_bullet() && !kolvex::is_blank(next.text)) || gap > threshold || drawn;
          // Only a run as long as a line of text reads on into another
          // block; short pieces at such an edge are cells or formula parts.
          if (spaced && !keep && right - base.x >= 8 * size && column_starts.holds(next)) break;
          if (spaced) text += ' ';
        }
        // Most runs are one piece: the first piece's text is read only
        // when another joins it.
        if (!base_read) {
          base_read = true;
          // An outline number drawn as a piece of its own keeps apart from
          // the capitalised text it touches ("2.2.1." then "OL 2.2.1"): it
          // is the line's mark. Before any other letter it may be a label
          // run into its word ("2)siehe").
          if (!spaced && (state.last_visible == U'.' || state.last_visible == U')') &&
              passes::is_number_mark(base.text) && starts_with_capital(next.text))
            break;
          if (word_open) word_open = !passes::first_word_ends_within(base.text);
        }
        if (word_open) {
          word_open = !spaced && !next.text.empty() && kolvex::leading_white_space(next.text) == 0;
          if (word_open && next.first_word_width < 0) {
            first_word = -1;
            word_open = false;
          } else if (word_open) {
            first_word += next.x - right + next.first_word_width;
            word_open = !passes::first_word_ends_within(next.text);
          }
        }
        text += next.text;
        state.add(next.text);
        const float next_right = next.x + clamp_spaced_item_width(next);
        right = keep ? passes::nan_max(right, next_right) : next_right;
      }

      TextItem merged;
      merged.mcid = base.mcid;
      merged.text = std::move(text);
      merged.font = base.font;
      merged.kind = base.kind;
      merged.x = base.x;
      merged.y = base.y;
      merged.width = right - base.x;
      merged.first_word_width = first_word;
      merged.height = base.height;
      merged.font_size = base.font_size;
      merged.page = base.page;
      merged.is_bold = base.is_bold;
      merged.is_italic = base.is_italic;
      merged.is_underlined = base.is_underlined;
      merged.is_strikethrough = base.is_strikethrough;
      merged.space_drawn_left = base.space_drawn_left;
      merged.space_drawn_right = items[row.items[p - 1]].space_drawn_right;
      out.push_back(std::move(merged));
      pos = p;
    }
  }
  return out;
}

}  // namespace morvath
