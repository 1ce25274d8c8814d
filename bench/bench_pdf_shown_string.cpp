// decode_shown_string on the strings of simple fonts: a font with a
// Differences code table, and one read through the reader's encoding only,
// as a page of prose shows them (a few words per string).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/shown_string.h"
#include "prose_strings.h"

namespace {


void run(benchmark::State& state, bool code_table) {
  morvath::DocumentDecoders document;
  morvath::DecoderKeys keys;
  morvath::PageDecoders page;
  morvath::SimpleEncodings simple;
  morvath::ReaderEncodings reader;
  morvath::FontMetricsMap metrics;
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    if (code_table) simple["F1"].set(static_cast<std::uint8_t>(c), c);
    reader["F1"].table.set(static_cast<std::uint8_t>(c), c);
  }
  const std::vector<std::string> strings = bench_support::prose_strings(4u << 20);
  std::size_t bytes = 0;
  for (auto _ : state) {
    morvath::DecisionCache cache;
    for (const std::string& s : strings) {
      auto text = morvath::decode_shown_bytes(kolvex::as_bytes(s), "F1", "ABCDEF+LiberationSerif", document, keys,
                                              page, simple, reader, cache, metrics);
      benchmark::DoNotOptimize(text);
      bytes += s.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_ShownStringCodeTable(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ShownStringCodeTable)->Unit(benchmark::kMillisecond);

void BM_ShownStringReaderEncoding(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_ShownStringReaderEncoding)->Unit(benchmark::kMillisecond);

}  // namespace
