/*
 * Tests the single-table readers: glyph_count from 'maxp', italic_angle from 'post', os2_table,
 * and PostGlyphNames on 'post' formats 1, 2 and 3. It also tests GlyphNames, which gives a 'post'
 * name before a CFF charset name and reads the charset only in an OTTO font. Tables too short for
 * their fields make each accessor return nullopt. Cut format 2 strings or index arrays name
 * nothing.
 */
#include "fonts/sfnt/font_tables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fonts/sfnt/glyph_names.h"
#include "fonts/sfnt/post_names.h"
#include "support/sfnt_builder.h"

namespace morvath::sfnt {
namespace {

using namespace test_support;

// Returns nullopt both when the font fails to parse and when the glyph has no name, so the cases
// cannot tell these apart.
std::optional<std::string> post_name(const kolvex::Bytes& post, std::uint32_t glyph) {
  const kolvex::Bytes bytes = make_sfnt(0x00010000, {{"post", post}});
  const auto font = FontFile::parse(bytes);
  if (!font) return std::nullopt;
  const auto name = PostGlyphNames(*font).name(glyph);
  if (!name) return std::nullopt;
  // Copied into an owning string while bytes, a local, is still in scope.
  return std::string(*name);
}

TEST(FontTables, GlyphCountItalicAngleAndOs2) {
  const kolvex::Bytes bytes = make_sfnt(
      0x00010000, {{"maxp", maxp_table(300)}, {"post", post_table(0x00030000, -12.5)}, {"OS/2", os2_bytes(0x21, 64)}});
  const auto font = FontFile::parse(bytes);
  ASSERT_TRUE(font);
  EXPECT_EQ(glyph_count(*font), 300);
  // -12.5 is exact in binary, so plain equality holds.
  EXPECT_EQ(italic_angle(*font), -12.5);
  ASSERT_TRUE(os2_table(*font));
  EXPECT_EQ(os2_table(*font)->size(), 64u);

  const kolvex::Bytes short_tables =
      make_sfnt(0x00010000, {{"maxp", kolvex::Bytes{0, 0, 0x50, 0, 1}}, {"post", kolvex::Bytes{0, 3, 0, 0, 0}}});
  const auto cut = FontFile::parse(short_tables);
  ASSERT_TRUE(cut);
  EXPECT_EQ(glyph_count(*cut), std::nullopt);
  EXPECT_EQ(italic_angle(*cut), std::nullopt);
  EXPECT_EQ(os2_table(*cut), std::nullopt);
}

TEST(FontTables, PostNames) {
  // Glyph indices below 258 are standard names: 0 and 36 here. Indices 258 and on select the
  // custom strings: 258 'A.sc', 259 'T_h', 260 the empty string. 300 lies past the three strings.
  const kolvex::Bytes format2 = post_format2(0, {0, 36, 258, 259, 300, 260}, {"A.sc", "T_h", ""});
  struct Case {
    const char* name;
    const kolvex::Bytes& post;
    std::uint32_t glyph;
    std::optional<std::string> expected;
  } cases[] = {
      {"format 1: the standard order", post_table(0x00010000, 0), 36, "A"},
      {"format 1: its first", post_table(0x00010000, 0), 0, ".notdef"},
      {"format 1: its last", post_table(0x00010000, 0), 257, "dcroat"},
      {"format 1: past the standard order", post_table(0x00010000, 0), 258, std::nullopt},
      {"format 2: a standard index", format2, 1, "A"},
      {"format 2: a string", format2, 2, "A.sc"},
      {"format 2: the second string", format2, 3, "T_h"},
      {"format 2: an index past the strings", format2, 4, std::nullopt},
      {"format 2: an empty string", format2, 5, std::nullopt},
      {"format 2: past its glyph count", format2, 6, std::nullopt},
      {"format 3 names nothing", post_table(0x00030000, 0), 36, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(post_name(c.post, c.glyph), c.expected) << c.name;
}

TEST(FontTables, PostStringsCutShort) {
  kolvex::Bytes post = post_format2(0, {258, 259}, {"one", "two"});
  post.resize(post.size() - 1);  // "two" loses a byte
  EXPECT_EQ(post_name(post, 0), "one");
  EXPECT_EQ(post_name(post, 1), std::nullopt);
  // Indices that do not fit name nothing.
  kolvex::Bytes indices_cut = post_table(0x00020000, 0);
  // The appended bytes give a glyph count of 5 but only one 16-bit index (36). The index array
  // does not fit, so even glyph 0 gets no name.
  indices_cut.insert(indices_cut.end(), {0, 5, 0, 36});
  EXPECT_EQ(post_name(indices_cut, 0), std::nullopt);
}

TEST(FontTables, CffCharsetNames) {
  const kolvex::Bytes otto = make_otto({"A.sc", "T_h"});
  const auto font = FontFile::parse(otto);
  ASSERT_TRUE(font);
  // The charset names glyphs 1 and 2 in the order given to make_otto; glyph 3 falls past them.
  GlyphNames names(*font, 3);
  EXPECT_EQ(names.name(1), "A.sc");
  EXPECT_EQ(names.name(2), "T_h");
  EXPECT_EQ(names.name(3), std::nullopt);
  // A 'post' name comes first.
  const kolvex::Bytes with_post = make_otto({"A.sc", "T_h"}, {{"post", post_format2(0, {0, 37}, {})}});
  const auto both = FontFile::parse(with_post);
  ASSERT_TRUE(both);
  GlyphNames first_post(*both, 3);
  EXPECT_EQ(first_post.name(1), "B");
  EXPECT_EQ(first_post.name(2), "T_h");
  // The same CFF table in a TrueType container is not read.
  const kolvex::Bytes truetype = make_sfnt(0x00010000, {{"CFF ", cff_font("Test", {"A"})}, {"maxp", maxp_table(2)}});
  const auto tt = FontFile::parse(truetype);
  ASSERT_TRUE(tt);
  GlyphNames none(*tt, 2);
  EXPECT_EQ(none.name(1), std::nullopt);
}

}  // namespace
}  // namespace morvath::sfnt
