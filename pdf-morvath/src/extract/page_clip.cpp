/*
 * Drops content outside a page's box widened by 6 points, but only when every test passes. At
 * least 10 items must lie outside by centre x and baseline. At least half of their characters must
 * belong to items of 4 or more characters. The box must span at least 72 points each way. No
 * outside item may start within 10 points of an inside item's right end on a baseline within 2.
 * Inside items keep their order, and boxes and segments that do not overlap the widened box are
 * erased.
 */
#include "extract/page_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

constexpr float tolerance = 6;

float centre_x(const TextItem& item) { return item.x + item.width * 0.5f; }

bool overlaps(const RegionBox& e, float left, float right, float bottom, float top) {
  return left < e.x1 && right > e.x0 && bottom < e.y1 && top > e.y0;
}

}  // namespace

RegionBox expanded_page_box(const std::array<float, 4>& b) {
  // fmin and fmax order the corners, so a box given with its corners in either order gives the
  // same result.
  const float x_min = std::fmin(b[0], b[2]), x_max = std::fmax(b[0], b[2]);
  const float y_min = std::fmin(b[1], b[3]), y_max = std::fmax(b[1], b[3]);
  return {x_min - tolerance, y_min - tolerance, x_max + tolerance, y_max + tolerance};
}

bool inside_box(const RegionBox& e, float x, float y) { return e.x0 <= x && x <= e.x1 && e.y0 <= y && y <= e.y1; }

std::optional<RegionBox> clip_to_page_box(PageContent& page, const std::array<float, 4>& box) {
  const RegionBox e = expanded_page_box(box);
  std::vector<bool> inside(page.items.size());
  std::size_t outside_count = 0;
  std::uint64_t outside_chars = 0, long_word_chars = 0;
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    const TextItem& item = page.items[i];
    // An item counts by its horizontal centre and its baseline: x 100 and width 20 test x 110.
    inside[i] = inside_box(e, centre_x(item), item.y);
    if (inside[i]) continue;
    ++outside_count;
    // White space is trimmed first, so padding adds no characters.
    const std::size_t chars = kolvex::count_code_points(kolvex::trim_white_space(item.text));
    outside_chars += chars;
    if (chars >= 4) long_word_chars += chars;
  }
  if (outside_count < 10) return std::nullopt;
  // Take 12 outside items with 40 characters, 18 of them in long words: 36 < 40, so the page stays
  // whole. The max with 1 keeps outside items with no characters from passing.
  if (2 * long_word_chars < std::max<std::uint64_t>(outside_chars, 1)) return std::nullopt;
  // Removing the added tolerance tests the page box's own size.
  if ((e.x1 - e.x0) - 2 * tolerance < 72 || (e.y1 - e.y0) - 2 * tolerance < 72) return std::nullopt;
  // An outside item that continues a line inside keeps the page whole. Inside
  // line ends are bucketed by baseline so the test stays near-linear.
  std::vector<std::pair<float, float>> ends;  // (y, right end) of inside items
  for (std::size_t i = 0; i < page.items.size(); ++i)
    if (inside[i]) ends.emplace_back(page.items[i].y, page.items[i].x + page.items[i].width);
  // Sorting by baseline lets lower_bound find the inside ends whose baselines lie within 2 of an
  // outside item.
  std::sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    if (inside[i]) continue;
    const TextItem& o = page.items[i];
    auto it = std::lower_bound(ends.begin(), ends.end(), o.y - 2,
                               [](const auto& a, float y) { return a.first < y; });
    for (; it != ends.end() && it->first <= o.y + 2; ++it)
      if (std::fabs(o.x - it->second) <= 10) return std::nullopt;
  }

  std::vector<TextItem> kept;
  kept.reserve(page.items.size() - outside_count);
  for (std::size_t i = 0; i < page.items.size(); ++i)
    if (inside[i]) kept.push_back(std::move(page.items[i]));
  page.items = std::move(kept);
  // Rects may have negative sizes, so their edges are ordered first. Overlap is strict, so a box
  // that only touches the widened box is erased.
  std::erase_if(page.rects, [&](const PdfRect& r) {
    const float left = std::fmin(r.x, r.x + r.width), right = std::fmax(r.x, r.x + r.width);
    const float bottom = std::fmin(r.y, r.y + r.height), top = std::fmax(r.y, r.y + r.height);
    return !overlaps(e, left, right, bottom, top);
  });
  std::erase_if(page.segments, [&](const LineSegment& s) {
    const float left = std::fmin(s.x1, s.x2), bottom = std::fmin(s.y1, s.y2);
    // A segment is tested by its bounding box; a horizontal segment has zero height and is kept
    // only if its y lies strictly inside.
    return !overlaps(e, left, left + std::fabs(s.x2 - s.x1), bottom, bottom + std::fabs(s.y2 - s.y1));
  });
  return e;
}

}  // namespace morvath
