// A synthetic Word document whose document.xml is about 50 MB, converted to
// Markdown end to end. Reports the part size, bytes per XML node and the
// process's peak resident memory next to the time.
//
// KOLVEX_BENCH_DOCX_OUT=FILE also writes the package to FILE, for timing it
// through kolvex-bench as the program converts it.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "support/zip_writer.h"

namespace {

constexpr std::size_t target_part_bytes = 50u << 20;

constexpr std::string_view ns =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

constexpr std::string_view prose =
    "The quarterly figures were reviewed by the committee, which found the results in line with the plan ";

struct Synthetic {
  std::vector<std::uint8_t> package;
  std::size_t part_bytes = 0;
  std::size_t nodes = 0;
};

// Headings, styled prose with bold and italic runs, hyperlinks, numbered
// lists and small tables, in a fixed rotation.
Synthetic make_document() {
  std::string body;
  body.reserve(target_part_bytes + (1u << 20));
  std::size_t nodes = 3;  // w:document, w:body, w:sectPr
  std::size_t n = 0;
  while (body.size() < target_part_bytes) {
    const std::size_t k = n++ % 40;
    if (k == 0) {
      body += "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Section ";
      body += std::to_string(n);
      body += " of the annual report on regional sales and outlook</w:t></w:r></w:p>";
      nodes += 7;
    } else if (k < 6) {
      body += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>";
      body += prose;
      body += prose;
      body += "</w:t></w:r></w:p>";
      nodes += 9;
    } else if (k == 20) {
      body += "<w:tbl><w:tblGrid/>";
      for (int row = 0; row < 3; ++row) {
        body += row == 0 ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
        nodes += row == 0 ? 3 : 1;
        for (int col = 0; col < 3; ++col) {
          body += "<w:tc><w:p><w:r><w:t>Cell value for region ";
          body += std::to_string(row * 3 + col);
          body += " in the current quarter</w:t></w:r></w:p></w:tc>";
          nodes += 5;
        }
        body += "</w:tr>";
      }
      body += "</w:tbl>";
      nodes += 2;
    } else {
      body += "<w:p><w:r><w:t xml:space=\"preserve\">";
      body += prose;
      body += prose;
      body += "</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">";
      body += prose;
      body += "</w:t></w:r><w:hyperlink r:id=\"rIdLink\"><w:r><w:rPr><w:i/></w:rPr><w:t>";
      body += prose;
      body += "</w:t></w:r></w:hyperlink></w:p>";
      nodes += 15;
    }
  }
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document";
  document += ns;
  document += "><w:body>";
  document += body;
  document += "<w:sectPr/></w:body></w:document>";

  const std::string rels_open =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string styles =
      "<?xml version=\"1.0\"?><w:styles" + std::string(ns) +
      "><w:style w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/></w:style></w:styles>";
  const std::string numbering =
      "<?xml version=\"1.0\"?><w:numbering" + std::string(ns) +
      "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt "
      "w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId "
      "w:val=\"0\"/></w:num></w:numbering>";
  const std::string content_types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "<Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
      "<Override PartName=\"/word/numbering.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/></Types>";
  Synthetic s;
  s.part_bytes = document.size();
  s.nodes = nodes;
  test_support::ZipWriter zip;
  zip.add("[Content_Types].xml", content_types, false);
  zip.add("_rels/.rels",
          rels_open + "<Relationship Id=\"rId1\" Type=\"" + type +
              "officeDocument\" Target=\"word/document.xml\"/></Relationships>",
          false);
  zip.add("word/_rels/document.xml.rels",
          rels_open + "<Relationship Id=\"rIdS\" Type=\"" + type +
              "styles\" Target=\"styles.xml\"/><Relationship Id=\"rIdN\" Type=\"" + type +
              "numbering\" Target=\"numbering.xml\"/><Relationship Id=\"rIdLink\" Type=\"" + type +
              "hyperlink\" Target=\"https://example.com/report\" TargetMode=\"External\"/></Relationships>",
          false);
  zip.add("word/styles.xml", styles, false);
  zip.add("word/numbering.xml", numbering, false);
  zip.add(test_support::zip_entry("word/document.xml", std::move(document), false));
  s.package = zip.finish();
  return s;
}

double peak_rss_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_DocxFiftyMegabytes(benchmark::State& state) {
  const Synthetic doc = make_document();
  if (const char* out = std::getenv("KOLVEX_BENCH_DOCX_OUT")) {
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(doc.package.data()), static_cast<std::streamsize>(doc.package.size()));
    if (!file) {
      state.SkipWithError("cannot write KOLVEX_BENCH_DOCX_OUT");
      return;
    }
  }
  const double before = peak_rss_mib();
  std::size_t markdown_bytes = 0;
  for (auto _ : state) {
    auto markdown = converter::to_markdown_bytes(doc.package, converter::DocumentFormat::Docx);
    if (!markdown) {
      state.SkipWithError(markdown.error().debug_string().c_str());
      return;
    }
    markdown_bytes = markdown->size();
    benchmark::DoNotOptimize(markdown);
  }
  state.counters["part_MiB"] = static_cast<double>(doc.part_bytes) / (1 << 20);
  state.counters["bytes_per_node"] = static_cast<double>(doc.part_bytes) / static_cast<double>(doc.nodes);
  state.counters["markdown_MiB"] = static_cast<double>(markdown_bytes) / (1 << 20);
  state.counters["peak_rss_MiB"] = peak_rss_mib();
  state.counters["rss_before_MiB"] = before;
  state.counters["peak_over_part"] = peak_rss_mib() / (static_cast<double>(doc.part_bytes) / (1 << 20));
}
BENCHMARK(BM_DocxFiftyMegabytes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
