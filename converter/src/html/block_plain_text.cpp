/*
 * Flattens document blocks to plain text. blocks_plain_text takes each block kind's own text. For
 * lists, tables and quotes it recurses into the inner blocks and joins their text with single
 * spaces. block_texts applies it to each block of a list.
 */
#include "html/block_plain_text.h"

#include "model/inlines.h"

namespace converter {
namespace {

// The shared first flag puts a space only between pieces. An empty piece still gets one, so "a",
// "", "b" join as "a  b".
void join_into(std::string& out, bool& first, const std::string& text) {
  if (!first) out += ' ';
  first = false;
  out += text;
}

std::string joined_blocks(const std::vector<Block>& blocks) {
  std::string out;
  bool first = true;
  for (const Block& b : blocks) join_into(out, first, blocks_plain_text(b));
  return out;
}

}  // namespace

std::string blocks_plain_text(const Block& block) {
  return std::visit(
      [](const auto& b) -> std::string {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, Heading> || std::is_same_v<T, Paragraph>) {
          return inlines_plain_text(b.content);
        } else if constexpr (std::is_same_v<T, List>) {
          std::string out;
          bool first = true;
          for (const ListItem& item : b.items)
            for (const Block& inner : item.blocks) join_into(out, first, blocks_plain_text(inner));
          return out;
        } else if constexpr (std::is_same_v<T, Table>) {
          std::string out;
          bool first = true;
          for (const TableRow& row : b.rows)
            for (const TableCell& cell : row)
              if (!cell.covered) join_into(out, first, joined_blocks(cell.content));
          return out;
        } else if constexpr (std::is_same_v<T, Quote>) {
          return joined_blocks(b.blocks);
        } else if constexpr (std::is_same_v<T, Code>) {
          return b.text;
        } else if constexpr (std::is_same_v<T, DisplayMath>) {
          return b.latex;
        } else {
          // Any other block kind gives empty text, which still takes a separator when joined
          // inside a container.
          return std::string();
        }
      },
      block.variant());
}

std::vector<std::string> block_texts(const std::vector<Block>& blocks) {
  std::vector<std::string> out;
  // One entry is made per block, including blocks whose text is empty.
  out.reserve(blocks.size());
  for (const Block& b : blocks) out.push_back(blocks_plain_text(b));
  return out;
}

}  // namespace converter
