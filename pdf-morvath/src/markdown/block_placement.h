#pragma once
// Where a page's table and image blocks go among its lines: their order,
// and which of them belong above a given line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "extract/text_line.h"
#include "markdown/line_conversion.h"
#include "markdown/page_block.h"

namespace morvath::markdown {

struct PageBlockRef {
  std::size_t index = 0;
  PageBlockKind kind = PageBlockKind::Table;
  const PageBlock* block = nullptr;
};

enum class BlockBand : std::uint8_t { Above = 0, Within = 1, Below = 2 };

BlockBand block_band(float y, const BlockContext& context);

// Strict ordering for a stable sort of one page's blocks.
bool page_block_less(const PageBlockRef& a, const PageBlockRef& b);

bool block_precedes_line(const PageBlock& block, const TextLine& line, const ChartRegionTest& in_chart_region);

// One page's blocks, each written once: the ones above a line as the line
// comes, the rest when the page ends.
class PageBlockQueue {
 public:
  PageBlockQueue(const std::vector<PageBlock>* tables, const std::vector<PageBlock>* images);

  // The unwritten blocks that belong above the line, in the page's order
  // (top first on a page without chart context); they count as written.
  std::vector<const PageBlock*> take_before(const TextLine& line, const ChartRegionTest& in_chart_region);
  // Every unwritten block, in the same order.
  std::vector<const PageBlock*> take_rest();

 private:
  std::vector<PageBlockRef> refs_;  // the page's order
  std::vector<bool> written_;
  std::size_t unwritten_ = 0;
  // Pages whose blocks have no chart context: positions in refs_ by
  // descending y, NaN left out; a prefix of it lies above any line.
  bool by_height_ = false;
  std::vector<std::size_t> descending_;
  std::size_t next_ = 0;
};

}  // namespace morvath::markdown
