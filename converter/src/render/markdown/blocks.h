#pragma once
// Block-level Markdown: headings, paragraphs, lists, quotes, code, rules and
// display math. Blocks are written without a trailing line feed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "render/markdown/render_context.h"

namespace converter {

namespace md {

// Appends the block; false (and out unchanged) when it writes nothing.
bool render_block(const Block& block, RenderState& st, std::string& out);
// Appends the blocks that write something, separated by blank lines.
bool render_blocks_joined(const std::vector<Block>& blocks, RenderState& st, std::string& out);

void escape_list_label(std::string_view label, InlineMode mode, RenderState& st, std::string& out);
// Appends the label with its control characters as spaces.
void clean_list_label(std::string_view label, std::string& out);
// The label item k writes into the heading it opens with: its own label,
// cleaned and trimmed, or the letter or roman number of the list's style.
// False when the item opens with no heading or shows no label.
bool item_heading_label(const List& list, std::size_t k, std::string& out);

// Calls f(line) for each line of text: lines end at a line feed, a carriage
// return before it belongs to the line end, and a final line feed starts no
// further line.
template <class F>
void for_each_line(std::string_view text, F&& f) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find('\n', i);
    const bool lf = j != std::string_view::npos;
    if (!lf) j = text.size();
    std::size_t end = j;
    if (lf && end > i && text[end - 1] == '\r') --end;
    f(text.substr(i, end - i));
    i = lf ? j + 1 : j;
  }
}

}  // namespace md

std::optional<std::string> render_block(const Block& block, const RenderContext& ctx);
std::string render_blocks_joined(const std::vector<Block>& blocks, const RenderContext& ctx);

// Backticks: the longer of min_len and one more than the longest backtick run.
std::string code_fence(std::string_view text, std::size_t min_len);

std::string escape_list_label(std::string_view label, InlineMode mode);

}  // namespace converter
