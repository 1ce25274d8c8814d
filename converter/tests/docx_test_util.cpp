#include "docx_test_util.h"

namespace docx_test {

namespace {

const char* style_code(ListStyle s) {
  switch (s) {
    case ListStyle::Bullet: return "*";
    case ListStyle::Decimal: return "1";
    case ListStyle::LowerAlpha: return "a";
    case ListStyle::UpperAlpha: return "A";
    case ListStyle::LowerRoman: return "i";
    case ListStyle::UpperRoman: return "I";
  }
  return "?";
}

}  // namespace

std::string describe(const std::vector<Block>& blocks) {
  std::string out;
  for (const Block& b : blocks) {
    if (!out.empty()) out += ' ';
    out += describe(b);
  }
  return out;
}

std::string describe(const Block& block) {
  return std::visit(
      [](const auto& b) -> std::string {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, Heading>) {
          return "H" + std::to_string(b.level) + "(" + plain(b.content) + ")";
        } else if constexpr (std::is_same_v<T, Paragraph>) {
          return "P(" + plain(b.content) + ")";
        } else if constexpr (std::is_same_v<T, List>) {
          std::string out = std::string("L") + style_code(b.style) + "@" + std::to_string(b.start) + "[";
          for (std::size_t i = 0; i < b.items.size(); ++i) {
            if (i) out += "; ";
            if (b.items[i].label) out += "<" + *b.items[i].label + ">";
            out += describe(b.items[i].blocks);
          }
          return out + "]";
        } else if constexpr (std::is_same_v<T, Table>) {
          std::string out = "T" + std::to_string(b.header_rows) + "[";
          for (std::size_t r = 0; r < b.rows.size(); ++r) {
            if (r) out += " / ";
            for (std::size_t c = 0; c < b.rows[r].size(); ++c) {
              if (c) out += "|";
              const TableCell& cell = b.rows[r][c];
              if (cell.covered) {
                out += "^";
              } else {
                out += describe(cell.content);
                if (cell.col_span > 1 || cell.row_span > 1) {
                  out += "{" + std::to_string(cell.col_span) + "x" + std::to_string(cell.row_span) + "}";
                }
              }
            }
          }
          return out + "]";
        } else if constexpr (std::is_same_v<T, Quote>) {
          return "Q[" + describe(b.blocks) + "]";
        } else if constexpr (std::is_same_v<T, Code>) {
          return "C(" + b.text + ")";
        } else if constexpr (std::is_same_v<T, DisplayMath>) {
          return "M(" + b.latex + ")";
        } else {
          return "HR";
        }
      },
      block.variant());
}

}  // namespace docx_test
