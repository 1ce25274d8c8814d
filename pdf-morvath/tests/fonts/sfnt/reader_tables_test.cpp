/*
 * Tests reader_tables, which cuts a font program down to the tables the glyph readers use. For
 * programs it accepts, the result must parse with FontFile::parse and keep the source's version.
 * It must give the same bytes as the source for 'cmap', 'post', 'maxp' and 'OS/2', and hold none
 * of 'glyf', 'head', 'loca' or 'CFF '. CFF, Type 1, truncated and empty programs must give no
 * result.
 */
#include "fonts/sfnt/reader_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/sfnt/big_endian.h"
#include "fonts/sfnt/font_file.h"
#include "support/sfnt_builder.h"

namespace morvath::sfnt {
namespace {

using namespace test_support;

// Tables that must be kept byte for byte when FontFile::table finds them in the source.
const std::vector<std::string> read_tags = {"cmap", "post", "maxp", "OS/2"};
// Tables that must never survive the cut.
const std::vector<std::string> other_tags = {"glyf", "head", "loca", "CFF "};

std::uint32_t tag_of(const std::string& t) { return make_tag(t[0], t[1], t[2], t[3]); }

kolvex::Bytes filler(std::size_t n, std::uint8_t seed) {
  kolvex::Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

std::vector<SfntTable> full_tables() {
  return {{"head", filler(54, 1)},
          {"cmap", make_cmap({{3, 1, cmap_format4({{0x41, 0x43, -0x40, {}}, {0xFFFF, 0xFFFF, 1, {}}})}})},
          {"glyf", filler(5000, 2)},
          {"maxp", maxp_table(4)},
          {"OS/2", os2_bytes(0x21)},
          {"post", post_format2_names({".notdef", "A", "B", "C"})}};
}

// The cut program, once parsed, holds the program's version and the very
// bytes FontFile::table gives for each table our readers read, and no other.
TEST(ReaderTables, KeepTheReadTablesByteForByte) {
  kolvex::Bytes lying_record = make_sfnt(0x00010000, {{"cmap", filler(40, 3)}, {"cmap", filler(20, 4)}});
  // The first cmap record points past the data: the second is the one read.
  lying_record[12 + 8] = 0x7F;
  struct Case {
    const char* name;
    kolvex::Bytes program;
  } cases[] = {
      {"TrueType", make_sfnt(0x00010000, full_tables())},
      {"Apple true", make_sfnt(make_tag('t', 'r', 'u', 'e'), full_tables())},
      {"some tables missing", make_sfnt(0x00010000, {{"glyf", filler(300, 5)}, {"maxp", maxp_table(9)}})},
      {"no table at all", make_sfnt(0x00010000, {})},
      {"empty table", make_sfnt(0x00010000, {{"post", {}}, {"glyf", filler(10, 6)}})},
      {"collection", make_collection({{{"cmap", filler(30, 7)}, {"glyf", filler(90, 8)}}, full_tables()})},
      {"first record lies outside", lying_record},
  };
  for (const auto& c : cases) {
    // Each source must parse as given, so a failure here points at the builder rather than at
    // reader_tables.
    const auto original = FontFile::parse(c.program);
    ASSERT_TRUE(original) << c.name;
    const auto cut = reader_tables(c.program);
    ASSERT_TRUE(cut) << c.name;
    const auto font = FontFile::parse(*cut);
    ASSERT_TRUE(font) << c.name;
    EXPECT_EQ(font->version(), original->version()) << c.name;
    for (const std::string& tag : read_tags) {
      const auto want = original->table(tag_of(tag));
      const auto got = font->table(tag_of(tag));
      // A tag absent from the source must stay absent in the result, and one present must stay
      // present.
      ASSERT_EQ(bool(got), bool(want)) << c.name << " " << tag;
      if (want) {
        EXPECT_EQ(kolvex::Bytes(got->begin(), got->end()), kolvex::Bytes(want->begin(), want->end())) << c.name;
      }
    }
    for (const std::string& tag : other_tags) EXPECT_FALSE(font->table(tag_of(tag))) << c.name << " " << tag;
  }
}

TEST(ReaderTables, ProgramsReadWholeAreNotCut) {
  // {0, 1, 0, 0, 0, 9} is a TrueType version claiming 9 tables with no room for their records.
  struct Case {
    const char* name;
    kolvex::Bytes program;
  } cases[] = {
      {"CFF outlines", make_otto({"A", "B"}, {{"cmap", filler(30, 1)}})},
      {"bare CFF", bare_cff_names({"Foo-Bold"})},
      {"Type 1 text", kolvex::Bytes{'%', '!', 'P', 'S'}},
      {"directory past the data", kolvex::Bytes{0, 1, 0, 0, 0, 9}},
      {"nothing", {}},
  };
  for (const auto& c : cases) EXPECT_FALSE(reader_tables(c.program)) << c.name;
}

}  // namespace
}  // namespace morvath::sfnt
