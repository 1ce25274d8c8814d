/*
 * Tests the binary CMap readers one by one, then parse_bcmap on whole files built with BcmapBytes.
 * The readers advance a BcmapCursor whose pos is checked even after a failure. Running out of
 * bytes is reported as bcmap_eof_error, which stays distinct from other errors. The usecmap cases
 * write base files through BcmapFolder.
 */
#include "fonts/bcmap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fonts/bcmap_fixture.h"

namespace morvath {
namespace {

using testing::BcmapBytes;
using testing::BcmapFolder;
using testing::view;

constexpr std::uint64_t cap = std::uint64_t{1} << 27;

std::string b(std::initializer_list<int> bytes) { return testing::bytes_of(bytes); }

std::string lookup(const UnicodeCMap& map, std::uint16_t code) { return cmap_lookup(map, code).value_or("<none>"); }

// 0x9F and five more groups carry 40 bits, of which the low 32 are all ones. In the 0xC0 case only
// the final group, 5, falls within 32 bits. A lone 0x81 promises another group and fails after
// taking its byte.
TEST(BcmapReaders, Numbers) {
  struct Case {
    std::string bytes;
    std::optional<std::uint32_t> value;
    std::size_t consumed;
  } cases[] = {
      {b({0x05}), 5, 1},
      {b({0x81, 0x00}), 128, 2},
      {b({0x83, 0xFF, 0x7F}), 0xFFFF, 3},
      // Bits above 32 are lost.
      {b({0x9F, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), 0xFFFFFFFF, 6},
      {b({0xC0, 0x80, 0x80, 0x80, 0x80, 0x05}), 5, 6},
      {b({0x81}), std::nullopt, 1},
      {"", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    BcmapCursor cursor{view(c.bytes), 0};
    const auto got = read_bcmap_number(cursor);
    if (c.value) {
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, *c.value);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), bcmap_eof_error);
    }
    EXPECT_EQ(cursor.pos, c.consumed);
  }
}

// A size of n yields n + 1 big-endian bytes. At size 0, 0xFFFF keeps only its low byte; at size 3,
// 128 is 00 00 00 80. Groups 2,0,0,0,0,0 give 2 shifted left by 35, which is 0x1000000000 in six
// bytes.
TEST(BcmapReaders, HexNumbers) {
  struct Case {
    std::string bytes;
    unsigned size;
    std::vector<std::uint8_t> value;
  } cases[] = {
      {b({0x05}), 0, {0x05}},
      {b({0x83, 0xFF, 0x7F}), 1, {0xFF, 0xFF}},
      // Dropped above the byte string.
      {b({0x83, 0xFF, 0x7F}), 0, {0xFF}},
      {b({0x81, 0x00}), 3, {0, 0, 0, 0x80}},
      // Wider than 32 bits survives in a wide hex number.
      {b({0x82, 0x80, 0x80, 0x80, 0x80, 0x00}), 5, {0, 0x10, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    BcmapCursor cursor{view(c.bytes), 0};
    const auto got = read_bcmap_hex_number(cursor, c.size);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::vector<std::uint8_t>(got->bytes.begin(), got->bytes.begin() + got->size), c.value);
  }
  const std::string cut = b({0x80});
  BcmapCursor short_cursor{view(cut), 0};
  EXPECT_FALSE(read_bcmap_hex_number(short_cursor, 1));
}

// plus adds byte by byte from the right with carry, so 0x00FF + 0x0001 is 0x0100. 0xFFFE + 0x0003
// would be 0x10001 and loses the carry out of the top byte. low16 reads the last two bytes, or the
// single byte of a one-byte value.
TEST(BcmapReaders, HexSumCarriesAndDropsTheTopCarry) {
  BcmapHex start{{0x00, 0xFF}, 2};
  BcmapHex delta{{0x00, 0x01}, 2};
  EXPECT_EQ(start.plus(delta).low16(), 0x0100);
  BcmapHex top{{0xFF, 0xFE}, 2};
  BcmapHex three{{0x00, 0x03}, 2};
  EXPECT_EQ(top.plus(three).low16(), 0x0001);
  BcmapHex wide{{0x12, 0x34, 0x56}, 3};
  EXPECT_EQ(wide.low16(), 0x3456);
  BcmapHex one{{0x7A}, 1};
  EXPECT_EQ(one.low16(), 0x7A);
}

TEST(BcmapReaders, Strings) {
  const std::string invalid = b({3, 0x41, 0x81, 0x42, 0x43});  // 0x81 0x42 is 0xC2
  BcmapCursor ok{view(invalid), 0};
  const auto text = read_bcmap_string(ok);
  ASSERT_FALSE(text);  // "A", 0xC2, "C": invalid UTF-8
  EXPECT_NE(text.error(), bcmap_eof_error);

  const std::string valid = b({2, 0x41, 0x42});
  BcmapCursor good{view(valid), 0};
  EXPECT_EQ(read_bcmap_string(good).value_or("?"), "AB");

  const std::string short_string = b({5, 0x41});
  BcmapCursor cut{view(short_string), 0};
  const auto eof = read_bcmap_string(cut);
  ASSERT_FALSE(eof);
  EXPECT_EQ(eof.error(), bcmap_eof_error);
}

// In these cases, odd-length text is read byte by byte as Latin-1, so 0xE9 becomes the UTF-8 pair
// C3 A9. Even-length text is read as UTF-16BE, where 0x0041 is A and a lone 0xD83D gives no text.
TEST(BcmapReaders, DestinationText) {
  struct Case {
    std::string bytes;
    std::optional<std::string> text;
  } cases[] = {
      {"", std::nullopt},
      {b({0x41, 0x42, 0x43}), "ABC"},
      {b({0xE9}), "\xC3\xA9"},
      {b({0x00, 0x41}), "A"},
      {b({0xD8, 0x3D}), std::nullopt},
      {b({0xD8, 0x35, 0xDC, 0x00}), std::nullopt},
      {b({0xD8, 0x35, 0x00, 0x41}), "A"},
      {b({0x00, 0x66, 0x00, 0x69}), "fi"},
  };
  for (const auto& c : cases) EXPECT_EQ(bcmap_dest_text(view(c.bytes)), c.text);
}

TEST(ParseBcmap, EmptyOneByteAndTruncated) {
  const auto empty = parse_bcmap(view(""), cap);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), bcmap_header_error);

