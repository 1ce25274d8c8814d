// decode_with_fallbacks over two-byte strings of a font with a primary and a
// secondary map, as a page of a subset font with a ToUnicode map shows them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/fallback_decoding.h"
#include "prose_strings.h"

namespace {

using morvath::UnicodeCMap;

// Subset fonts number their glyphs from 3 upwards: code 3 + i is the i-th
// printable ASCII character. The primary map lists them one by one, as a
// ToUnicode map does; the secondary map is one range shifted by one, as a
// map built from another source of the same font may be.
morvath::FontDecoder make_decoder() {
  UnicodeCMap primary;
  primary.code_width = 2;
  for (char c = 0x20; c < 0x7F; ++c) primary.singles[static_cast<std::uint16_t>(c - 0x20 + 3)] = std::string(1, c);
  UnicodeCMap secondary;
  secondary.code_width = 2;
  secondary.ranges = {{3, 3 + 0x5E, 0x21}};
  return {primary, secondary, std::nullopt};
}

// Two bytes per character: twice the bytes of the prose.
std::vector<kolvex::Bytes> make_strings(std::size_t total_bytes) {
  std::vector<kolvex::Bytes> strings;
  for (const std::string& text : bench_support::prose_strings(total_bytes / 2)) {
    kolvex::Bytes b;
    for (char ch : text) {
      const auto code = static_cast<std::uint16_t>(ch - 0x20 + 3);
      b.push_back(static_cast<std::uint8_t>(code >> 8));
      b.push_back(static_cast<std::uint8_t>(code & 0xFF));
    }
    strings.push_back(std::move(b));
  }
  return strings;
}

// strings_per_page strings share one decision cache, so each page pays for
// its scoring until the choice is fixed and decodes with the choice after.
void BM_DecodeWithFallbacksTwoByte(benchmark::State& state) {
  const auto strings_per_page = static_cast<std::size_t>(state.range(0));
  const morvath::FontDecoder decoder = make_decoder();
  const std::vector<kolvex::Bytes> strings = make_strings(4u << 20);
  std::size_t bytes = 0;
  for (const auto& s : strings) bytes += s.size();
  const morvath::SimpleEncodings encodings;
  const morvath::DecoderKeys keys = {{"F1", 12}};
  for (auto _ : state) {
    morvath::DecisionCache cache;
    std::size_t on_page = 0;
    for (const auto& s : strings) {
      if (++on_page > strings_per_page) {
        cache.clear();
        on_page = 1;
      }
      auto text = morvath::decode_with_fallbacks(decoder, s, "F1", true, encodings, keys, cache);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DecodeWithFallbacksTwoByte)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
