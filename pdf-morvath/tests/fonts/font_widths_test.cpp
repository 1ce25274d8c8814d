/*
 * Checks how PDF font dictionaries become FontMetrics: integer and real widths folded into 16-bit
 * values, the Widths array of simple fonts, the FontMatrix scale and space estimate, the DW and W
 * entries of a composite font's descendant, built-in widths of standard fonts, and the per-subtype
 * choice in load_font_metrics. Each case builds its objects with FontObjects, whose strings become
 * objects 1, 2, 3 in order, so "2 0 R" in a dictionary points to the second string. The helpers
 * simple and composite fix those side objects, so a reference in a case resolves to a known value.
 */
#include "fonts/font_widths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "font_objects.h"

namespace morvath {
namespace {

using testing::FontObjects;
using Widths = WidthTable;

// Object 2 is the integer 400 and object 3 the matrix [0.01 0 0 0.01 0 0]. They count only when a
// case refers to them: "/FirstChar 2 0 R" reads 400, and "/FontMatrix 3 0 R" gives scale 0.01.
std::optional<FontMetrics> simple(const std::string& entries) {
  FontObjects objects({"<</Type/Font/Subtype/Type3" + entries + ">>", "400", "[0.01 0 0 0.01 0 0]"});
  return read_simple_widths(objects.object(1));
}

// Integers wrap modulo 65536: 70000 − 65536 = 4464, and −5 + 65536 = 65531. Reals clamp instead:
// negatives and NaN give 0, 600.7 truncates to 600, and 1e9 or infinity saturate at 65535.
TEST(FontWidths, NumberConversions) {
  EXPECT_EQ(width_from_integer(70000), 4464);
  EXPECT_EQ(width_from_integer(-1), 65535);
  EXPECT_EQ(width_from_integer(-5), 65531);
  EXPECT_EQ(width_from_real(-5.0), 0);
  EXPECT_EQ(width_from_real(600.7), 600);
  EXPECT_EQ(width_from_real(1e9), 65535);
  EXPECT_EQ(width_from_real(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(width_from_real(std::numeric_limits<double>::infinity()), 65535);
}

// Widths are laid on codes from FirstChar upward and stop at LastChar or at the end of the array,
// whichever comes first. A non-number such as /x is skipped but still uses up its code, so 600
// lands on 67. The space is 250 unless code 32 has a nonzero width: 333 wins, but the zero at 32
// in the fourth case does not.
TEST(FontWidths, SimpleWidths) {
  struct Case {
    const char* entries;
    Widths widths;
    std::uint16_t space;
  } cases[] = {
      {"/FirstChar 32/LastChar 34/Widths[250 300 400 500]", {{32, 250}, {33, 300}, {34, 400}}, 250},
      {"/FirstChar 65/LastChar 70/Widths[500 /x 600]", {{65, 500}, {67, 600}}, 250},
      {"/FirstChar 0/LastChar 2/Widths[-5 600.7 70000]", {{0, 65531}, {1, 600}, {2, 4464}}, 250},
      {"/FirstChar 31/LastChar 33/Widths[1 0 3]", {{31, 1}, {32, 0}, {33, 3}}, 250},
      {"/FirstChar 32/LastChar 32/Widths[333]", {{32, 333}}, 333},
      // References: to an integer for FirstChar and for an element.
      {"/FirstChar 2 0 R/LastChar 401/Widths[7 2 0 R]", {{400, 7}, {401, 400}}, 250},
      // LastChar below FirstChar reads nothing.
      {"/FirstChar 10/LastChar 5/Widths[7]", {}, 250},
      // The last code bounds the walk; codes never wrap past 65535.
      {"/FirstChar 65535/LastChar 65535/Widths[1 2 3]", {{65535, 1}}, 250},
      {"/FirstChar 65534/LastChar 65535/Widths[1 2 3]", {{65534, 1}, {65535, 2}}, 250},
      // A first code past 65535 wraps through its low bits.
      {"/FirstChar 65601/LastChar 66/Widths[1 2 3]", {{65, 1}, {66, 2}}, 250},
  };
  // Without a FontMatrix, simple fonts keep the 0.001 scale, a default width of 0 and composite
  // false.
  for (const auto& c : cases) {
    const auto m = simple(c.entries);
    ASSERT_TRUE(m) << c.entries;
    EXPECT_EQ(m->widths, c.widths) << c.entries;
    EXPECT_EQ(m->space_width, c.space) << c.entries;
    EXPECT_EQ(m->default_width, 0);
    EXPECT_FLOAT_EQ(m->scale, 0.001F);
    EXPECT_FALSE(m->composite);
  }
  // Each of these yields no metrics: no FirstChar, no LastChar, no Widths, a real FirstChar of
  // 1.0, and a Widths that resolves to object 2, the integer 400, rather than to an array.
  for (const char* entries : {"/LastChar 3/Widths[1]", "/FirstChar 1/Widths[1]", "/FirstChar 1/LastChar 3",
                              "/FirstChar 1.0/LastChar 3/Widths[1]", "/FirstChar 1/LastChar 3/Widths 2 0 R"}) {
    EXPECT_FALSE(simple(entries)) << entries;
  }
}

// The scale follows the matrix given inline or through object 3. A negative first element or an
// empty matrix falls back to 0.001. With a non-default scale the space is estimated from the
// widths instead of taking 250. [50 70] gives 27 at both 0.01 and 1.0, so the estimate does not
// follow the scale. With no widths, because LastChar 64 is below FirstChar 65, the space stays
// 250.
TEST(FontWidths, FontMatrixAndSpaceEstimate) {
  struct Case {
    const char* entries;
    float scale;
    std::uint16_t space;
  } cases[] = {
      {"/FirstChar 65/LastChar 66/Widths[50 70]/FontMatrix[0.01 0 0 0.01 0 0]", 0.01F, 27},
      {"/FirstChar 65/LastChar 66/Widths[50 70]/FontMatrix 3 0 R", 0.01F, 27},
      {"/FirstChar 65/LastChar 66/Widths[50 70]/FontMatrix[-0.001 0 0 0.001 0 0]", 0.001F, 250},
      {"/FirstChar 65/LastChar 66/Widths[50 70]/FontMatrix[1 0 0 1 0 0]", 1.0F, 27},
      {"/FirstChar 65/LastChar 66/Widths[1 1]/FontMatrix[1 0 0 1 0 0]", 1.0F, 1},
      {"/FirstChar 32/LastChar 33/Widths[0 60]/FontMatrix[0.01 0 0 0.01 0 0]", 0.01F, 13},
      {"/FirstChar 32/LastChar 33/Widths[0 60]", 0.001F, 250},
      {"/FirstChar 65/LastChar 64/Widths[50]/FontMatrix[0.01 0 0 0.01 0 0]", 0.01F, 250},
      {"/FirstChar 65/LastChar 66/Widths[50 70]/FontMatrix[]", 0.001F, 250},
  };
  for (const auto& c : cases) {
    const auto m = simple(c.entries);
    ASSERT_TRUE(m) << c.entries;
    EXPECT_FLOAT_EQ(m->scale, c.scale) << c.entries;
    EXPECT_EQ(m->space_width, c.space) << c.entries;
  }
}

// Object 1 is a Type0 font whose DescendantFonts points at object 2, the CIDFontType2 dictionary
// built from descendant. Object 3 is the array [500 600], used by W groups that refer to it.
std::optional<FontMetrics> composite(const std::string& type0_extra, const std::string& descendant) {
  FontObjects objects({"<</Type/Font/Subtype/Type0/DescendantFonts[2 0 R]" + type0_extra + ">>",
                       "<</Type/Font/Subtype/CIDFontType2" + descendant + ">>", "[500 600]"});
  return read_cid_widths(objects.object(1));
}

// DW sets default_width. It is 1000 when absent or not a number, and 600.9 truncates to 600. The
// space is a quarter of it, so 600 gives 150, but a DW of 0 falls back to 250. In W, "c [w ...]"
// fills CIDs from c onward, and "c1 c2 w" gives one width to c1 through c2; a c2 below c1 gives
// nothing. A malformed group, a stray name or string, or an unfinished trailing group is dropped,
// and the groups after it still load. A width array may come by reference. In "65535 [1 2]" the
// second width wraps to CID 0. Once CID 32 has a width, it becomes the space: 111 rather than 280.
TEST(FontWidths, CompositeWidths) {
  struct Case {
    const char* descendant;
    Widths widths;
    std::uint16_t default_width;
    std::uint16_t space;
  } cases[] = {
      {"", {}, 1000, 250},
      {"/DW 600", {}, 600, 150},
      {"/DW 0", {}, 0, 250},
      {"/DW 600.9", {}, 600, 150},
      {"/DW /x", {}, 1000, 250},
      {"/W[1 [500 /x 700]]", {{1, 500}, {3, 700}}, 1000, 700},
      {"/W[10 5 300]", {}, 1000, 250},
      {"/W[3 3 280]", {{3, 280}}, 1000, 280},
      {"/W[3 3 280 32 [111]]", {{3, 280}, {32, 111}}, 1000, 111},
      {"/W[5 6 /x 8 [9]]", {{8, 9}}, 1000, 250},
      {"/W[/x 5 [9]]", {{5, 9}}, 1000, 250},
      {"/W[5 (s) 8 [9]]", {{8, 9}}, 1000, 250},
      {"/W[5 3 0 R]", {{5, 500}, {6, 600}}, 1000, 250},
      {"/W[65535 [1 2]]", {{65535, 1}, {0, 2}}, 1000, 250},
      {"/W[5 [1] 7]", {{5, 1}}, 1000, 250},
      {"/W[5 [1] 7 8]", {{5, 1}}, 1000, 250},
      {"/W 3 0 R", {}, 1000, 250},
  };
  for (const auto& c : cases) {
    const auto m = composite("", c.descendant);
    ASSERT_TRUE(m) << c.descendant;
    EXPECT_EQ(m->widths, c.widths) << c.descendant;
    EXPECT_EQ(m->default_width, c.default_width) << c.descendant;
    EXPECT_EQ(m->space_width, c.space) << c.descendant;
    EXPECT_TRUE(m->composite);
    EXPECT_FLOAT_EQ(m->scale, 0.001F);
  }
}

// The first group, 0 65535 1, covers all 65536 CIDs, so the later groups change nothing. CID 0
// keeps 1 rather than 7, and CID 150 keeps 1 rather than 9.
TEST(FontWidths, CompositeWalkStopsAfterAllCids) {
  const auto m = composite("", "/W[0 65535 1 0 [7] 100 200 9]");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->widths.size(), 65536u);
  EXPECT_EQ(m->widths.at(0), 1);
  EXPECT_EQ(m->widths.at(150), 1);
}

// WMode is read from the Type0 dictionary, where 1 and 257 both give vertical 1, and is ignored on
// the descendant. Reading fails on an empty DescendantFonts, on a non-dictionary element such as
// 5, and with no DescendantFonts at all. A chain of references still reaches the descendant:
// object 5 is [6 0 R], and its W gives {1, 9}.
TEST(FontWidths, CompositeModeAndDescendants) {
  EXPECT_EQ(composite("/WMode 1", "")->vertical, 1);
  EXPECT_EQ(composite("/WMode 257", "")->vertical, 1);
  EXPECT_EQ(composite("", "/WMode 1")->vertical, 0);
  FontObjects objects({"<</Subtype/Type0/DescendantFonts[]>>", "<</Subtype/Type0/DescendantFonts[5]>>",
                       "<</Subtype/Type0>>", "<</Subtype/Type0/DescendantFonts 5 0 R>>", "[6 0 R]",
                       "<</W[1 [9]]>>"});
  EXPECT_FALSE(read_cid_widths(objects.object(1)));
  EXPECT_FALSE(read_cid_widths(objects.object(2)));
  EXPECT_FALSE(read_cid_widths(objects.object(3)));
  const auto by_ref = read_cid_widths(objects.object(4));
  ASSERT_TRUE(by_ref);
  EXPECT_EQ(by_ref->widths, (Widths{{1, 9}}));
}

// standard_font_widths supplies built-in widths for a standard base font when the font's own read
// produced nothing. In the Windows-1252 reading of Helvetica, 0x80 (the Euro) is 556, 0xAD takes
// the hyphen's width, 0xA0 the space's 278, and the default is 500.
TEST(FontWidths, StandardFontMetrics) {
  FontObjects objects({
      "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
      "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/FirstChar 65/LastChar 65/Widths[10]>>",
      "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding<</Differences[1 /fi]>>>>",
      "<</Type/Font/Subtype/Type1/BaseFont/Symbol>>",
      "<</Type/Font/Subtype/TrueType/BaseFont/Calibri>>",
      "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/MacRomanEncoding>>",
      "<</Type/Font/Subtype/Type1/BaseFont/Times-Italic>>",
  });
  const auto helvetica = standard_font_widths(read_simple_widths(objects.object(1)), objects.object(1));
  ASSERT_TRUE(helvetica);
  EXPECT_EQ(helvetica->widths.at(65), 667);
  EXPECT_EQ(helvetica->widths.at(0xAD), helvetica->widths.at('-'));
  EXPECT_EQ(helvetica->widths.at(0xA0), 278);
  EXPECT_EQ(helvetica->widths.at(0x80), 556);
  for (const std::uint16_t code : {0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x00, 0x1F}) {
    EXPECT_EQ(helvetica->widths.count(code), 0u) << code;
  }
  EXPECT_EQ(helvetica->default_width, 500);
  EXPECT_EQ(helvetica->space_width, 278);
  // Codes below 0x20, 0x7F and the five holes of Windows-1252 have no entry.
  EXPECT_EQ(helvetica->widths.size(), 256u - 32u - 1u - 5u);

  // A font's own Widths replace the built-in table entirely, leaving only code 65 and a default
  // width of 0.
  const auto own = standard_font_widths(read_simple_widths(objects.object(2)), objects.object(2));
  EXPECT_EQ(own->widths, (Widths{{65, 10}}));
  EXPECT_EQ(own->default_width, 0);

  // Differences maps code 1 to /fi, so code 1 takes that glyph's width, 500.
  const auto ligature = standard_font_widths(std::nullopt, objects.object(3));
  EXPECT_EQ(ligature->widths.at(1), 500);

  // Symbol has its own table: code 0x2D is 549 there, and its space is 250.
  const auto symbol = standard_font_widths(std::nullopt, objects.object(4));
  EXPECT_EQ(symbol->widths.at(0x2D), 549);
  EXPECT_EQ(symbol->widths.at(0xA0), 750);
  EXPECT_EQ(symbol->space_width, 250);

  // A TrueType font gets no built-in widths.
  EXPECT_FALSE(standard_font_widths(std::nullopt, objects.object(5)));
  // A named encoding does not change the reading of the codes.
  EXPECT_EQ(standard_font_widths(std::nullopt, objects.object(6)), helvetica);
  // Times-Italic gives 0x97 a width of 889, where Helvetica-BoldOblique below gives 1000.
  EXPECT_EQ(standard_font_widths(std::nullopt, objects.object(7))->widths.at(0x97), 889);
}

// Only three of the seven fonts load. A is a standard Type1 named by BaseFont. E is a Type0 whose
// descendant sits inline. G is an MMType1 whose single width of 100 at code 32 becomes the space.
// Left out are the lowercase subtype type1, a top-level CIDFontType2, a Type3 without widths, and
// a font with no Subtype.
TEST(FontWidths, LoadFontMetricsBySubtype) {
  FontObjects objects({
      "<</Type/Font/Subtype/Type1/BaseFont/Helvetica-BoldOblique>>",
      "<</Type/Font/Subtype/type1/BaseFont/Helvetica>>",
      "<</Type/Font/Subtype/CIDFontType2/W[1 [5]]>>",
      "<</Type/Font/Subtype/Type3/BaseFont/Helvetica>>",
      "<</Type/Font/Subtype/Type0/DescendantFonts[<</W[1 [5]]>>]>>",
      "<</Type/Font/BaseFont/Helvetica>>",
      "<</Type/Font/Subtype/MMType1/BaseFont/Times-Bold/FirstChar 32/LastChar 32/Widths[100]>>",
  });
  const FontSet fonts{{"A", objects.object(1)}, {"B", objects.object(2)}, {"C", objects.object(3)},
                      {"D", objects.object(4)}, {"E", objects.object(5)}, {"F", objects.object(6)},
                      {"G", objects.object(7)}};
  const auto metrics = load_font_metrics(fonts);
  ASSERT_EQ(metrics.size(), 3u);
  EXPECT_EQ(metrics.at("A").widths.at('a'), 556);
  EXPECT_EQ(metrics.at("A").widths.at(0x97), 1000);
  EXPECT_TRUE(metrics.at("E").composite);
  EXPECT_EQ(metrics.at("G").space_width, 100);
}

}  // namespace
}  // namespace morvath
