// OpenDocument conversions end to end: a 100,000-row spreadsheet written
// the way office suites write them (repeated cells and rows, thousands of
// trailing empty columns, a million trailing empty rows), and a long text
// document with styles, lists, notes and tables.
//
// With KOLVEX_BENCH_FILES set to a folder, both documents are also written
// there (odf-100k-rows.ods, odf-text.odt), for cold runs of kolvex-bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "convert.h"
#include "support/zip_writer.h"

namespace {

const char* const namespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";

std::vector<std::uint8_t> package(const std::string& mimetype, std::string content) {
  return test_support::ZipWriter()
      .add("mimetype", mimetype)
      .add(test_support::zip_entry("content.xml", std::move(content)))
      .finish();
}

// 100,000 rows: 90,000 row elements, every ninth one repeated twice; each
// row has a text cell, a number, a number repeated three times and 1019
// empty columns; then 948,576 empty rows to the end of the sheet.
const std::vector<std::uint8_t>& spreadsheet() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content";
    xml += namespaces;
    xml += "><office:body><office:spreadsheet><table:table table:name=\"Data\">"
           "<table:table-column table:number-columns-repeated=\"1024\"/>";
    std::size_t rows = 0;
    for (std::size_t i = 0; rows < 100000; ++i) {
      const bool twice = i % 9 == 8;
      const std::string n = std::to_string(i);
      xml += twice ? "<table:table-row table:number-rows-repeated=\"2\">" : "<table:table-row>";
      xml += "<table:table-cell office:value-type=\"string\"><text:p>Item " + n + "</text:p></table:table-cell>";
      xml += "<table:table-cell office:value-type=\"float\" office:value=\"" + n + ".5\"><text:p>" + n +
             ".5</text:p></table:table-cell>";
      xml += "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"float\" "
             "office:value=\"7\"><text:p>7</text:p></table:table-cell>";
      xml += "<table:table-cell table:number-columns-repeated=\"1019\"/></table:table-row>";
      rows += twice ? 2 : 1;
    }
    xml += "<table:table-row table:number-rows-repeated=\"948576\"><table:table-cell "
           "table:number-columns-repeated=\"1024\"/></table:table-row>";
    xml += "</table:table></office:spreadsheet></office:body></office:document-content>";
    return package("application/vnd.oasis.opendocument.spreadsheet", std::move(xml));
  }();
  return bytes;
}

// 20,000 paragraphs in sections of headings, styled spans, lists, notes and
// small tables.
const std::vector<std::uint8_t>& text_document() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content";
    xml += namespaces;
    xml += "><office:automatic-styles><style:style style:name=\"B\" style:family=\"text\">"
           "<style:text-properties fo:font-weight=\"bold\"/></style:style><text:list-style style:name=\"L\">"
           "<text:list-level-style-number text:level=\"1\" style:num-suffix=\".\"/></text:list-style>"
           "</office:automatic-styles><office:body><office:text>";
    for (int s = 0; s < 1000; ++s) {
      xml += "<text:h text:outline-level=\"2\">Section " + std::to_string(s) + "</text:h>";
      for (int p = 0; p < 16; ++p) {
        xml += "<text:p>Some <text:span text:style-name=\"B\">bold</text:span> words and a "
               "<text:a xlink:href=\"https://example.com/\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">link</text:a>"
               "<text:s text:c=\"2\"/>with a note<text:note><text:note-body><text:p>Note.</text:p></text:note-body>"
               "</text:note>.</text:p>";
      }
      xml += "<text:list text:style-name=\"L\"><text:list-item><text:p>one</text:p></text:list-item>"
             "<text:list-item><text:p>two</text:p></text:list-item></text:list>";
      xml += "<table:table><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>"
             "<table:table-cell><text:p>b</text:p></table:table-cell></table:table-row></table:table>";
    }
    xml += "</office:text></office:body></office:document-content>";
    return package("application/vnd.oasis.opendocument.text", std::move(xml));
  }();
  return bytes;
}

void write_file(const char* folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

[[maybe_unused]] const bool files_written = [] {
  const char* folder = std::getenv("KOLVEX_BENCH_FILES");
  if (!folder || !*folder) return false;
  write_file(folder, "odf-100k-rows.ods", spreadsheet());
  write_file(folder, "odf-text.odt", text_document());
  return true;
}();

void BM_OdfSpreadsheet100kRows(benchmark::State& state) {
  const auto& bytes = spreadsheet();
  for (auto _ : state) {
    auto markdown = converter::to_markdown_bytes(bytes, converter::DocumentFormat::Ods);
    if (!markdown) state.SkipWithError(markdown.error().debug_string().c_str());
    benchmark::DoNotOptimize(markdown);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_OdfSpreadsheet100kRows)->Unit(benchmark::kMillisecond);

void BM_OdfTextDocument(benchmark::State& state) {
  const auto& bytes = text_document();
  for (auto _ : state) {
    auto markdown = converter::to_markdown_bytes(bytes, converter::DocumentFormat::Odt);
    if (!markdown) state.SkipWithError(markdown.error().debug_string().c_str());
    benchmark::DoNotOptimize(markdown);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_OdfTextDocument)->Unit(benchmark::kMillisecond);

}  // namespace
