#include "extract/script_digits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/item_rows.h"
#include "extract/pass_float.h"
#include "extract/pass_text.h"

namespace morvath {

namespace {

constexpr char32_t superscripts[10] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079};

// An index: one to six characters without white space, the first a letter
// (v, uh, dh,j), then white space at most.
bool is_index_text(std::string_view text) {
  const std::string_view word = kolvex::trim_white_space_end(text);
  std::size_t pos = 0;
  std::size_t chars = 0;
  while (pos < word.size()) {
    const char32_t c = kolvex::next_utf8_char(word, pos);
    if (chars == 0 && !passes::is_letter(c)) return false;
    if (kolvex::is_white_space(c) || ++chars > 6) return false;
  }
  return chars > 0;
}

enum class Script { None, Digits, Letters };

// A short index set small below a word's baseline (a variable's) joins the
// word as it is: letters have no subscript forms. On the baseline they are
// the rest of a word after a large initial, left apart.
Script script_kind(const TextItem& word, const TextItem& script) {
  if (script.text.size() <= 4 && passes::is_ascii_digits(script.text)) return Script::Digits;
  if (is_index_text(script.text) && script.y < word.y - 0.05f * word.font_size) return Script::Letters;
  return Script::None;
}

bool attaches_to(const TextItem& word, const TextItem& digits, float largest) {
  if (!passes::is_letter(passes::last_char(word.text))) return false;
  if (digits.is_strikethrough != word.is_strikethrough) return false;
  if (digits.is_underlined != word.is_underlined && !(word.is_underlined && !digits.is_underlined)) return false;
  if (!(word.font_size >= 0.75f * largest)) return false;
  const float gap = digits.x - (word.x + word.width);
  return -0.3f * word.font_size < gap && gap < 0.2f * word.font_size;
}

Script attaches(const TextItem& word, const TextItem& digits, float largest) {
  if (!(digits.font_size > 0 && digits.font_size < 0.75f * largest)) return Script::None;
  const Script kind = script_kind(word, digits);
  if (kind == Script::None) return kind;
  return attaches_to(word, digits, largest) ? kind : Script::None;
}

// A word's first word runs on into what is attached to its end, where the
// word holds no white space after its start.
void attach_at_end(TextItem& word, const TextItem& attached) {
  const float right = word.x + word.width;
  word.width = attached.x + attached.width - word.x;
  if (word.first_word_width >= 0 && !passes::first_word_ends_within(word.text))
    word.first_word_width += word.x + word.width - right;
}

void append_digits(TextItem& word, const TextItem& digits) {
  const bool raised = digits.y > word.y + 0.1f * word.font_size;
  attach_at_end(word, digits);
  for (const char ch : digits.text) {
    const int d = ch - '0';
    kolvex::append_utf8(word.text, raised ? superscripts[d] : static_cast<char32_t>(0x2080 + d));
  }
}

bool is_small_digits(const TextItem& item) {
  return item.text.size() <= 4 && passes::is_ascii_digits(item.text) && item.font_size > 0;
}

// A raised small number right before a word on its baseline is the mark
// that opens a footnote; alone it would read as a page number.
bool marks_footnote(const TextItem& digits, const TextItem& word) {
  if (!is_small_digits(digits) || !passes::is_letter(passes::first_visible_char(word.text))) return false;
  const float size = word.font_size;
  if (!(digits.font_size < 0.75f * size) || !(digits.y > word.y + 0.1f * size) || !(digits.y < word.y + 0.6f * size))
    return false;
  if (digits.is_strikethrough != word.is_strikethrough || digits.page != word.page) return false;
  const float gap = word.x - (digits.x + digits.width);
  return -0.3f * size < gap && gap < 0.3f * size;
}

// The mark in superscript digits, then a space, then the footnote's text.
void prepend_mark(TextItem& word, const TextItem& digits) {
  std::string text;
  for (const char ch : digits.text) kolvex::append_utf8(text, superscripts[ch - '0']);
  text += ' ';
  text += word.text;
  word.text = std::move(text);
  word.width = passes::nan_max(word.x + word.width, digits.x + digits.width) - digits.x;
  word.x = digits.x;
  word.first_word_width = digits.width;
}

// Words looked at per digit item at most, nearest right edges first.
constexpr std::size_t max_candidates = 64;

// A script raised or lowered by nearly 5 points lands in a band of its own
// or in the band of a neighbouring line (the numerator of a fraction above
// a squared letter), where no word touches it. Such digits join the word of
// another band whose right edge they touch, with a baseline less than half
// the word's size away: x² and n² in a displayed formula.
void attach_across_bands(std::vector<TextItem>& items, std::vector<bool>& attached) {
  std::vector<std::size_t> words;
  std::vector<std::size_t> digits;
  float largest = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    if (is_small_digits(item)) digits.push_back(i);
    if (passes::is_letter(passes::last_char(item.text)) && std::isfinite(item.x + item.width)) {
      words.push_back(i);
      largest = passes::nan_max(largest, item.font_size);
    }
  }
  if (digits.empty() || words.empty() || !(largest > 0)) return;
  const auto right = [&](std::size_t i) { return items[i].x + items[i].width; };
  passes::sort_by_key(words, right);
  for (const std::size_t d : digits) {
    const TextItem& digit = items[d];
    if (!std::isfinite(digit.x)) continue;
    // Right edges in (x - 0.2 S, x + 0.3 S) for the largest size S.
    auto it = std::lower_bound(words.begin(), words.end(), digit.x - 0.2f * largest,
                               [&](std::size_t w, float v) { return kolvex::TotalLess{}(right(w), v); });
    std::optional<std::size_t> best;
    float best_gap = 0;
    for (std::size_t seen = 0; it != words.end() && seen < max_candidates; ++it, ++seen) {
      const std::size_t w = *it;
      if (right(w) >= digit.x + 0.3f * largest) break;
      const TextItem& word = items[w];
      if (attached[w] || word.page != digit.page || !(digit.font_size < 0.75f * word.font_size)) continue;
      if (!(std::fabs(digit.y - word.y) < 0.5f * word.font_size)) continue;
      if (!attaches_to(word, digit, word.font_size)) continue;
      const float gap = std::fabs(digit.x - right(w));
      if (!best || gap < best_gap) {
        best = w;
        best_gap = gap;
      }
    }
    if (best) {
      append_digits(items[*best], digit);
      attached[d] = true;
    }
  }
}

}  // namespace

