/*
 * Tests FontFile::parse on single fonts and on collections built by the test builders. It checks
 * which version tags are accepted and that a collection gives its first font. Broken headers and
 * collection entries must fail the parse. Table records that lie outside the data are dropped
 * while the rest of the font still parses. Tables are found by tag with make_tag and compared byte
 * for byte.
 */
#include "fonts/sfnt/font_file.h"

#include <gtest/gtest.h>

#include "fonts/sfnt/big_endian.h"
#include "support/sfnt_builder.h"

namespace morvath::sfnt {
namespace {

using test_support::make_collection;
using test_support::make_sfnt;
using test_support::SfntTable;

// The two tables differ in length, so a lookup returning the wrong slice would show.
std::vector<SfntTable> two_tables() { return {{"cmap", {1, 2, 3}}, {"head", {4, 5, 6, 7, 8}}}; }

TEST(FontFile, AcceptedVersions) {
  struct Case {
    const char* name;
    std::uint32_t version;
    bool parses;
  } cases[] = {
      {"TrueType", 0x00010000, true},
      {"Apple true", make_tag('t', 'r', 'u', 'e'), true},
      {"CFF OTTO", make_tag('O', 'T', 'T', 'O'), true},
      {"typ1", make_tag('t', 'y', 'p', '1'), false},
      {"version 2", 0x00020000, false},
      {"zero", 0, false},
  };
  for (const auto& c : cases) {
    const auto bytes = make_sfnt(c.version, two_tables());
    const auto font = FontFile::parse(bytes);
    ASSERT_EQ(font.has_value(), c.parses) << c.name;
    if (!font) continue;
    EXPECT_EQ(font->version(), c.version) << c.name;
    const auto head = font->table(make_tag('h', 'e', 'a', 'd'));
    ASSERT_TRUE(head) << c.name;
    EXPECT_EQ(kolvex::Bytes(head->begin(), head->end()), (kolvex::Bytes{4, 5, 6, 7, 8})) << c.name;
    EXPECT_FALSE(font->table(make_tag('g', 'l', 'y', 'f'))) << c.name;
  }
}

TEST(FontFile, CollectionGivesItsFirstFont) {
  const auto bytes = make_collection({{{"cmap", {9, 9}}}, {{"cmap", {7}}, {"post", {1}}}});
  const auto font = FontFile::parse(bytes);
  ASSERT_TRUE(font);
  // Only the first font's single table is visible; the second font's 'cmap' {7} and its 'post'
  // never appear.
  ASSERT_EQ(font->tables().size(), 1u);
  const auto cmap = font->table(make_tag('c', 'm', 'a', 'p'));
  ASSERT_TRUE(cmap);
  EXPECT_EQ(kolvex::Bytes(cmap->begin(), cmap->end()), (kolvex::Bytes{9, 9}));
}

TEST(FontFile, BrokenDirectoriesAndCollections) {
  const kolvex::Bytes good = make_sfnt(0x00010000, two_tables());
  // A collection is 'ttcf', version 1.0, a 32-bit font count, then 32-bit offsets. A count of 0
  // fails, as does an offset of 0x7FFFFFFF. An offset of 0 fails too, because it points back at
  // the collection header.
  struct Case {
    const char* name;
    kolvex::Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"version only", {0, 1, 0, 0}},
      {"directory cut short", kolvex::Bytes(good.begin(), good.begin() + 30)},
      {"collection without fonts", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0}},
      {"collection offset past the end", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF}},
      {"collection inside a collection", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"collection of a refused version", [] {
         auto b = make_collection({{{"cmap", {1}}}});
         // The first font starts at byte 16, after the 12-byte collection header and one 4-byte
         // offset.
         b[16] = 'x';  // the first font's version
         return b;
       }()},
  };
  for (const auto& c : cases) EXPECT_FALSE(FontFile::parse(c.bytes)) << c.name;
}

TEST(FontFile, TablesOutsideTheDataAreLeftOut) {
  kolvex::Bytes bytes = make_sfnt(0x00010000, two_tables());
  // The second record's length (bytes 40..43) reaches past the end.
  bytes[40] = 0xFF;
  const auto font = FontFile::parse(bytes);
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->table(make_tag('c', 'm', 'a', 'p')));
  EXPECT_FALSE(font->table(make_tag('h', 'e', 'a', 'd')));
  // An offset near 2^32 must not wrap around.
  bytes = make_sfnt(0x00010000, two_tables());
  // The first record's offset sits at 12 + 8. The table it names is dropped while the font still
  // parses.
  bytes[20] = 0xFF, bytes[21] = 0xFF, bytes[22] = 0xFF, bytes[23] = 0xF0;  // the first offset
  const auto wrapped = FontFile::parse(bytes);
  ASSERT_TRUE(wrapped);
  EXPECT_FALSE(wrapped->table(make_tag('c', 'm', 'a', 'p')));
}

}  // namespace
}  // namespace morvath::sfnt
