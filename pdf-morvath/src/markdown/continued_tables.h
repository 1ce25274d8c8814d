#pragma once
// A table that runs over consecutive pages is joined into one table on the
// run's first page: on each page but the last nothing follows it, and on
// each page but the first nothing comes before it.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "markdown/page_block.h"

namespace morvath::markdown {

// The column count of a pipe table, read from its separator line; 0 when
// the second line is no separator.
std::size_t markdown_table_columns(std::string_view markdown);

// text_before: pages with text above their table; text_after: pages with
// text below it.
void join_continued_tables(PageBlocks& table_blocks, const std::set<std::uint32_t>& text_before,
                           const std::set<std::uint32_t>& text_after);

}  // namespace morvath::markdown
