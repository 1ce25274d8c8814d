#include "tables/ruled/segment_grid.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace morvath::tables {
namespace {

constexpr float kCell = 64;
constexpr std::int64_t kMaxCells = 64;

std::int64_t cell_of(float v) { return kolvex::saturating_cast<std::int32_t>(std::floor(v / kCell)); }

std::uint64_t key_of(std::int64_t cx, std::int64_t cy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
         static_cast<std::uint32_t>(cy);
}

}  // namespace

bool segment_meets(const LineSegment& s, const SegmentBox& box) {
  return std::fmax(s.x1, s.x2) >= box.left && std::fmin(s.x1, s.x2) <= box.right &&
         std::fmax(s.y1, s.y2) >= box.bottom && std::fmin(s.y1, s.y2) <= box.top;
}

SegmentGrid::SegmentGrid(std::span<const LineSegment> segments, std::uint32_t page)
    : segments_(segments), stamp_(segments.size(), 0) {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const LineSegment& s = segments[i];
    if (s.page != page) continue;
    const float x0 = std::fmin(s.x1, s.x2), x1 = std::fmax(s.x1, s.x2);
    const float y0 = std::fmin(s.y1, s.y2), y1 = std::fmax(s.y1, s.y2);
    if (std::isnan(s.x1) || std::isnan(s.x2) || std::isnan(s.y1) || std::isnan(s.y2)) continue;
    const std::int64_t cx0 = cell_of(x0), cx1 = cell_of(x1), cy0 = cell_of(y0), cy1 = cell_of(y1);
    // Each side is checked alone first: a page-spanning side times another overflows.
    const std::int64_t w = cx1 - cx0 + 1, h = cy1 - cy0 + 1;
    if (w > kMaxCells || h > kMaxCells || w * h > kMaxCells) {
      wide_.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
      for (std::int64_t cy = cy0; cy <= cy1; ++cy) cells_[key_of(cx, cy)].push_back(static_cast<std::uint32_t>(i));
  }
}

void SegmentGrid::for_each_touching(const SegmentBox& box, const std::function<bool(std::size_t)>& visit) const {
  if (std::isnan(box.left) || std::isnan(box.right) || std::isnan(box.bottom) || std::isnan(box.top)) return;
  if (++query_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    query_ = 1;
  }
  const auto offer = [&](std::uint32_t i) {
    if (stamp_[i] == query_) return true;
    stamp_[i] = query_;
    return !segment_meets(segments_[i], box) || visit(i);
  };
  for (const std::uint32_t i : wide_)
    if (!offer(i)) return;
  const std::int64_t cx0 = cell_of(box.left), cx1 = cell_of(box.right);
  const std::int64_t cy0 = cell_of(box.bottom), cy1 = cell_of(box.top);
  if (cx1 < cx0 || cy1 < cy0) return;
  // A box wider than the occupied cells walks those cells instead.
  const auto span = static_cast<double>(cx1 - cx0 + 1) * static_cast<double>(cy1 - cy0 + 1);
  if (span > static_cast<double>(cells_.size())) {
    for (const auto& [key, list] : cells_)
      for (const std::uint32_t i : list)
        if (!offer(i)) return;
    return;
  }
  for (std::int64_t cx = cx0; cx <= cx1; ++cx)
    for (std::int64_t cy = cy0; cy <= cy1; ++cy) {
      const auto found = cells_.find(key_of(cx, cy));
      if (found == cells_.end()) continue;
      for (const std::uint32_t i : found->second)
        if (!offer(i)) return;
    }
}

}  // namespace morvath::tables
