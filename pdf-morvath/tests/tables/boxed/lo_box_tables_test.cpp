// Tables and a chart made by LibreOffice (boxed_tables.fodt, bar_chart.fods
// beside the PDFs): a table bordered with rules, one with a shaded header
// row only, one with two-tone row backgrounds and one with every cell
// shaded; a column chart of six bars. Remake the PDFs with:
//   soffice --headless --convert-to pdf boxed_tables.fodt bar_chart.fods
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/load_for_test.h"
#include "tables/shared/cell_text.h"
#include "tables/shared/key_value_list.h"
#include "tables/boxed/rect_tables.h"
#include "tables/shared/table_markdown.h"

namespace morvath {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/pdf-morvath/tests/tables/boxed/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ExtractionResult extract(const std::string& name) {
  reader::QpdfDocument document = testing::load_for_test(fixture(name));
  EngineServices services({std::uint64_t{1} << 27, std::uint64_t{1} << 31});
  const DocumentDecoders decoders = services.load_document_fonts(document);
  auto result = services.extract_document(document, decoders, std::nullopt, false);
  EXPECT_TRUE(result);
  return result ? *result : ExtractionResult{};
}

std::string convert(const std::string& name) {
  reader::QpdfDocument document = testing::load_for_test(fixture(name));
  const auto pages = static_cast<std::uint32_t>(document.page_count());
  EngineServices services({std::uint64_t{1} << 27, std::uint64_t{1} << 31});
  auto result = process_pdf(std::move(document), pages, PdfOptions{}, std::chrono::steady_clock::now(),
                            {.max_decoded_bytes = std::uint64_t{1} << 27}, services);
  EXPECT_TRUE(result);
  return result && result->markdown_text ? *result->markdown_text : std::string{};
}

const tables::CellRows kWeather{{"Month", "Rain mm", "Sun hours", "Frost days"},
                                {"January", "78", "52", "11"},
                                {"February", "61", "70", "9"},
                                {"March", "55", "111", "5"},
                                {"April", "48", "152", "2"},
                                {"May", "52", "190", "0"},
                                {"June", "57", "186", "0"},
                                {"July", "60", "199", "0"}};
const tables::CellRows kParts{
    {"Part", "Material", "Finish", "Notes"},
    {"Bracket", "Steel", "Zinc", "Fits the north wall mounting rail and the spare rail kept in the store"},
    {"Hinge", "Brass", "Polished", "Pairs only"},
    {"Latch", "Steel", "Painted", "Left hand"},
    {"Handle", "Oak", "Oiled", "Turned by hand"},
    {"Plate", "Copper", "Lacquered", "Engraved"}};

TEST(LoBoxTables, ShadedRowsAndCellsAreReadFromTheirBoxes) {
  const ExtractionResult doc = extract("boxed_tables.pdf");
  struct Case {
    std::uint32_t page;
    tables::CellRows cells;
  };
  // Rules are not boxes, and a lone shaded header strip frames nothing.
  const Case cases[] = {{1, {}}, {2, {}}, {3, kWeather}, {4, kParts}};
  for (const Case& c : cases) {
    const tables::RectTableFindings found = tables::detect_rect_tables(doc.items, doc.rects, c.page);
    if (c.cells.empty()) {
      EXPECT_TRUE(found.tables.empty()) << c.page;
      EXPECT_TRUE(found.regions.empty()) << c.page;
      continue;
    }
    ASSERT_EQ(found.tables.size(), 1u) << c.page;
    EXPECT_EQ(found.tables[0].cells, c.cells) << c.page;
  }
}

const tables::CellRows kStations{{"Station", "Line", "Opened", "Platforms"}, {"Harbour Gate", "North", "1911", "4"},
                                 {"Mill Lane", "North", "1923", "2"},          {"Quarry Road", "East", "1930", "2"},
                                 {"Saltmarsh", "East", "1948", "3"},           {"Tower Hill", "West", "1962", "6"}};
const tables::CellRows kTools{{"Tool", "Weight", "Length", "Price"},  {"Hammer", "0.6 kg", "32 cm", "14.50"},
                              {"Chisel", "0.2 kg", "25 cm", "9.80"},  {"Mallet", "0.9 kg", "35 cm", "18.20"},
                              {"Spanner", "0.3 kg", "20 cm", "7.40"}, {"Trowel", "0.4 kg", "28 cm", "11.00"}};

TEST(LoBoxTables, EveryTableOfTheDocumentIsOnePipeTable) {
  const std::string md = convert("boxed_tables.pdf");
  for (const tables::CellRows* rows : {&kStations, &kTools, &kWeather, &kParts}) {
    const std::string table = tables::format_table_markdown(tables::detected_table_new({}, {}, *rows, {}));
    EXPECT_NE(md.find(table), std::string::npos) << table << "\nin\n" << md;
  }
  for (const char* word : {"Harbour Gate", "Spanner", "Hammer", "February", "Bracket", "Engraved"}) {
    const std::size_t first = md.find(word);
    ASSERT_NE(first, std::string::npos) << word;
    EXPECT_EQ(md.find(word, first + 1), std::string::npos) << word;
  }
}

TEST(LoBoxTables, ColumnChartIsNoTable) {
  const ExtractionResult doc = extract("bar_chart.pdf");
  ASSERT_GE(doc.rects.size(), 6u);
  const tables::RectTableFindings found = tables::detect_rect_tables(doc.items, doc.rects, 1);
  EXPECT_TRUE(found.tables.empty());
}

}  // namespace
}  // namespace morvath
