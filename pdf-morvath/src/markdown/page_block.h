#pragma once
// A table's or an image's Markdown waiting to be placed among its page's
// lines by position.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "extract/region_box.h"

namespace morvath::markdown {

// A page whose only chart region stands beside two text columns: blocks
// are ordered by their band around the region and their column.
struct BlockContext {
  ChartRegion region;
  // The x at which the page's text splits into two columns.
  float split = 0;
};

struct PageBlock {
  // Written unchanged.
  std::string markdown;
  std::optional<BlockContext> context;
  // A table's top row or an image's y; 0 for a table without rows.
  float y = 0;
  // A table's first column or an image's x; 0 for a table without columns.
  float x = 0;
  // A table's last row; y for an image or a table without rows.
  float bottom = 0;
};

// Tables are written before images of the same position.
enum class PageBlockKind : std::uint8_t { Table = 0, Image = 1 };

using PageBlocks = std::unordered_map<std::uint32_t, std::vector<PageBlock>>;

}  // namespace morvath::markdown
