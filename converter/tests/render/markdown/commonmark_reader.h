#pragma once
// Reads the writer's Markdown back as a CommonMark reader would (GitHub's
// pipe tables and footnotes included), for tests of the block structure a
// reader sees.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace commonmark {

// The block tree: P(text) paragraphs (soft breaks as spaces), H2(text),
// L-[...] bullet and L3.[...] ordered lists (start and delimiter) with items
// parted by "; ", Q[...] quotes, C fenced and IC indented code, T tables,
// HR, HTML, FN[...] footnote definitions; blocks parted by single spaces.
std::string block_outline(std::string_view markdown);

struct BlockCensus {
  std::size_t indented_code = 0;
  std::size_t fenced_code = 0;
  std::size_t headings = 0;
  std::size_t quotes = 0;
  std::size_t thematic_breaks = 0;
  // lists_at_depth[d]: the lists inside d other lists.
  std::vector<std::size_t> lists_at_depth;
};

BlockCensus block_census(std::string_view markdown);

}  // namespace commonmark
