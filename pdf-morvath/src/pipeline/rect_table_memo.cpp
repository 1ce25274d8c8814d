#include "pipeline/rect_table_memo.h"

#include <algorithm>
#include <bit>

namespace morvath {
namespace {

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same_rect(const PdfRect& a, const PdfRect& b) {
  return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.width, b.width) &&
         same_bits(a.height, b.height) && a.page == b.page;
}

template <typename T, typename Same>
bool same_all(std::span<const T> a, const std::vector<T>& b, Same same) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

}  // namespace

bool same_item(const TextItem& a, const TextItem& b) {
  return a.mcid == b.mcid && a.text == b.text && a.font == b.font && a.kind == b.kind && same_bits(a.x, b.x) &&
         same_bits(a.y, b.y) && same_bits(a.width, b.width) && same_bits(a.height, b.height) &&
         same_bits(a.font_size, b.font_size) && a.page == b.page && a.is_bold == b.is_bold &&
         a.is_italic == b.is_italic && a.is_underlined == b.is_underlined &&
         a.is_strikethrough == b.is_strikethrough;
}

const tables::RectTableFindings& RectTableMemo::detect(std::span<const TextItem> items,
                                                       std::span<const PdfRect> rects, std::uint32_t page) {
  // Without rectangles the detector finds nothing: a page of text alone
  // keeps no copy of its items.
  if (rects.empty()) {
    last_ = {};
    return last_;
  }
  std::vector<Entry>& kept = entries_[page];
  for (const Entry& entry : kept) {
    if (same_all(rects, entry.rects, same_rect) && same_all(items, entry.items, same_item)) return entry.found;
  }
  tables::RectTableFindings found = tables::detect_rect_tables(items, rects, page);
  const std::size_t size = items.size() + rects.size();
  if (size > max_held - std::min(held_, max_held)) {
    last_ = std::move(found);
    return last_;
  }
  held_ += size;
  kept.push_back({{items.begin(), items.end()}, {rects.begin(), rects.end()}, std::move(found)});
  return kept.back().found;
}

}  // namespace morvath
