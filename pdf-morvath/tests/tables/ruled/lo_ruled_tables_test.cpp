// Tables drawn with ruling lines, made into PDFs by LibreOffice from
// fixtures/ruled_tables.fodt, each on a page of its own: a fully ruled
// table with one wrapped cell, a two-column table with a rule under every
// row and a larger header, and a table with a rule above and below its
// header and one at the bottom. From fixtures/line_chart.fodt: a framed
// line chart drawn with shapes (grid, axis values, a polyline) between two
// sections of two-column prose. Remake the PDFs with:
//   soffice --headless --convert-to pdf ruled_tables.fodt line_chart.fodt
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "markdown/chart_regions.h"
#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/load_for_test.h"
#include "tables/charts/chart_region_finder.h"
#include "tables/ruled/line_tables.h"

namespace morvath {
namespace {

using Cells = std::vector<std::vector<std::string>>;

std::string fixture_bytes(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/pdf-morvath/tests/tables/ruled/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

EngineServices services() { return EngineServices({std::uint64_t{1} << 27, std::uint64_t{1} << 31}); }

std::string convert_fixture(const std::string& name) {
  reader::QpdfDocument document = testing::load_for_test(fixture_bytes(name));
  const auto pages = static_cast<std::uint32_t>(document.page_count());
  EngineServices engine = services();
  auto result = process_pdf(std::move(document), pages, PdfOptions{}, std::chrono::steady_clock::now(),
                            {.max_decoded_bytes = std::uint64_t{1} << 27}, engine);
  EXPECT_TRUE(result);
  if (!result || !result->markdown_text) return {};
  return *result->markdown_text;
}

ExtractionResult extract_fixture(const std::string& name) {
  reader::QpdfDocument document = testing::load_for_test(fixture_bytes(name));
  EngineServices engine = services();
  const DocumentDecoders decoders = engine.load_document_fonts(document);
  auto result = engine.extract_document(document, decoders, std::nullopt, false);
  EXPECT_TRUE(result);
  return result ? std::move(*result) : ExtractionResult{};
}

template <class T>
std::vector<T> on_page(const std::vector<T>& all, std::uint32_t page) {
  std::vector<T> out;
  for (const T& x : all)
    if (x.page == page) out.push_back(x);
  return out;
}

const Cells kRegions{{"Region", "Stores", "Revenue"},
                     {"North", "14", "2,310"},
                     {"South coast and the outer islands", "9", "1,875"},
                     {"East", "21", "3,044"},
                     {"West", "17", "2,596"}};
const Cells kColours{{"Colour", "Code"}, {"Crimson", "C-101"}, {"Teal", "T-220"},
                     {"Amber", "A-315"}, {"Indigo", "I-402"},  {"Olive", "O-517"}};
const Cells kDensities{{"Sample", "Mass g", "Volume ml", "Density"},
                       {"Oak", "7.2", "10.0", "0.72"},
                       {"Pine", "5.1", "10.0", "0.51"},
                       {"Ebony", "11.3", "10.0", "1.13"},
                       {"Balsa", "1.6", "10.0", "0.16"}};

std::string pipe_table(const Cells& cells) {
  std::string out;
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (const std::string& c : cells[r]) out += "| " + c + " ";
    out += "|\n";
    if (r == 0) {
      for (std::size_t c = 0; c < cells[r].size(); ++c) out += "| --- ";
      out += "|\n";
    }
  }
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(LoRuledTables, LineDetectorReadsEachPageCellByCell) {
  const ExtractionResult r = extract_fixture("ruled_tables.pdf");
  const Cells expected[] = {kRegions, kColours, kDensities};
  for (std::uint32_t page = 1; page <= 3; ++page) {
    const auto items = on_page(r.items, page);
    const auto tables = tables::detect_line_tables(items, on_page(r.segments, page), page, true, true);
    ASSERT_EQ(tables.size(), 1u) << page;
    EXPECT_EQ(tables[0].cells, expected[page - 1]) << page;
    // The text around the table is not taken.
    for (const std::size_t i : tables[0].item_indices)
      EXPECT_EQ(items[i].text.find("reported"), std::string::npos) << page;
  }
}

TEST(LoRuledTables, MarkdownHoldsEachTableOnce) {
  const std::string md = convert_fixture("ruled_tables.pdf");
  for (const Cells& cells : {kRegions, kColours, kDensities}) {
    EXPECT_EQ(occurrences(md, pipe_table(cells)), 1u) << md;
    for (const auto& row : cells)
      EXPECT_EQ(occurrences(md, "| " + row.front() + " |"), 1u) << row.front();
  }
  EXPECT_NE(md.find("Every region reported on time."), std::string::npos);
}

TEST(LoRuledTables, LineChartLabelsStayInTheChartRegion) {
  const ExtractionResult r = extract_fixture("line_chart.pdf");
  const auto items = on_page(r.items, 1);
  EXPECT_TRUE(tables::detect_line_tables(items, on_page(r.segments, 1), 1, true, true).empty());

  std::map<std::uint32_t, std::vector<TextItem>> by_page{{1, items}};
  const auto map = tables::find_document_chart_regions(by_page, r.rects, r.segments,
                                                       markdown::items_outside_chart_regions);
  ASSERT_TRUE(map.contains(1));
  const auto& regions = map.at(1);
  ASSERT_EQ(regions.size(), 1u);
  std::size_t labels = 0;
  for (const TextItem& item : items) {
    const bool label = item.text.size() <= 3 && (std::isdigit(static_cast<unsigned char>(item.text[0])) ||
                                                 item.text[0] == 'D');
    if (label) ++labels;
    EXPECT_EQ(markdown::item_in_chart_region(item, regions), label) << item.text;
  }
  EXPECT_EQ(labels, 11u);

  const std::string md = convert_fixture("line_chart.pdf");
  EXPECT_EQ(md.find('|'), std::string::npos) << md;
  // No axis value is run into a paragraph.
  for (const char* value : {" 100", " 75", " 50", " 25"}) EXPECT_EQ(md.find(value), std::string::npos) << value;
}

}  // namespace
}  // namespace morvath
