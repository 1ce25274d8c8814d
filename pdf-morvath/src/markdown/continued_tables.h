#pragma once
// A table that runs over consecutive pages, each page holding nothing but
// it, is joined into one table on the run's first page.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "markdown/page_block.h"

namespace morvath::markdown {

// The column count of a pipe table, read from its separator line; 0 when
// the second line is no separator.
std::size_t markdown_table_columns(std::string_view markdown);

// text_pages: pages that hold text no table took, or running items.
void join_continued_tables(PageBlocks& table_blocks, const std::set<std::uint32_t>& text_pages);

}  // namespace morvath::markdown
