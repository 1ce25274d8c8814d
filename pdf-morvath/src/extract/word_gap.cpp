#include "extract/word_gap.h"

#include <algorithm>
#include <string_view>

#include "base/numeric.h"
#include "base/text/script.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

char32_t first_char(std::string_view s) {
  std::size_t pos = 0;
  return kolvex::next_utf8_char(s, pos);
}

char32_t last_char(std::string_view s) { return kolvex::decode_utf8_before(s, s.size()).cp; }

}  // namespace

float estimate_word_gap_ratio(const std::vector<TextItem>& items) {
  if (items.size() < 2) return no_word_gap_ratio;
  std::vector<float> ratios;
  for (std::size_t i = 1; i < items.size(); ++i) {
    const TextItem& prev = items[i - 1];
    const TextItem& cur = items[i];
    const std::string_view a = kolvex::trim_white_space(prev.text);
    const std::string_view b = kolvex::trim_white_space(cur.text);
    if (a.empty() || b.empty() || kolvex::is_wide_east_asian(last_char(a)) ||
        kolvex::is_wide_east_asian(first_char(b)))
      continue;
    if (!(prev.width > 0 && prev.font_size > 0)) continue;
    const float gap = cur.x >= prev.x ? cur.x - (prev.x + prev.width) : prev.x - (cur.x + cur.width);
    const float ratio = gap / prev.font_size;
    if (ratio >= 0 && ratio <= 3) ratios.push_back(ratio);
  }
  if (ratios.size() < 8) return no_word_gap_ratio;
  std::stable_sort(ratios.begin(), ratios.end(), kolvex::TotalLess{});
  if (ratios.front() < 0.4f) return no_word_gap_ratio;
  return std::clamp(ratios[ratios.size() / 2] * 1.55f, 0.5f, 2.0f);
}

bool is_letter_spaced(const TextItem& item) {
  const std::string_view t = kolvex::trim_white_space(item.text);
  std::size_t index = 0;
  for (std::size_t pos = 0; pos < t.size(); ++index) {
    const char32_t c = kolvex::next_utf8_char(t, pos);
    if ((index % 2 == 0) == (c == U' ')) return false;
  }
  return index >= 3;
}

void remove_letter_spacing(std::vector<TextItem>& items, std::uint32_t page, std::map<std::uint32_t, float>& ratios) {
  std::size_t candidates = 0, spaced = 0, single = 0;
  for (const TextItem& item : items) {
    const std::string_view t = kolvex::trim_white_space(item.text);
    if (t.size() >= 3) {
      ++candidates;
      if (is_letter_spaced(item)) ++spaced;
    }
    if (!t.empty() && kolvex::count_code_points(t, 2) == 1) ++single;
  }
  if (candidates >= 4 && 2 * spaced >= candidates) {
    const float r = estimate_word_gap_ratio(items);
    for (TextItem& item : items) {
      if (kolvex::trim_white_space(item.text).size() < 3 || !is_letter_spaced(item)) continue;
      std::erase(item.text, ' ');
    }
    if (r > no_word_gap_ratio) ratios[page] = r;
    return;
  }
  if (items.size() >= 10 && 2 * single >= items.size()) {
    const float r = estimate_word_gap_ratio(items);
    if (r > 0.4f) ratios[page] = r;
  }
}

}  // namespace morvath
