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

}  // namespace
