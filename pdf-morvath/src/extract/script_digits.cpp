#include "extract/script_digits.h"

#include <algorithm>
#include <string_view>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "extract/item_rows.h"
#include "extract/pass_float.h"
#include "extract/pass_text.h"

namespace morvath {

namespace {

constexpr char32_t superscripts[10] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079};

bool attaches(const TextItem& word, const TextItem& digits, float largest) {
  if (!(digits.font_size > 0 && digits.font_size < 0.75f * largest)) return false;
  if (digits.text.size() > 4 || !passes::is_ascii_digits(digits.text)) return false;
  if (!passes::is_letter(passes::last_char(word.text))) return false;
  if (digits.is_strikethrough != word.is_strikethrough) return false;
  if (digits.is_underlined != word.is_underlined && !(word.is_underlined && !digits.is_underlined)) return false;
  if (!(word.font_size >= 0.75f * largest)) return false;
  const float gap = digits.x - (word.x + word.width);
  return -0.3f * word.font_size < gap && gap < 0.2f * word.font_size;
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
      if (largest >= 1 && out.size() > first_kept && attaches(out.back(), item, largest)) {
        TextItem& word = out.back();
        const bool raised = item.y > word.y + 0.1f * word.font_size;
        for (const char ch : item.text) {
          const int d = ch - '0';
          kolvex::append_utf8(word.text, raised ? superscripts[d] : static_cast<char32_t>(0x2080 + d));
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
