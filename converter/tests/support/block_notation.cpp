/*
 * Renders a block tree as compact text, for comparing a reader's output in tests. describe_block
 * visits the block's variant and writes one token per kind, recursing through describe_blocks for
 * list items, table cells and quotes; describe_blocks joins sibling tokens with single spaces. The
 * BlockNotation passed down to every level supplies the inline formatter, the bullet character,
 * the display-math tag and whether heading anchors are shown.
 */
#include "block_notation.h"

#include <variant>

namespace test_notation {

using namespace converter;

namespace {

char style_code(ListStyle s, char bullet) {
  switch (s) {
    case ListStyle::Bullet: return bullet;
    case ListStyle::Decimal: return '1';
    case ListStyle::LowerAlpha: return 'a';
    case ListStyle::UpperAlpha: return 'A';
    case ListStyle::LowerRoman: return 'i';
    case ListStyle::UpperRoman: return 'I';
  }
  // Reached only for a value outside the listed styles.
  return '?';
}

}  // namespace

std::string describe_blocks(const std::vector<Block>& blocks, const BlockNotation& notation) {
  std::string out;
  for (const Block& b : blocks) {
    if (!out.empty()) out += ' ';
    out += describe_block(b, notation);
  }
  return out;
}

std::string describe_block(const Block& block, const BlockNotation& notation) {
  return std::visit(
      [&](const auto& b) -> std::string {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, Heading>) {
          // An anchor appears only when the notation asks for anchors and the heading has one,
          // giving for example H2#intro(...).
          const std::string anchor = notation.heading_anchors && b.anchor ? "#" + *b.anchor : "";
          return "H" + std::to_string(b.level) + anchor + "(" + notation.inlines(b.content) + ")";
        } else if constexpr (std::is_same_v<T, Paragraph>) {
          return "P(" + notation.inlines(b.content) + ")";
        } else if constexpr (std::is_same_v<T, List>) {
          std::string out = "L";
          out += style_code(b.style, notation.bullet);
          // The start is always written, so a decimal list starting at 3 opens as L1@3[.
          out += "@" + std::to_string(b.start) + "[";
          for (std::size_t i = 0; i < b.items.size(); ++i) {
            if (i) out += "; ";
            // A labelled item prints its label in angle brackets right before its blocks, as in
            // <a.>P(x).
            if (b.items[i].label) out += "<" + *b.items[i].label + ">";
            out += describe_blocks(b.items[i].blocks, notation);
          }
          return out + "]";
        } else if constexpr (std::is_same_v<T, Table>) {
          std::string out = "T" + std::to_string(b.header_rows) + "[";
          for (std::size_t r = 0; r < b.rows.size(); ++r) {
            if (r) out += " / ";
            for (std::size_t c = 0; c < b.rows[r].size(); ++c) {
              if (c) out += "|";
              const TableCell& cell = b.rows[r][c];
              // A covered slot prints ^ and nothing else, whatever content it holds.
              if (cell.covered) {
                out += "^";
                continue;
              }
              out += describe_blocks(cell.content, notation);
              // Spans appear only when one of them exceeds one, as {2x1} for two columns by one
              // row.
              if (cell.col_span > 1 || cell.row_span > 1)
                out += "{" + std::to_string(cell.col_span) + "x" + std::to_string(cell.row_span) + "}";
            }
          }
          return out + "]";
        } else if constexpr (std::is_same_v<T, Quote>) {
          return "Q[" + describe_blocks(b.blocks, notation) + "]";
        } else if constexpr (std::is_same_v<T, Code>) {
          return "C(" + b.text + ")";
        } else if constexpr (std::is_same_v<T, DisplayMath>) {
          return std::string(notation.display_math) + "(" + b.latex + ")";
        } else {
          return "HR";
        }
      },
      block.variant());
}

}  // namespace test_notation
