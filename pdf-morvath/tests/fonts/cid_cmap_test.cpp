/*
 * Tests CodeToCid, a store of code-to-CID runs, and parse_cid_cmap, which reads the cidchar,
 * cidrange and codespacerange sections of CMap text into a CidCMap holding code_to_cid, code_width
 * and an identity flag. The parser tests check which entries survive bad tokens, how a cap on the
 * number of mappings cuts the parse, and how the code width is chosen. A parse that sets no pair
 * gives nullopt.
 */
#include "fonts/cid_cmap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fonts/bcmap_fixture.h"

namespace morvath {
namespace {

using testing::view;

std::optional<CidCMap> parse(const std::string& text) { return parse_cid_cmap(view(text)); }

std::optional<std::uint16_t> cid(const CidCMap& map, std::uint16_t code) { return map.code_to_cid.get(code); }

// A write over part of a run splits it and the later write wins: 15 reads 7, 14 and 16 keep 100
// plus their offset, and 18 starts the new run at 500. A range whose low code is above its high
// code sets nothing. The size counts codes, so 10 to 25 gives 16.
TEST(CodeToCid, RunsSplitAndReplace) {
  CodeToCid map;
  map.set_range(10, 20, 100);
  map.set(15, 7);
  map.set_range(18, 25, 500);
  map.set_range(5, 3, 1);  // nothing
  const std::vector<std::pair<std::uint16_t, std::optional<std::uint16_t>>> expected = {
      {9, std::nullopt}, {10, 100}, {14, 104}, {15, 7}, {16, 106}, {17, 107}, {18, 500}, {25, 507}, {26, std::nullopt}};
  for (const auto& [code, value] : expected) EXPECT_EQ(map.get(code), value) << code;
  EXPECT_EQ(map.size(), 16u);

  // Near the top the CID stops at 0xFFFF instead of wrapping: 0xFFFC gets 0xFFFE, and both 0xFFFD
  // and 0xFFFF get 0xFFFF.
  CodeToCid top;
  top.set_range(0xFFFC, 0xFFFF, 0xFFFE);
  EXPECT_EQ(top.get(0xFFFC), 0xFFFE);
  EXPECT_EQ(top.get(0xFFFD), 0xFFFF);
  EXPECT_EQ(top.get(0xFFFF), 0xFFFF);
  EXPECT_EQ(top.size(), 4u);

  // set_all lays map's entries over the full range. Codes that map does not set keep the range's
  // value, so 9 reads 3 + 9 = 12, and for_each still visits all 65536 codes.
  CodeToCid over;
  over.set_range(0, 0xFFFF, 3);
  over.set_all(map);
  EXPECT_EQ(over.size(), 65536u);
  EXPECT_EQ(over.get(15), 7);
  EXPECT_EQ(over.get(9), 12);
  std::size_t visited = 0;
  over.for_each([&](std::uint16_t, std::uint16_t) { ++visited; });
  EXPECT_EQ(visited, 65536u);
}

// A CID token must be a decimal integer no larger than 65535, with at most one leading plus sign.
// A bad token drops only its own entry, so the <21> 9 pair after it is still read.
TEST(CidCMapParser, CidcharTokens) {
  struct Case {
    const char* token;
    std::optional<std::uint16_t> cid;
  } cases[] = {{"1", 1}, {"+1", 1}, {"65535", 65535}, {"0x1", std::nullopt}, {"1.5", std::nullopt},
               {"70000", std::nullopt}, {"-1", std::nullopt}, {"++1", std::nullopt}};
  for (const auto& c : cases) {
    const auto map = parse(std::string("begincidchar <20> ") + c.token + " <21> 9 endcidchar");
    ASSERT_TRUE(map) << c.token;
    EXPECT_EQ(cid(*map, 0x20), c.cid) << c.token;
    EXPECT_EQ(cid(*map, 0x21), 9) << c.token;
  }
}

TEST(CidCMapParser, Cidranges) {
  struct Case {
    const char* name;
    std::string section;
    std::vector<std::pair<std::uint16_t, std::optional<std::uint16_t>>> expected;
  } cases[] = {
      {"plain", "<0020> <0022> 5", {{0x20, 5}, {0x22, 7}, {0x23, std::nullopt}}},
      {"low above high", "<0020> <0010> 1 <0030> <0030> 3", {{0x10, std::nullopt}, {0x20, std::nullopt}, {0x30, 3}}},
      {"CID stays at the top", "<FFFE> <FFFF> 65535", {{0xFFFE, 0xFFFF}, {0xFFFF, 0xFFFF}}},
      {"bad CID dropped", "<0001> <0002> x <0005> <0005> 9", {{1, std::nullopt}, {5, 9}}},
      {"missing high ends section", "<0001> 3 <0005> <0005> 9", {{1, std::nullopt}, {5, std::nullopt}}},
  };
  for (const auto& c : cases) {
    // The trailing cidchar section keeps every parse non-empty, so a section whose entries are all
    // dropped still yields a map to inspect. When a pair has no high code, the rest of its section
    // is skipped as well.
    const auto map = parse("begincidrange " + c.section + " endcidrange begincidchar <7777> 1 endcidchar");
    ASSERT_TRUE(map) << c.name;
    for (const auto& [code, value] : c.expected) EXPECT_EQ(cid(*map, code), value) << c.name << " " << code;
  }
}

TEST(CidCMapParser, TheMappingCapStopsTheWholeParse) {
  // The full range fills the counter; the entries after it are not set.
  auto map = parse("begincidrange <0000> <FFFF> 0 <0000> <0000> 7 endcidrange");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->code_to_cid.size(), 65536u);
  // Start 0 over the full range maps each code to itself.
  EXPECT_EQ(cid(*map, 0), 0);
  EXPECT_EQ(cid(*map, 0xFFFF), 0xFFFF);

