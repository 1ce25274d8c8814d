#include "fonts/unicode_cmap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace morvath {
namespace {

UnicodeCMap two_overlapping_ranges() {
  UnicodeCMap map;
  map.ranges = {{0x20, 0x25, 0x100}, {0x10, 0x30, 0x41}};
  sort_cmap_ranges(map);
  return map;
}

TEST(CmapLookup, ConsultsOnlyTheBisectedRangeAndTheOneBefore) {
  const UnicodeCMap map = two_overlapping_ranges();
  struct Case {
    std::uint16_t code;
    std::optional<std::string> text;
  } cases[] = {
      {0x28, std::nullopt},              // inside the wide range, past the later one
      {0x22, "\xC4\x82"},                // U+0102 through the second range
      {0x15, "F"},                       // 0x41 + 5 through the first
      {0x10, "A"},                       // equal first code found directly
      {0x30, std::nullopt},              // end of the wide range, hidden likewise
      {0x0F, std::nullopt},
      {0x31, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cmap_lookup(map, c.code), c.text) << std::hex << c.code;
}

TEST(CmapLookup, SingleWinsAndInvalidTargetsGiveNothing) {
  UnicodeCMap map;
  map.ranges = {{0x00, 0xFF, 0x41}, {0x100, 0x1FF, 0xD700}, {0x300, 0x200, 0x41}, {0x400, 0x4FF, 0x10FF80}};
  sort_cmap_ranges(map);
  map.singles[0x05] = "ffi";
  EXPECT_EQ(cmap_lookup(map, 0x05), "ffi");
  EXPECT_EQ(cmap_lookup(map, 0x06), "G");
  EXPECT_EQ(cmap_lookup(map, 0x1FF), "\xED\x9F\xBF");  // U+D7FF, last before the surrogates
  EXPECT_EQ(cmap_lookup(map, 0x100), "\xED\x9C\x80");  // U+D700
  EXPECT_EQ(cmap_lookup(map, 0x300), std::nullopt);  // first above last never matches
  EXPECT_EQ(cmap_lookup(map, 0x47F), "\xF4\x8F\xBF\xBF");  // U+10FFFF
  EXPECT_EQ(cmap_lookup(map, 0x480), std::nullopt);         // past U+10FFFF
  map.ranges = {{0x10, 0x20, 0xD800}};
  EXPECT_EQ(cmap_lookup(map, 0x10), std::nullopt);  // a surrogate is no character
  EXPECT_EQ(cmap_lookup(UnicodeCMap{}, 0), std::nullopt);
}

TEST(MergeUnicodeCmaps, ChildSinglesWinRangesSortedWiderWidthParentFlag) {
  UnicodeCMap parent;
  parent.singles = {{1, "a"}, {2, "b"}};
  parent.ranges = {{0x50, 0x60, 0x41}};
  parent.code_width = 1;
  parent.pass_through = true;
  UnicodeCMap child;
  child.singles = {{2, "B"}, {3, "C"}};
  child.ranges = {{0x10, 0x20, 0x61}};
  child.code_width = 2;
  const UnicodeCMap merged = merge_unicode_cmaps(std::move(parent), std::move(child));
  EXPECT_EQ(merged.singles.at(1), "a");
  EXPECT_EQ(merged.singles.at(2), "B");
  EXPECT_EQ(merged.singles.at(3), "C");
  ASSERT_EQ(merged.ranges.size(), 2u);
  EXPECT_EQ(merged.ranges[0].first_code, 0x10);
  EXPECT_EQ(merged.code_width, 2);
  EXPECT_TRUE(merged.pass_through);
  EXPECT_EQ(merged.size(), 5u);
  EXPECT_EQ(cmap_lookup(merged, 0x11), "b");

  UnicodeCMap narrow;
  narrow.code_width = 2;
  UnicodeCMap wide_child;
  wide_child.code_width = 1;
  wide_child.pass_through = true;
  const UnicodeCMap kept = merge_unicode_cmaps(std::move(narrow), std::move(wide_child));
  EXPECT_EQ(kept.code_width, 2);
  EXPECT_FALSE(kept.pass_through);
}

TEST(ParseHexCode, SixteenBitHexWithOptionalPlus) {
  struct Case {
    const char* text;
    std::optional<std::uint16_t> code;
  } cases[] = {
      {"10000", std::nullopt}, {"00041", 0x41},        {"00000041", 0x41},
      {"0x41", std::nullopt},  {"FFFF", 0xFFFF},       {"ffff", 0xFFFF},
      {" 41\t", 0x41},         {"+41", 0x41},          {"++41", std::nullopt},
      {"-41", std::nullopt},   {"", std::nullopt},     {"+", std::nullopt},
      {"4 1", std::nullopt},   {"\xC2\xA0" "41", 0x41}, {"0000000000000000000000001", 1},
      {"FFFFFFFFFFFFFFFFFFFF", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_hex_code(c.text), c.code) << c.text;
}

TEST(Utf16beHexText, DestinationsDecodeAndCollapse) {
  struct Case {
    const char* text;
    std::optional<std::string> result;
  } cases[] = {
      {"D835DC00", "\xF0\x9D\x90\x80"},  // a surrogate pair is one character
      {"D835", std::nullopt},
      {"DC00", std::nullopt},
      {"D8350041", std::nullopt},
      {"000D000A", " "},
      {"0009000A", "\t"},
      {"00200020", "  "},                // white space without a break stays
      {"00AD", "\xC2\xAD"},              // one character is returned unchanged
      {"00AD002D", "-"},
      {"2010002D", "\xE2\x80\x90-"},     // hyphens without a soft hyphen stay
      {"7F", std::nullopt},
      {"0D", std::nullopt},
      {"9F", std::nullopt},
      {"41", "A"},
      {"09", "\t"},
      {"0A", "\n"},
      {"E9", "\xC3\xA9"},
      {"+A", "\n"},
      {"004100", std::nullopt},          // three bytes
      {"0 0 4\n1", "A"},
      {"004", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"0G", std::nullopt},
      {"00410042", "AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16be_hex_text(c.text), c.result) << c.text;
}

}  // namespace
}  // namespace morvath
