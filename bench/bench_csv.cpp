// CSV conversion throughput: decoding, separator guess, table and Markdown.
#include <benchmark/benchmark.h>

#include <string>

#include "convert.h"
#include "formats/csv/reader.h"

namespace {

std::string make_csv(std::size_t rows) {
  std::string s = "id;name;amount;date;note\n";
  for (std::size_t i = 0; i < rows; ++i) {
    s += std::to_string(i) + ";Name " + std::to_string(i % 977) + ";" + std::to_string(i * 37 % 100000) +
         ".25;2024-01-" + std::to_string(1 + i % 28) + ";\"quoted; text\"\n";
  }
  return s;
}

void BM_ParseCsv(benchmark::State& state) {
  const std::string csv = make_csv(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto doc = converter::read_csv(converter::as_bytes(csv));
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(csv.size()));
}
BENCHMARK(BM_ParseCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CsvToMarkdown(benchmark::State& state) {
  const std::string csv = make_csv(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto md = converter::to_markdown_bytes(converter::as_bytes(csv), converter::DocumentFormat::Csv);
    benchmark::DoNotOptimize(md);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(csv.size()));
}
BENCHMARK(BM_CsvToMarkdown)->Arg(100000)->Unit(benchmark::kMillisecond);

// A data export: numbers, names and dates over 20 columns. The items are
// cells, so the rate reads as cells per second.
std::string make_wide_csv(std::size_t rows) {
  std::string s;
  for (int c = 0; c < 20; ++c) s += (c ? ",col" : "col") + std::to_string(c);
  s += '\n';
  for (std::size_t i = 0; i < rows; ++i) {
    s += std::to_string(i) + ",Customer " + std::to_string(i % 977) + ",2024-0" + std::to_string(1 + i % 9) + "-1" +
         std::to_string(i % 10);
    for (int c = 3; c < 20; ++c) s += ',' + std::to_string((i * 31 + static_cast<std::size_t>(c) * 7) % 100000) + ".5";
    s += '\n';
  }
  return s;
}

void BM_WideCsvToMarkdown(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const std::string csv = make_wide_csv(rows);
  std::size_t markdown = 0;
  for (auto _ : state) {
    auto md = converter::to_markdown_bytes(converter::as_bytes(csv), converter::DocumentFormat::Csv);
    markdown = md ? md->size() : 0;
    benchmark::DoNotOptimize(md);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>((rows + 1) * 20));
  state.counters["markdown_MB"] = static_cast<double>(markdown) / 1e6;
}
BENCHMARK(BM_WideCsvToMarkdown)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