  // cidchar entries count first, so the range is cut where the cap falls.
  map = parse("begincidchar <0000> 9 <0000> 9 endcidchar begincidrange <0001> <FFFF> 1 endcidrange");
  ASSERT_TRUE(map);
  // Two cidchar entries plus 65535 range codes total 65537, one past the 65536 cap, so only the
  // range's last code is left unset.
  EXPECT_EQ(cid(*map, 0xFFFE), 0xFFFE);
  EXPECT_EQ(cid(*map, 0xFFFF), std::nullopt);

  // Many huge ranges cost one step each.
  std::string ranges = "begincidrange ";
  for (int i = 0; i < 2000; ++i) ranges += "<0000> <FFFF> 0 ";
  map = parse(ranges + "endcidrange");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->code_to_cid.size(), 65536u);
}

// A non-empty codespacerange sets the width from its bounds, 2 for <0000> and 1 for <00>.
// Otherwise the first mapped code sets it, and the three hex digits of <020> count as width 2. A
// parsed map always has identity false.
TEST(CidCMapParser, CodeWidth) {
  struct Case {
    std::string text;
    std::uint8_t width;
  } cases[] = {
      {"begincodespacerange <0000> <FFFF> endcodespacerange begincidchar <20> 1 endcidchar", 2},
      {"begincodespacerange <00> <FF> endcodespacerange begincidchar <0020> 1 endcidchar", 1},
      {"begincidchar <20> 1 endcidchar", 1},
      {"begincidchar <0020> 1 endcidchar", 2},
      {"begincidrange <20> <21> 1 endcidrange", 1},
      {"begincodespacerange endcodespacerange begincidchar <20> 1 endcidchar", 1},
      {"begincodespacerange <> endcodespacerange begincidchar <020> 1 endcidchar", 2},
  };
  for (const auto& c : cases) {
    const auto map = parse(c.text);
    ASSERT_TRUE(map) << c.text;
    EXPECT_EQ(map->code_width, c.width) << c.text;
    EXPECT_FALSE(map->identity);
  }
}

// Each input here sets no pair: an empty text, a usecmap alone, a bad hex code, a range whose low
// code is above its high code, and a bfchar section, which this parser does not read.
TEST(CidCMapParser, NoPairsGivesNone) {
  for (const char* text : {"", "begincmap /Foo usecmap endcmap", "begincidchar <zz> 1 endcidchar",
                           "begincidrange <0002> <0001> 1 endcidrange", "beginbfchar <01> <0041> endbfchar"})
    EXPECT_FALSE(parse(text)) << text;
}

}  // namespace
}  // namespace morvath