  // Only the header byte is required: 0x09 alone gives an empty map.
  const auto header = parse_bcmap(view(b({0x09})), cap);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->size(), 0u);
  EXPECT_EQ(header->code_width, 0);

  // Each prefix of a well-formed file either parses or fails with EOF.
  const std::string whole = BcmapBytes().tag(4, 1).num(2).num(1).raw(b({0, 0x41})).num(2).raw(b({0, 0x42})).str();
  for (std::size_t n = 2; n < whole.size(); ++n) {
    const auto got = parse_bcmap(view(whole.substr(0, n)), cap);
    if (!got) {
      EXPECT_EQ(got.error(), bcmap_eof_error) << n;
    }
  }
  EXPECT_FALSE(parse_bcmap(view(whole.substr(0, whole.size() - 1)), cap));
  ASSERT_TRUE(parse_bcmap(view(whole), cap));
}

// The size in each tag is one less than the destination's byte length, so tag(4, 2) carries the
// three bytes ABC. For type 5, the number after the start code extends the range, so 0x10 with 1
// covers 0x10 and 0x11. A two-byte destination there becomes one entry in ranges, while a longer
// one is spread one character per code. Types 0 to 3, a type 6 header, a comment and the byte 0xE5
// are passed over without losing the type 4 record after them.
TEST(ParseBcmap, Records) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::pair<std::uint16_t, std::string>> expected;
    std::size_t ranges;
  } cases[] = {
      {"type 4", BcmapBytes().tag(4, 1).num(1).num(0x20).raw(b({0, 0x41})).str(), {{0x20, "A"}}, 0},
      {"type 4 keyed by the low 16 bits", BcmapBytes().tag(4, 1).num(1).num(0x1FFFF).raw(b({0, 0x41})).str(),
       {{0xFFFF, "A"}}, 0},
      {"type 4 Latin-1 destination", BcmapBytes().tag(4, 2).num(1).num(5).raw("ABC").str(), {{5, "ABC"}}, 0},
      {"type 5 one character", BcmapBytes().tag(5, 1).num(1).num(0x10).num(1).raw(b({0, 0x41})).str(),
       {{0x10, "A"}, {0x11, "B"}, {0x12, "<none>"}}, 1},
      {"type 5 spread", BcmapBytes().tag(5, 3).num(1).num(0x10).num(1).raw(b({0, 0x41, 0, 0x42})).str(),
       {{0x10, "A"}, {0x11, "B"}, {0x12, "<none>"}}, 0},
      {"type 5 spread stops at the end code",
       BcmapBytes().tag(5, 5).num(1).num(0x10).num(1).raw(b({0, 0x41, 0, 0x42, 0, 0x43})).str(),
       {{0x10, "A"}, {0x11, "B"}, {0x12, "<none>"}}, 0},
      {"type 5 spread stays at the top code",
       BcmapBytes().tag(5, 5).num(1).num(0xFFFE).num(5).raw(b({0, 0x41, 0, 0x42, 0, 0x43})).str(),
       {{0xFFFE, "A"}, {0xFFFF, "C"}}, 0},
      {"type 5 lone surrogate", BcmapBytes().tag(5, 1).num(1).num(0x10).num(1).raw(b({0xD8, 0x3D})).str(), {}, 0},
      {"other types skipped",
       BcmapBytes().tag(0, 1).num(1).num(0).num(0xFFFF).tag(1, 0).num(1).num(0).num(1).num(2)
           .tag(2, 1).num(1).num(5).num(6).num(7).tag(3, 0).num(1).num(1).num(2).num(3)
           .tag(4, 1).num(1).num(9).raw(b({0, 0x5A})).str(),
       {{9, "Z"}}, 0},
      {"type 6 entries are not read", BcmapBytes().tag(6, 0).num(0xFFFFFFF).tag(4, 1).num(1).num(9)
           .raw(b({0, 0x5A})).str(), {{9, "Z"}}, 0},
      {"comments and unknown metadata", BcmapBytes().text(0, "hello").raw(b({0xE5})).tag(4, 1).num(1).num(9)
           .raw(b({0, 0x5A})).str(), {{9, "Z"}}, 0},
  };
  for (const auto& c : cases) {
    const auto map = parse_bcmap(view(c.body), cap);
    ASSERT_TRUE(map) << c.name << ": " << map.error();
    for (const auto& [code, text] : c.expected) EXPECT_EQ(lookup(*map, code), text) << c.name << " " << code;
    EXPECT_EQ(map->ranges.size(), c.ranges) << c.name;
    EXPECT_EQ(map->code_width, 0) << c.name;
  }
}

