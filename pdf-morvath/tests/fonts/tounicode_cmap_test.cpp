#include "fonts/tounicode_cmap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fonts/bcmap_fixture.h"

namespace morvath {
namespace {

using testing::BcmapBytes;
using testing::BcmapFolder;
using testing::view;

constexpr std::uint64_t cap = std::uint64_t{1} << 27;

std::optional<UnicodeCMap> parse(const std::string& text) { return parse_tounicode_cmap(view(text), cap); }

std::string lookup(const UnicodeCMap& map, std::uint16_t code) { return cmap_lookup(map, code).value_or("<none>"); }

TEST(ToUnicodeCMap, BfcharEntriesAndTheCodeWidthTheyImply) {
  struct Case {
    const char* name;
    std::string text;
    std::uint16_t code;
    std::string expected;
    std::uint8_t width;
  } cases[] = {
      {"four digits", "beginbfchar <0041> <0042> endbfchar", 0x41, "B", 2},
      {"two digits", "beginbfchar <41> <0042> endbfchar", 0x41, "B", 1},
      {"two digits in a two-byte space",
       "begincodespacerange <0000> <FFFF> endcodespacerange beginbfchar <41> <0042> endbfchar", 0x41, "B", 1},
      {"four digits in a two-byte space",
       "begincodespacerange <0000> <FFFF> endcodespacerange beginbfchar <0041> <0042> endbfchar", 0x41, "B", 2},
      {"one-byte space", "begincodespacerange <00> <FF> endcodespacerange beginbfchar <0041> <0042> endbfchar", 0x41,
       "B", 1},
      {"three-byte space",
       "begincodespacerange <000000> <FFFFFF> endcodespacerange beginbfchar <41> <0042> endbfchar", 0x41, "B", 3},
      {"white space in tokens", "beginbfchar\r\n< 0041 >\t<00 42>\nendbfchar", 0x41, "B", 2},
      {"surrogate pair", "beginbfchar <0001> <D835DC00> endbfchar", 1, "\xF0\x9D\x90\x80", 2},
      {"a later pair replaces", "beginbfchar <01> <0041> <01> <0043> endbfchar", 1, "C", 1},
  };
  for (const auto& c : cases) {
    const auto map = parse(c.text);
    ASSERT_TRUE(map) << c.name;
    EXPECT_EQ(lookup(*map, c.code), c.expected) << c.name;
    EXPECT_EQ(map->code_width, c.width) << c.name;
    EXPECT_FALSE(map->pass_through) << c.name;
  }
}

TEST(ToUnicodeCMap, MalformedEntriesEndOnlyTheirSection) {
  const auto map = parse(
      "beginbfchar <0001> <0041> <zz> <0042> <0003> <0043> (lit) <0044> <0005> <0045> endbfchar\n"
      "beginbfchar <0006> /name endbfchar\n"
      "beginbfchar <0007> <0047> endbfchar\n"
      "beginbfchar <0008> <0048>");
  ASSERT_TRUE(map);
  EXPECT_EQ(lookup(*map, 1), "A");
  EXPECT_EQ(lookup(*map, 3), "C");
  EXPECT_EQ(lookup(*map, 5), "<none>");  // after the literal string the section is over
  EXPECT_EQ(lookup(*map, 7), "G");
  EXPECT_EQ(lookup(*map, 8), "<none>");  // no end keyword
}

TEST(ToUnicodeCMap, BfrangeForms) {
  struct Case {
    const char* name;
    std::string section;
    std::vector<std::pair<std::uint16_t, std::string>> expected;
  } cases[] = {
      {"range form", "<0020> <007E> <0020>", {{0x41, "A"}, {0x20, " "}, {0x7E, "~"}, {0x7F, "<none>"}}},
      {"two-character base adds nothing", "<0020> <007E> <00410042>", {{0x20, "<none>"}, {0x41, "<none>"}}},
      {"array", "<0020> <007E> [<0061> <0062>]", {{0x20, "a"}, {0x21, "b"}, {0x22, "<none>"}}},
      {"array longer than the range", "<0020> <0021> [<0061> <0062> <0063>] <0030> <0030> <0041>",
       {{0x20, "a"}, {0x21, "b"}, {0x22, "<none>"}, {0x30, "A"}}},
      {"high code first", "<0021> <0020> [<0061> <0062>]", {{0x21, "a"}, {0x20, "<none>"}, {0x22, "<none>"}}},
      {"bad element uses its code", "<0020> <0022> [<zz> <0062> <0063>]", {{0x20, "<none>"}, {0x21, "b"}, {0x22, "c"}}},
      {"surrogate pair base", "<0001> <0002> <D835DC00>", {{1, "\xF0\x9D\x90\x80"}, {2, "\xF0\x9D\x90\x81"}}},
      {"unparsable low skips its array", "<zz> <0002> [<0041>] <0005> <0005> <0045>", {{5, "E"}}},
      {"stray character in array ends section", "<0001> <0002> [<0041> x <0042>] <0005> <0005> <0045>",
       {{1, "A"}, {2, "<none>"}, {5, "<none>"}}},
      {"name destination ends section", "<0001> <0001> /A <0005> <0005> <0045>", {{1, "<none>"}, {5, "<none>"}}},
      {"range reaching the top code", "<FFFE> <FFFF> <0041>", {{0xFFFE, "A"}, {0xFFFF, "B"}}},
      {"array reaching the top code", "<FFFF> <FFFF> [<0041> <0042>]", {{0xFFFF, "A"}}},
  };
  for (const auto& c : cases) {
    const auto map = parse("beginbfrange " + c.section + " endbfrange beginbfchar <9999> <0039> endbfchar");
    ASSERT_TRUE(map) << c.name;
    for (const auto& [code, text] : c.expected) EXPECT_EQ(lookup(*map, code), text) << c.name << " " << code;
  }
}

TEST(ToUnicodeCMap, BfcharAndBfrangeOrder) {
  // The array form is read after every bfchar and wins; the range form is
  // shadowed by a bfchar mapping at lookup.
  const auto map = parse(
      "beginbfrange <0010> <0011> [<0061> <0062>] <0020> <0030> <0041> endbfrange\n"
      "beginbfchar <0010> <0058> <0025> <0059> endbfchar");
  ASSERT_TRUE(map);
  EXPECT_EQ(lookup(*map, 0x10), "a");
  EXPECT_EQ(lookup(*map, 0x25), "Y");
  EXPECT_EQ(lookup(*map, 0x24), "E");
}

TEST(ToUnicodeCMap, NothingMappedGivesNone) {
  for (const char* text : {"", "begincmap endcmap", "beginbfchar endbfchar", "/Adobe-Japan1-UCS2 usecmap",
                           "beginbfchar <0001> <zz> endbfchar", "beginbfrange <0002> <0001> <00410042> endbfrange"}) {
    EXPECT_FALSE(parse(text)) << text;
  }
}

TEST(ToUnicodeCMap, CodeWidthWithoutDeclaration) {
  struct Case {
    std::string entries;
    std::uint8_t width;
  } cases[] = {
      {"beginbfchar <01> <0041> endbfchar", 1},
      {"beginbfchar <0001> <0041> endbfchar", 2},
      {"beginbfchar <001> <0041> endbfchar", 2},
      {"beginbfrange <01> <02> <0041> endbfrange", 1},
      {"beginbfchar <01> <0041> < 0002 > <0042> endbfchar", 2},
      // Sources that do not parse still count.
      {"beginbfchar <01> <0041> <zzzz> <0042> endbfchar", 2},
  };
  for (const auto& c : cases) {
    const auto map = parse(c.entries);
    ASSERT_TRUE(map) << c.entries;
    EXPECT_EQ(map->code_width, c.width) << c.entries;
  }
}

TEST(ToUnicodeCMap, UsecmapOfAUcs2File) {
  BcmapFolder folder;
  // CID 1 to space, CIDs 0x10-0x12 to A-C.
  folder.write("Adobe-Japan1-UCS2.bcmap",
               BcmapBytes().tag(4, 1).num(1).num(1).raw(std::string("\x00\x20", 2)).tag(5, 1).num(1).num(0x10).num(2)
                   .raw(std::string("\x00\x41", 2)).str());
  const auto alone = parse("/Adobe-Japan1-UCS2 usecmap\n");
  EXPECT_FALSE(alone);

  const auto map = parse("begincodespacerange <00> <FF> endcodespacerange\n"
                         "/Adobe-Japan1-UCS2 usecmap\nbeginbfchar <11> <0058> endbfchar");
  ASSERT_TRUE(map);
  EXPECT_EQ(lookup(*map, 1), " ");
  EXPECT_EQ(lookup(*map, 0x10), "A");
  EXPECT_EQ(lookup(*map, 0x11), "X");
  EXPECT_EQ(lookup(*map, 0x12), "C");
  EXPECT_EQ(map->code_width, 2);

  // Only the first usecmap line counts; a non-slash operand is passed over.
  const auto first = parse("foo usecmap\n/Missing-UCS2 usecmap\n/Adobe-Japan1-UCS2 usecmap\n"
                           "beginbfchar <11> <0058> endbfchar");
  ASSERT_TRUE(first);
  EXPECT_EQ(lookup(*first, 0x10), "<none>");

  // A target that is not a UCS2 CMap leaves the map alone.
  folder.write("Other-H.bcmap", BcmapBytes().tag(4, 1).num(1).num(1).raw(std::string("\x00\x20", 2)).str());
  const auto other = parse("/Other-H usecmap beginbfchar <11> <0058> endbfchar");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->size(), 1u);
}

}  // namespace
}  // namespace morvath
