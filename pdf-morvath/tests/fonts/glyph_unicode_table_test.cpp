#include "fonts/glyph_unicode_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fonts/test_glyph_names.h"
#include "support/sfnt_builder.h"

namespace morvath {
namespace {

using namespace test_support;
using testing::test_glyph_name_to_unicode;

std::optional<GlyphTable> table_of(const kolvex::Bytes& program) {
  const auto font = sfnt::FontFile::parse(program);
  if (!font) return std::nullopt;
  return glyph_unicode_table(*font, test_glyph_name_to_unicode);
}

const Segment closing{0xFFFF, 0xFFFF, 1, {}};

// A segment mapping one code to one glyph through its delta.
Segment one(std::uint16_t code, std::uint16_t glyph) {
  return {code, code, static_cast<std::int16_t>(glyph - code), {}};
}

TEST(GlyphUnicodeTable, RecordsAndTieBreaks) {
  struct Case {
    const char* name;
    std::vector<CmapRecord> records;
    GlyphTable expected;
  } cases[] = {
      {"the first code of a subtable wins: U+00C5 before U+212B",
       {{3, 1, cmap_format4({one(0xC5, 50), one(0x212B, 50), closing})}},
       {{50, 0xC5}}},
      {"the earliest used record wins",
       {{0, 3, cmap_format4({one(0x61, 5), closing})}, {3, 1, cmap_format4({one(0x41, 5), one(0x42, 6), closing})}},
       {{5, 0x61}, {6, 0x42}}},
      {"Macintosh, Shift-JIS and format 4 under encoding 10 are not read",
       {{1, 0, cmap_format0({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0, 7})},
        {3, 2, cmap_format4({one(0x41, 8), closing})},
        {3, 10, cmap_format4({one(0x42, 9), closing})},
        {3, 10, cmap_groups(12, {{0x1F600, 0x1F600, 10}})}},
       {{10, 0x1F600}}},
      {"symbol fonts keep their private-use values", {{3, 0, cmap_format4({one(0xF041, 4), closing})}}, {{4, 0xF041}}},
      {"surrogates and codes past U+10FFFF are not code points",
       {{0, 4, cmap_groups(12, {{0xD800, 0xD800, 3}, {0x10FFFF, 0x10FFFF, 5}, {0x110000, 0x110000, 4}})}},
       {{5, 0x10FFFF}}},
      {"format 13: the group's first scalar value",
       {{3, 10, cmap_groups(13, {{0x20, 0x7E, 7}, {0xD900, 0xE005, 6}})}},
       {{6, 0xE000}, {7, 0x20}}},
      {"format 6 and format 10", {{0, 3, cmap_format6(0x30, {0, 11})}, {0, 4, cmap_format10(0x10400, {12})}},
       {{11, 0x31}, {12, 0x10400}}},
      {"format 0 on the Unicode platform", {{0, 0, cmap_format0({0, 0, 13})}}, {{13, 2}}},
      {"glyphs past 16 bits are left out", {{0, 4, cmap_groups(12, {{0x41, 0x42, 0xFFFF}})}}, {{0xFFFF, 0x41}}},
  };
  for (const auto& c : cases) {
    const auto table = table_of(make_font_with_cmap(c.records));
    ASSERT_TRUE(table) << c.name;
    EXPECT_EQ(*table, c.expected) << c.name;
  }
}

TEST(GlyphUnicodeTable, Format2OnTheUnicodePlatform) {
  std::vector<std::uint8_t> keys(256, 0);
  keys[0x81] = 1;
  const auto table = table_of(make_font_with_cmap({{0, 3, cmap_format2(keys, {{0x41, {3}}, {0x40, {9}}})}}));
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, (GlyphTable{{3, 0x41}, {9, 0x8140}}));
}

TEST(GlyphUnicodeTable, RecordsSharingASubtable) {
  kolvex::Bytes cmap = make_cmap({{0, 3, cmap_format4({one(0x41, 3), closing})},
                                  {3, 1, cmap_format4({one(0x42, 4), closing})},
                                  {3, 0, cmap_format4({one(0x43, 5), closing})}});
  // The second record points at the first one's subtable; the third keeps its own.
  std::copy(cmap.begin() + 8, cmap.begin() + 12, cmap.begin() + 16);
  const auto table = table_of(make_sfnt(0x00010000, {{"cmap", cmap}}));
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, (GlyphTable{{3, 0x41}, {5, 0x43}}));
}

TEST(GlyphUnicodeTable, WideGroupsStayBounded) {
  // One group over every 32-bit code: each code is visited once, up to U+10FFFF.
  const auto wide = table_of(make_font_with_cmap({{3, 10, cmap_groups(12, {{0, 0xFFFFFFFF, 1}})}}));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->size(), 0xFFFFu - 0x800u);  // glyphs 1-0xFFFF less the surrogates' glyphs
  EXPECT_EQ(wide->at(0x42), 0x41u);
  EXPECT_FALSE(wide->contains(0xD801));

  // Overlapping format 4 segments: each code once however many segments cover it.
  std::vector<Segment> segments(2000, Segment{0, 0xFFFE, 1, {}});
  segments.push_back(closing);
  const auto overlapping = table_of(make_font_with_cmap({{3, 1, cmap_format4(segments)}}));
  ASSERT_TRUE(overlapping);
  EXPECT_EQ(overlapping->at(0x42), 0x41u);

  // Many distinct subtables that each cover everything and map nothing usable:
  // the walk gives up rather than visiting them all; the name fallback still runs.
  std::vector<CmapRecord> records(64, CmapRecord{0, 4, cmap_groups(12, {{0, 0x10FFFF, 0x20000}})});
  for (std::size_t i = 0; i < records.size(); ++i) records[i].subtable.push_back(static_cast<std::uint8_t>(i));
  records.push_back({3, 1, cmap_format4({one(0x41, 3), closing})});
  const auto costly = table_of(make_sfnt(0x00010000, {{"cmap", make_cmap(records)},
                                                      {"maxp", maxp_table(2)},
                                                      {"post", post_format2_names({".notdef", "B"})}}));
  ASSERT_TRUE(costly);
  EXPECT_EQ(*costly, (GlyphTable{{1, 0x42}}));
}

