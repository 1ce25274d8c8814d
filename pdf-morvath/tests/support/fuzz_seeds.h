#pragma once
// Seed inputs for the engine's fuzz targets, written by the seed tests when
// KOLVEX_FUZZ_SEEDS is set, made by the same builders as the tests' inputs.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvath::testing {

// Seeds bigger than this slow the fuzzers down more than they add.
inline constexpr std::size_t max_fuzz_seed_bytes = 64 * 1024;

using NamedSeeds = std::vector<std::pair<std::string, std::string>>;

// Whether KOLVEX_FUZZ_SEEDS names a folder to write seeds into.
bool fuzz_seeds_wanted();
// Stores each seed as $KOLVEX_FUZZ_SEEDS/<target>/built-<name>, a name no
// committed seed has, so that gathering them keeps both. Returns the names
// of seeds that are empty or over the size above, which it leaves out.
std::vector<std::string> write_fuzz_seeds(std::string_view target, const NamedSeeds& seeds);

// Writes input the way morvath::fuzz::FuzzBytes reads it back.
class SeedBytes {
 public:
  SeedBytes& byte(unsigned value);
  SeedBytes& raw(std::string_view bytes);
  // One byte when `value` is a multiple of `scale` below `raw_from` of
  // them, else a tag and the float's four bytes.
  SeedBytes& number(float value, float scale, unsigned raw_from = 240);
  // An even byte when `value` is `offset` plus a multiple of `step` (up to
  // 127 of them), else an odd one and the float's bits, high byte first.
  SeedBytes& flagged_number(float value, float step, float offset);
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

// The index of the text of `texts` most like `text`: itself, else one of
// the same kind (a number, white space, a capital or a small letter first,
// another script) and nearest in length. The geometry targets pick their
// texts from fixed lists by index.
std::size_t closest_text(std::string_view text, const std::vector<std::string_view>& texts);

// Raw deflate data (no zlib header or check) of `data`, at `level` and
// with `strategy` as zlib names them.
std::string raw_deflate(const std::string& data, int level, int strategy);

// Small whole documents of every shape the tests build: plain and tagged
// text, forms, fields, tables drawn with rules or boxes, and the hostile
// shapes (long and cut TJ arrays, right-to-left strings, parent chains,
// shared resources, font bombs, wide cmaps, many pages, forms drawn often)
// at a few KB each.
NamedSeeds small_document_seeds();

// The decoded content streams of those documents' first pages, and
// hand-written streams of the operators and operands pages mix: text
// objects and TJ arrays, inline images, marked content, paths, rectangles
// and clips, forms, strings of every escape.
NamedSeeds content_stream_seeds();

}  // namespace morvath::testing