std::vector<TextItem> attach_script_digits(std::vector<TextItem> items) {
  if (items.size() < 2) return items;
  std::vector<std::vector<TextItem>> bands;
  passes::BandFinder finder;
  for (TextItem& item : items) {
    const std::size_t band = finder.band_for(item.page, item.y);
    if (band == bands.size()) bands.emplace_back();
    bands[band].push_back(std::move(item));
  }
  std::vector<TextItem> out;
  out.reserve(items.size());
  for (std::vector<TextItem>& band : bands) {
    std::stable_sort(band.begin(), band.end(),
                     [](const TextItem& a, const TextItem& b) { return kolvex::TotalLess{}(a.x, b.x); });
    float largest = 0;
    for (const TextItem& item : band) largest = passes::nan_max(largest, item.font_size);
    const std::size_t first_kept = out.size();
    for (std::size_t i = 0; i < band.size(); ++i) {
      TextItem& item = band[i];
      const Script kind = largest >= 1 && out.size() > first_kept ? attaches(out.back(), item, largest) : Script::None;
      if (kind == Script::None && i + 1 < band.size() && marks_footnote(item, band[i + 1])) {
        prepend_mark(band[i + 1], item);
        continue;
      }
      if (kind != Script::None) {
        TextItem& word = out.back();
        if (kind == Script::Letters) {
          attach_at_end(word, item);
          word.text += item.text;
        } else {
          append_digits(word, item);
        }
        continue;
      }
      out.push_back(std::move(item));
    }
  }
  std::vector<bool> attached(out.size(), false);
  attach_across_bands(out, attached);
  if (std::find(attached.begin(), attached.end(), true) == attached.end()) return out;
  std::vector<TextItem> kept;
  kept.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    if (!attached[i]) kept.push_back(std::move(out[i]));
  return kept;
}

}  // namespace morvath