// Format 12 runs that can give nothing (glyphs past 0xFFFF, glyphs already
// named, codes the lookup takes to no group) are passed over whole: the
// table and the point where the lookup budget stops the walk are those of a
// walk code by code.
TEST(GlyphUnicodeTable, Format12AsCodeByCode) {
  struct Case {
    const char* name;
    std::vector<CmapRecord> records;
    std::size_t size;
    GlyphTable some;  // entries the table must hold
    std::vector<std::uint16_t> absent;
  };
  std::vector<Case> cases = {
      {"glyphs past 0xFFFF give nothing", {{3, 10, cmap_groups(12, {{0x41, 0x10FFFF, 0xFFFE}})}}, 2,
       {{0xFFFE, 0x41}, {0xFFFF, 0x42}}, {}},
      {"glyphs wrapping past 2^32 start again at 1",
       {{3, 10, cmap_groups(12, {{0, 0x10FFFF, 0xFFFFFFF0}})}}, 0xFFFF - 0x800, {{1, 17}, {0xFFFF, 0xFFFF + 16}}, {}},
      {"groups out of order: the lookup decides which group a code takes",
       {{3, 10, cmap_groups(12, {{0x100, 0x1FF, 5}, {0x50, 0x60, 1}})}}, 17, {{1, 0x50}, {17, 0x60}}, {5 + 0x20}},
      {"the surrogates are skipped", {{3, 10, cmap_groups(12, {{0xD7FE, 0xE001, 10}})}}, 4,
       {{10, 0xD7FE}, {11, 0xD7FF}, {10 + 0x802, 0xE000}, {11 + 0x802, 0xE001}}, {12}},
      {"glyphs named by an earlier record are passed over",
       {{3, 1, cmap_groups(12, {{0x41, 0x42, 3}})}, {3, 10, cmap_groups(12, {{0x30, 0x10FFFF, 1}})}}, 0xFFFF - 0x800,
       {{1, 0x30}, {2, 0x31}, {3, 0x41}, {4, 0x42}, {5, 0x34}}, {}},
  };
  // Three subtables covering everything and naming one glyph each stay
  // within the lookup budget, four do not: the record after them is read
  // only in the first case.
  for (const std::size_t wide : {3u, 4u}) {
    Case c{wide == 3 ? "three wide subtables, then one more" : "four wide subtables use up the lookups", {}, 0, {}, {}};
    for (std::uint32_t i = 0; i < wide; ++i)
      c.records.push_back({0, static_cast<std::uint16_t>(i), cmap_groups(12, {{0, 0x10FFFF, 0xFFFF - i}})});
    c.records.push_back({3, 1, cmap_format4({one(0x41, 7), closing})});
    c.size = wide + (wide == 3 ? 1 : 0);
    if (wide == 3) c.some = {{7, 0x41}};
    else c.absent = {7};
    cases.push_back(std::move(c));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = table_of(make_font_with_cmap(c.records));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), c.size);
    for (const auto& [glyph, code] : c.some) {
      ASSERT_TRUE(table->contains(glyph)) << glyph;
      EXPECT_EQ(table->at(glyph), code) << glyph;
    }
    for (std::uint16_t glyph : c.absent) EXPECT_FALSE(table->contains(glyph)) << glyph;
  }
}

TEST(GlyphUnicodeTable, GlyphNamesWhenNoSubtableServes) {
  const auto from_post = table_of(make_sfnt(
      0x00010000, {{"maxp", maxp_table(5)}, {"post", post_format2_names({".notdef", "A.sc", "x", "foo", "T_h"})}}));
  ASSERT_TRUE(from_post);
  EXPECT_EQ(*from_post, (GlyphTable{{1, 0x41}, {2, 0x78}}));

  // A cmap whose Unicode subtables map nothing counts as none.
  const auto empty_cmap = table_of(make_sfnt(0x00010000, {{"cmap", make_cmap({{3, 1, cmap_format4({closing})}})},
                                                          {"maxp", maxp_table(2)},
                                                          {"post", post_format2_names({".notdef", "B"})}}));
  ASSERT_TRUE(empty_cmap);
  EXPECT_EQ(*empty_cmap, (GlyphTable{{1, 0x42}}));

  // Without 'maxp' there are no glyphs to name.
  EXPECT_FALSE(table_of(make_sfnt(0x00010000, {{"post", post_format2_names({".notdef", "B"})}})));

  // CFF outlines without 'post' names: the charset's.
  const auto from_cff = table_of(make_otto({"A.sc", "bullet", "zzz"}));
  ASSERT_TRUE(from_cff);
  EXPECT_EQ(*from_cff, (GlyphTable{{1, 0x41}, {2, 0x2022}}));

  EXPECT_FALSE(table_of(make_sfnt(0x00010000, {{"maxp", maxp_table(3)}, {"post", post_table(0x00030000, 0)}})));
}

}  // namespace
}  // namespace morvath
