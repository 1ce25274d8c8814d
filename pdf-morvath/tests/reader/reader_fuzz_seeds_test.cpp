// Writes seed inputs for the inflater's fuzz target when KOLVEX_FUZZ_SEEDS
// is set: a step byte, then raw deflate data of every block kind, whole,
// cut short or with a flipped bit.
#include <zlib.h>

#include <string>

#include "support/fuzz_seed_test.h"

namespace morvath::testing {
namespace {

// Forty text-showing lines that differ only in their numbers, so deflate finds many repeats; y
// runs 700, 688, and so on down to 232.
TEST(ReaderFuzzSeeds, Inflater) {
  std::string prose;
  for (int i = 0; i < 40; ++i)
    prose += "BT /F1 10 Tf 72 " + std::to_string(700 - i * 12) + " Td (Line " + std::to_string(i) +
             " of the running text) Tj ET\n";
  std::string noise;
  // A linear congruential generator whose unsigned wrap-around is defined; the top byte of each
  // state gives bytes that deflate cannot shrink much.
  std::uint32_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245 + 12345;
    noise.push_back(static_cast<char>(state >> 24));
  }
  const std::string zeros(20000, '\0');
  struct Case {
    const char* name;
    unsigned step;
    std::string data;
  };
  // In zlib, level 0 gives stored blocks and Z_FIXED gives fixed Huffman codes, while
  // Z_HUFFMAN_ONLY and Z_RLE restrict matching; cut_short keeps only the first 300 compressed
  // bytes.
  const Case cases[] = {
      {"stored", 0, raw_deflate(prose, 0, Z_DEFAULT_STRATEGY)},
      {"fixed_codes", 1, raw_deflate(prose.substr(0, 200), 9, Z_FIXED)},
      {"dynamic", 3, raw_deflate(prose, 9, Z_DEFAULT_STRATEGY)},
      {"fast", 0, raw_deflate(prose, 1, Z_DEFAULT_STRATEGY)},
      {"huffman_only", 7, raw_deflate(prose, 6, Z_HUFFMAN_ONLY)},
      {"runs", 2, raw_deflate(zeros, 9, Z_RLE)},
      {"long_matches", 0, raw_deflate(zeros, 6, Z_DEFAULT_STRATEGY)},
      {"noise", 5, raw_deflate(noise, 6, Z_DEFAULT_STRATEGY)},
      {"noise_stored", 0, raw_deflate(noise, 0, Z_DEFAULT_STRATEGY)},
      {"cut_short", 1, raw_deflate(prose, 9, Z_DEFAULT_STRATEGY).substr(0, 300)},
      {"trailing_bytes", 0, raw_deflate("tail", 6, Z_DEFAULT_STRATEGY) + "garbage after the end"},
      {"empty", 0, raw_deflate("", 6, Z_DEFAULT_STRATEGY)},
  };
  NamedSeeds seeds;
  // Each seed is the step byte followed by the deflate data.
  for (const Case& c : cases) seeds.emplace_back(c.name, std::string(1, static_cast<char>(c.step)) + c.data);
  // Built outside the table because one bit of the middle byte is changed after compression.
  std::string flipped = raw_deflate(prose, 9, Z_DEFAULT_STRATEGY);
  flipped[flipped.size() / 2] ^= 0x10;
  seeds.emplace_back("flipped_bit", std::string(1, '\0') + flipped);
  write_seeds("inflater", seeds);
}

}  // namespace
}  // namespace morvath::testing
