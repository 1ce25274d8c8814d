/*
 * Chooses which box lists a page reports and assembles the drawn boxes for the rule passes. Clip
 * boxes are sorted and near-duplicates dropped before they are counted against the filled-path
 * boxes. The turn functions map items and boxes a quarter turn, so that vertical text reads
 * horizontally.
 */
#include "extract/page_boxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/numeric.h"
#include "base/text/utf8.h"

namespace morvath {

namespace {

using ClipKey = std::array<std::int32_t, 4>;

// Half-point steps, so that boxes a hair apart sort side by side.
ClipKey clip_key(const PdfRect& r) {
  // Each measure is doubled before the cast, so boxes whose measures differ by less than a
  // half-point step tend to get equal or neighbouring keys.
  return {kolvex::saturating_cast<std::int32_t>(r.x * 2.0f), kolvex::saturating_cast<std::int32_t>(r.y * 2.0f),
          kolvex::saturating_cast<std::int32_t>(r.width * 2.0f),
          kolvex::saturating_cast<std::int32_t>(r.height * 2.0f)};
}

// Strictly less than half a point apart.
bool near(float a, float b) { return std::fabs(a - b) < 0.5f; }

bool same_clip(const PdfRect& a, const PdfRect& b) {
  return a.page == b.page && near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}

}  // namespace

void sort_and_dedup_clip_boxes(std::vector<PdfRect>& clips) {
  // With no box or a single box there is nothing to sort or drop.
  if (clips.size() < 2) return;
  // Keys are computed once; the sort moves indices.
  std::vector<std::pair<std::uint32_t, ClipKey>> keys;
  keys.reserve(clips.size());
  for (const PdfRect& r : clips) keys.emplace_back(r.page, clip_key(r));
  std::vector<std::size_t> order(clips.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The keys are precomputed, so each comparison reuses them. A pair compares the page first, then
  // the four measures in order, and the stable sort keeps boxes with equal keys in their original
  // order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

  std::vector<PdfRect> kept;
  kept.reserve(clips.size());
  for (const std::size_t i : order) {
    // Only the last kept box is compared, so a box near an earlier kept box but not near the last
    // one stays.
    if (!kept.empty() && same_clip(kept.back(), clips[i])) continue;
    kept.push_back(clips[i]);
  }
  clips = std::move(kept);
}

PageBoxes choose_page_boxes(CollectedBoxes collected) {
  PageBoxes out;
  out.drawn_boxes.reserve(collected.painted_re_boxes.size() + collected.filled_path_boxes.size());
  out.drawn_boxes = std::move(collected.painted_re_boxes);
  // Filled-path boxes are copied, not moved, because they may still become page_boxes below.
  out.drawn_boxes.insert(out.drawn_boxes.end(), collected.filled_path_boxes.begin(),
                         collected.filled_path_boxes.end());

  sort_and_dedup_clip_boxes(collected.clip_boxes);
  const std::size_t clips = collected.clip_boxes.size();
  const std::size_t filled = collected.filled_path_boxes.size();
  if (filled > 0) {
    // Clips win only when they are several and the filled paths not far more.
    const bool clips_win = clips > 3 && filled < 3 * clips;
    out.page_boxes = clips_win ? std::move(collected.clip_boxes) : std::move(collected.filled_path_boxes);
  } else {
    // With no filled path, any clip box at all wins; with none, every re, painted or not, is
    // reported.
    out.page_boxes = clips > 0 ? std::move(collected.clip_boxes) : std::move(collected.all_re_boxes);
  }
  return out;
}

bool page_runs_vertically(std::size_t item_count, ShowCounts counts) {
  // 64-bit sums: counts near the 32-bit limit must not wrap into a verdict.
  const std::uint64_t horizontal = counts.horizontal;
  const std::uint64_t vertical = counts.vertical;
  const std::uint64_t total = horizontal + vertical;
  // With 2 horizontal and 4 vertical shows, the total is 6 and 12 >= 12 holds, so the page is
  // vertical. Fewer than 2 items or no shows at all always give false.
  return item_count >= 2 && total != 0 && 3 * vertical >= 2 * total;
}

void turn_items(std::vector<TextItem>& items) {
  for (TextItem& item : items) {
    const float x = item.x;
    item.x = item.y;
    item.y = -x;
    // A width under 0.5 is taken as unusable and replaced by half the font size per code point: 4
    // code points at size 10 give 20.
    if (item.width < 0.5f) {
      const auto chars = static_cast<float>(kolvex::count_code_points(item.text));
      item.width = chars * item.font_size * 0.5f;
      item.first_word_width = -1;
    }
  }
}

void turn_boxes(std::vector<PdfRect>& boxes) {
  for (PdfRect& r : boxes) {
    const PdfRect old = r;
    r.x = old.y;
    // For a positive width the old x range [x, x+width] maps to [-(x+width), -x], so the new y
    // takes its lower end; width and height swap.
    r.y = -(std::fabs(old.width) + old.x);
    r.width = old.height;
    r.height = old.width;
  }
}

}  // namespace morvath