TEST(ParseBcmap, BadCommentFails) {
  // The comment's one character, 0x81 0x7F, is 255, a byte that is never valid in UTF-8, so
  // parsing fails with an error other than EOF.
  const auto got = parse_bcmap(view(BcmapBytes().raw(b({0xE0, 1, 0x81, 0x7F})).str()), cap);
  ASSERT_FALSE(got);
  EXPECT_NE(got.error(), bcmap_eof_error);
}

TEST(ParseBcmap, Usecmap) {
  BcmapFolder folder;
  folder.write("Base-UCS2.bcmap", BcmapBytes().tag(4, 1).num(2).num(1).raw(b({0, 0x41})).num(2).raw(b({0, 0x42})).str());
  folder.write("Base-H.bcmap", BcmapBytes().tag(4, 1).num(1).num(3).raw(b({0, 0x43})).str());

  // The base supplies code 1, the file's own record for code 2 is used, and loading a UCS2 base
  // sets code_width to 2.
  const auto over = parse_bcmap(view(BcmapBytes().usecmap("Base-UCS2").tag(4, 1).num(1).num(2).raw(b({0, 0x5A})).str()), cap);
  ASSERT_TRUE(over);
  EXPECT_EQ(lookup(*over, 1), "A");
  EXPECT_EQ(lookup(*over, 2), "Z");
  EXPECT_EQ(over->code_width, 2);

  // Not a UCS2 name, or a missing one: the file's own mappings stand alone.
  for (const char* name : {"Base-H", "Missing-UCS2", "../Base-UCS2"}) {
    const auto alone = parse_bcmap(view(BcmapBytes().usecmap(name).tag(4, 1).num(1).num(2).raw(b({0, 0x5A})).str()), cap);
    ASSERT_TRUE(alone) << name;
    EXPECT_EQ(alone->size(), 1u) << name;
    EXPECT_EQ(alone->code_width, 0) << name;
  }
}

}  // namespace
}  // namespace morvath
