/*
 * Checks for_each_cmap_range across cmap subtable formats. The walker reports the code ranges a
 * subtable covers. Each case builds a one-subtable font, parses it with FontFile::parse and
 * read_cmap, and collects every (first, last) pair passed to the callback. The expected lists show
 * ranges in stored order, neither sorted nor merged, even when they overlap. Inverted segments and
 * groups are left out. A callback returning false ends the walk.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "fonts/sfnt/cmap.h"
#include "fonts/sfnt/font_file.h"
#include "support/sfnt_builder.h"

namespace morvath::sfnt {
namespace {

using namespace test_support;
using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The ranges of the font's first subtable (the font's bytes must outlive the walk).
Ranges ranges_of(const kolvex::Bytes& subtable) {
  // The subtable goes under platform 3, encoding 1. A parse failure and an empty subtable list
  // both yield an empty Ranges, so a case expecting {} passes either way.
  const kolvex::Bytes bytes = make_font_with_cmap({{3, 1, subtable}});
  Ranges out;
  const auto font = FontFile::parse(bytes);
  if (!font) return out;
  const auto subtables = read_cmap(*font);
  if (!subtables || subtables->empty()) return out;
  for_each_cmap_range(subtables->front(), [&](std::uint32_t first, std::uint32_t last) {
    out.emplace_back(first, last);
    // Returning true asks the walker to go on to the next range.
    return true;
  });
  return out;
}

// Format 0 reports each code with a nonzero glyph byte as its own one-code range: bytes {0, 4, 0,
// 7} give codes 1 and 3. Format 10 starting at 0xFFFFFFFF with two glyphs ends at 0xFFFFFFFF
// instead of wrapping to 0.
TEST(CmapRanges, ByFormat) {
  struct Case {
    const char* name;
    kolvex::Bytes subtable;
    Ranges ranges;
  } cases[] = {
      {"format 0: codes with a glyph byte", cmap_format0({0, 4, 0, 7}), {{1, 1}, {3, 3}}},
      {"format 4: segments in stored order, overlapping ones too",
       cmap_format4({{0x41, 0x43, 1, {}}, {0x30, 0x42, 1, {}}, {0x50, 0x4F, 1, {}}, {0xFFFF, 0xFFFF, 1, {}}}),
       {{0x41, 0x43}, {0x30, 0x42}, {0xFFFF, 0xFFFF}}},
      {"format 6: one run", cmap_format6(0x20, {1, 2, 3}), {{0x20, 0x22}}},
      {"format 6: empty", cmap_format6(0x20, {}), {}},
      {"format 10: one run past the BMP", cmap_format10(0x10000, {5, 6}), {{0x10000, 0x10001}}},
      {"format 10: a run clipped at 2^32", cmap_format10(0xFFFFFFFF, {5, 6}), {{0xFFFFFFFF, 0xFFFFFFFF}}},
      {"format 12: groups as stored, the whole 32-bit span too",
       cmap_groups(12, {{0x1F600, 0x1F60F, 100}, {0, 0xFFFFFFFF, 1}, {9, 8, 1}}),
       {{0x1F600, 0x1F60F}, {0, 0xFFFFFFFF}}},
      {"format 13", cmap_groups(13, {{0x20, 0x7E, 3}}), {{0x20, 0x7E}}},
      {"format 12 whose groups do not fit", [] {
         auto t = cmap_groups(12, {{1, 2, 3}});
         // Dropping the last byte leaves the group count claiming more than remains, and the
         // expectation is that no group at all is reported, not a partial one.
         t.resize(t.size() - 1);
         return t;
       }(), {}},
      {"format 8 covers nothing", cmap_header_only(8), {}},
      {"format 14 covers nothing", cmap_header_only(14), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ranges_of(c.subtable), c.ranges) << c.name;
}

TEST(CmapRanges, Format2WalksLeadBytes) {
  // Lead bytes 0x81 and 0x82 open two-byte codes; the others are one-byte codes of sub-header 0.
  std::vector<std::uint8_t> keys(256, 0);
  keys[0x81] = 1;
  keys[0x82] = 2;
  // Sub-header 0 starts at 0x20 with three glyphs, giving one-byte ranges 0x20, 0x21 and 0x22 one
  // code each. Sub-header 1 (low byte 0x40, two entries) gives 0x8140..0x8141. Sub-header 2 (low
  // byte 0xFE, four entries) gives 0x82FE..0x82FF, stopping at low byte 0xFF.
  const kolvex::Bytes table = cmap_format2(keys, {{0x20, {1, 2, 3}}, {0x40, {7, 8}}, {0xFE, {9, 9, 9, 9}}});
  EXPECT_EQ(ranges_of(table), (Ranges{{0x20, 0x20}, {0x21, 0x21}, {0x22, 0x22}, {0x8140, 0x8141}, {0x82FE, 0x82FF}}));
}

TEST(CmapRanges, StopsWhenAsked) {
  const kolvex::Bytes bytes = make_font_with_cmap({{3, 1, cmap_groups(12, {{1, 2, 3}, {5, 6, 7}, {9, 9, 9}})}});
  const auto font = FontFile::parse(bytes);
  ASSERT_TRUE(font);
  int calls = 0;
  // The callback returns true on its first call and false on its second, so a count of 2 with
  // three groups shows the walk stops as soon as false comes back.
  for_each_cmap_range(read_cmap(*font)->front(), [&](std::uint32_t, std::uint32_t) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace morvath::sfnt
