#include "markdown/block_placement.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/numeric.h"

namespace morvath::markdown {
namespace {

bool right_side(const PageBlock& block) {
  const BlockBand band = block_band(block.y, *block.context);
  return band != BlockBand::Within && block.context->split <= block.x;
}

}  // namespace

BlockBand block_band(float y, const BlockContext& context) {
  const float hi = std::fmax(context.region.y0, context.region.y1) + 8.0f;
  const float lo = std::fmin(context.region.y0, context.region.y1) - 8.0f;
  if (y > hi) return BlockBand::Above;
  if (lo <= y && y <= hi) return BlockBand::Within;
  return BlockBand::Below;
}

bool page_block_less(const PageBlockRef& a, const PageBlockRef& b) {
  if (a.block->context && b.block->context) {
    const auto key_a = std::make_tuple(block_band(a.block->y, *a.block->context), right_side(*a.block));
    const auto key_b = std::make_tuple(block_band(b.block->y, *b.block->context), right_side(*b.block));
    if (key_a != key_b) return key_a < key_b;
    if (const auto c = kolvex::total_cmp(b.block->y, a.block->y); c != 0) return c < 0;
    if (const auto c = kolvex::total_cmp(a.block->x, b.block->x); c != 0) return c < 0;
  }
  return std::make_tuple(a.kind, a.index) < std::make_tuple(b.kind, b.index);
}

bool block_precedes_line(const PageBlock& block, const TextLine& line, const ChartRegionTest& in_chart_region) {
  if (!block.context) return block.y > line.y;
  const BlockContext& context = *block.context;
  std::tuple<BlockBand, bool> line_key;
  const std::vector<ChartRegion> region{context.region};
  const bool in_region = in_chart_region && std::any_of(line.items.begin(), line.items.end(), [&](const TextItem& item) {
                           return in_chart_region(item, region);
                         });
  if (in_region) {
    line_key = {BlockBand::Within, false};
  } else {
    const BlockBand band = block_band(line.y, context);
    const float x = line.items.empty() ? 0.0f : line.items.front().x;
    line_key = {band, band != BlockBand::Within && context.split <= x};
  }
  const std::tuple<BlockBand, bool> block_key{block_band(block.y, context), right_side(block)};
  return block_key < line_key || (block_key == line_key && block.y > line.y);
}

PageBlockQueue::PageBlockQueue(const std::vector<PageBlock>* tables, const std::vector<PageBlock>* images) {
  if (tables)
    for (std::size_t i = 0; i < tables->size(); ++i) refs_.push_back({i, PageBlockKind::Table, &(*tables)[i]});
  if (images)
    for (std::size_t i = 0; i < images->size(); ++i) refs_.push_back({i, PageBlockKind::Image, &(*images)[i]});
  // A page mixing blocks with and without context is ordered by kind and
  // index alone, which keeps the comparison a strict weak order.
  const bool all_context = std::all_of(refs_.begin(), refs_.end(), [](const PageBlockRef& r) { return r.block->context; });
  if (all_context) std::stable_sort(refs_.begin(), refs_.end(), page_block_less);
  written_.assign(refs_.size(), false);
  unwritten_ = refs_.size();
  by_height_ = std::none_of(refs_.begin(), refs_.end(), [](const PageBlockRef& r) { return r.block->context; });
  if (by_height_) {
    for (std::size_t i = 0; i < refs_.size(); ++i)
      if (!std::isnan(refs_[i].block->y)) descending_.push_back(i);
    std::stable_sort(descending_.begin(), descending_.end(), [&](std::size_t a, std::size_t b) {
      return kolvex::TotalLess{}(refs_[b].block->y, refs_[a].block->y);
    });
  }
}

std::vector<const PageBlock*> PageBlockQueue::take_before(const TextLine& line, const ChartRegionTest& in_chart_region) {
  std::vector<const PageBlock*> out;
  if (unwritten_ == 0) return out;
  if (by_height_) {
    // Blocks above the line are those higher than it: a prefix by height,
    // written top first, as they stand on the page, whichever pass found them.
    std::vector<std::size_t> taken;
    while (next_ < descending_.size() && refs_[descending_[next_]].block->y > line.y) {
      if (!written_[descending_[next_]]) taken.push_back(descending_[next_]);
      ++next_;
    }
    for (std::size_t i : taken) {
      written_[i] = true;
      --unwritten_;
      out.push_back(refs_[i].block);
    }
    return out;
  }
  for (std::size_t i = 0; i < refs_.size(); ++i) {
    if (written_[i] || !block_precedes_line(*refs_[i].block, line, in_chart_region)) continue;
    written_[i] = true;
    --unwritten_;
    out.push_back(refs_[i].block);
  }
  return out;
}

std::vector<const PageBlock*> PageBlockQueue::take_rest() {
  std::vector<const PageBlock*> out;
  if (by_height_)
    for (; next_ < descending_.size(); ++next_) {
      const std::size_t i = descending_[next_];
      if (written_[i]) continue;
      written_[i] = true;
      out.push_back(refs_[i].block);
    }
  for (std::size_t i = 0; i < refs_.size(); ++i) {
    if (written_[i]) continue;
    written_[i] = true;
    out.push_back(refs_[i].block);
  }
  unwritten_ = 0;
  return out;
}

}  // namespace morvath::markdown
