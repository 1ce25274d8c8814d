#pragma once
// Reading built workbooks and showing the result compactly: "## name" for a
// heading, one line per table row with cells joined by "|", "^" for a
// covered slot and "{c,r}" after a spanning cell.

#include <string>
#include <vector>

#include "convert_error.h"
#include "formats/sheets/reader.h"
#include "model/inlines.h"

namespace xlsx_test {

inline std::string cell_text(const converter::TableCell& cell) {
  using namespace converter;
  if (cell.covered) return "^";
  std::string text;
  for (const Block& b : cell.content) {
    if (const auto* p = std::get_if<Paragraph>(&b.variant())) text += inlines_plain_text(p->content);
  }
  if (cell.col_span > 1 || cell.row_span > 1) {
    text += "{" + std::to_string(cell.col_span) + "," + std::to_string(cell.row_span) + "}";
  }
  return text;
}

inline std::vector<std::string> shape(const converter::Document& doc) {
  using namespace converter;
  std::vector<std::string> lines;
  for (const Block& b : doc.blocks) {
    if (const auto* h = std::get_if<Heading>(&b.variant())) {
      lines.push_back(std::string(h->level, '#') + " " + inlines_plain_text(h->content));
    } else if (const auto* t = std::get_if<Table>(&b.variant())) {
      for (const TableRow& row : t->rows) {
        std::string line;
        for (std::size_t k = 0; k < row.size(); ++k) line += (k ? "|" : "") + cell_text(row[k]);
        lines.push_back(line);
      }
      lines.push_back("--");
    }
  }
  return lines;
}

inline converter::Result<converter::Document> read(const std::vector<std::uint8_t>& bytes) {
  return converter::read_spreadsheet(converter::ByteView(bytes.data(), bytes.size()));
}

using Lines = std::vector<std::string>;

// A sheet's relationships naming one legacy (VML) drawing at `target`.
inline std::string vml_drawing_relationships(const std::string& target) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rV\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\" Target=\"" +
         target + "\"/></Relationships>";
}

}  // namespace xlsx_test
