#pragma once
// The map from a font's codes (at most 16 bits) to Unicode text that every
// decoder of the font layer produces, with its lookup and merge and the two
// token readers the CMap text parsers share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvath {

// Code c in [first_code, last_code] maps to base_code_point + (c - first_code).
// Stored unvalidated: a range with first above last never matches.
struct RangeMapping {
  std::uint16_t first_code = 0;
  std::uint16_t last_code = 0;
  std::uint32_t base_code_point = 0;
};

struct UnicodeCMap {
  // Sorted by first_code once a builder has finished.
  std::vector<RangeMapping> ranges;
  // Text of one or more characters, UTF-8.
  std::unordered_map<std::uint16_t, std::string> singles;
  // An unmapped two-byte code may stand for the character of the same number.
  bool pass_through = false;
  // 1 means one-byte codes; every other value two-byte codes.
  std::uint8_t code_width = 0;

  // Single mappings plus ranges, each range once.
  std::size_t size() const { return singles.size() + ranges.size(); }
};

// Sorts ranges by first code, the order lookups rely on.
void sort_cmap_ranges(UnicodeCMap& map);

// A single mapping wins; otherwise only the range found by bisection and the
// one before it are consulted.
std::optional<std::string> cmap_lookup(const UnicodeCMap& map, std::uint16_t code);

// The child's singles replace the parent's, ranges are joined and sorted
// again; the wider code width and the parent's pass-through flag are kept.
UnicodeCMap merge_unicode_cmaps(UnicodeCMap parent, UnicodeCMap child);

// The text between the angle brackets of a source code.
std::optional<std::uint16_t> parse_hex_code(std::string_view text);

// The text between the angle brackets of a destination, read as UTF-16BE
// (or one Latin-1 byte).
std::optional<std::string> utf16be_hex_text(std::string_view text);

}  // namespace morvath
