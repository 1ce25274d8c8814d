// A borderless three-column table of 80 lots (lots.fodt) that runs over a
// page break, made into PDFs by LibreOffice: with its header row repeated on
// the second page (lots_tagged.pdf, lots_untagged.pdf) and without
// (lots_plain.fodt, lots_plain_tagged.pdf). Remake the PDFs with:
//   soffice --headless --convert-to pdf lots.fodt   (then lots_untagged.pdf)
//   soffice --headless --convert-to 'pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"}}' FILE.fodt
// depot_table.fodt: a lead-in line and two long 10-point paragraphs set
// narrower than the page, then a borderless six-column table in 13 points
// (depot_table.pdf, untagged).
#include <gtest/gtest.h>

#include <string>

#include "markdown/fixture_markdown.h"

namespace morvath {
namespace {

std::string convert_fixture(const std::string& name) { return testing::fixture_markdown(name); }

// The rows as the document writes them.
std::string lot_rows() {
  static const char* const fruits[] = {"Apple", "Pear",  "Plum",    "Fig",   "Quince",
                                       "Cherry", "Peach", "Apricot", "Lemon", "Lime"};
  std::string rows;
  for (int i = 1; i <= 80; ++i) {
    std::string weight = std::to_string((i * 13) % 50 + 10) + "." + std::to_string(i % 10);
    rows += "| " + std::string(fruits[i % 10]) + " lot " + std::to_string(i) + " | " + std::to_string(i * 7 % 97 + 3) +
            " | " + weight + " |\n";
  }
  return rows;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(LoTables, TableOverAPageBreakIsOneTable) {
  const std::string expected = "| Lot | Crates | Weight kg |\n| --- | --- | --- |\n" + lot_rows();
  for (const char* name : {"lots_tagged.pdf", "lots_plain_tagged.pdf", "lots_untagged.pdf"}) {
    const std::string md = convert_fixture(name);
    EXPECT_EQ(md, expected) << name;
  }
}

TEST(LoTables, UntaggedTableTextOnce) {
  const std::string md = convert_fixture("lots_untagged.pdf");
  for (int i = 1; i <= 80; ++i) {
    const std::string lot = " lot " + std::to_string(i);
    EXPECT_EQ(occurrences(md, lot + "|") + occurrences(md, lot + " ") + occurrences(md, lot + "\n"), 1u) << lot;
  }
}

TEST(LoTables, ColumnTableUnderParagraphsKeepsItsColumnsAndTheProse) {
  const std::string md = convert_fixture("depot_table.pdf");
  const std::string table =
      "| Region | Q1 | Q2 | Q3 | Q4 | Total |\n| --- | --- | --- | --- | --- | --- |\n"
      "| North | 120 | 135 | 128 | 141 | 524 |\n| South | 98 | 104 | 110 | 99 | 411 |\n"
      "| East | 143 | 150 | 139 | 147 | 579 |\n| West | 87 | 92 | 95 | 90 | 364 |\n"
      "| Central | 112 | 118 | 121 | 125 | 476 |\n";
  // The paragraph's last sentence ends it, just above the table.
  EXPECT_NE(md.find("compared with one another. Late depots are marked.\n\n" + table), std::string::npos) << md;
  EXPECT_TRUE(md.starts_with("Parcels handled by region.\n\nThe survey office counted")) << md;
  EXPECT_NE(md.find("in this short report for the board. The board asked for the figures.\n\n"), std::string::npos)
      << md;
  EXPECT_EQ(occurrences(md, "|\n"), 7u) << md;
}

}  // namespace
}  // namespace morvath
