#include "extract/script_digits.h"

#include <algorithm>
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
    for (TextItem& item : band) {
      const Script kind = largest >= 1 && out.size() > first_kept ? attaches(out.back(), item, largest) : Script::None;
      if (kind != Script::None) {
        TextItem& word = out.back();
        const bool raised = item.y > word.y + 0.1f * word.font_size;
        if (kind == Script::Letters) {
          word.text += item.text;
        } else {
          for (const char ch : item.text) {
            const int d = ch - '0';
            kolvex::append_utf8(word.text, raised ? superscripts[d] : static_cast<char32_t>(0x2080 + d));
          }
        }
        word.width = item.x + item.width - word.x;
        continue;
      }
      out.push_back(std::move(item));
    }
  }
  return out;
}

}  // namespace morvath
