#include "fonts/font_program_unicode.h"

#include <gtest/gtest.h>

#include "support/sfnt_builder.h"

namespace morvath {
namespace {

using namespace test_support;

TEST(FontProgramMapsUnicode, QualifyingSubtables) {
  const kolvex::Bytes letters = cmap_format4({{0x41, 0x5A, 3, {}}, {0xFFFF, 0xFFFF, 1, {}}});
  const kolvex::Bytes closing_only = cmap_format4({{0xFFFF, 0xFFFF, 1, {}}});
  const kolvex::Bytes emoji12 = cmap_groups(12, {{0x1F600, 0x1F60F, 100}});
  struct Case {
    const char* name;
    std::vector<CmapRecord> records;
    bool maps;
  } cases[] = {
      {"Macintosh only", {{1, 0, cmap_format0({0, 0, 5})}}, false},
      {"Windows Unicode BMP", {{3, 1, letters}}, true},
      {"Windows symbol", {{3, 0, letters}}, true},
      {"Unicode platform", {{0, 3, letters}}, true},
      {"Windows full repertoire, format 12", {{3, 10, emoji12}}, true},
      {"Windows full repertoire, format 13", {{3, 10, cmap_groups(13, {{0x41, 0x41, 2}})}}, true},
      {"Windows full repertoire, format 4", {{3, 10, letters}}, false},
      {"Windows Shift-JIS", {{3, 2, letters}}, false},
      {"ISO platform", {{2, 1, letters}}, false},
      {"Unicode variation sequences", {{0, 5, cmap_header_only(14)}}, false},
      {"format 8 on the Unicode platform", {{0, 4, cmap_header_only(8)}}, false},
      {"a qualifying subtable that maps nothing", {{3, 1, closing_only}}, false},
      {"a later qualifying subtable", {{1, 0, cmap_format0({0, 1})}, {3, 1, closing_only}, {0, 3, letters}}, true},
      {"no subtables", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(font_program_maps_unicode(make_font_with_cmap(c.records)), c.maps) << c.name;
}

TEST(FontProgramMapsUnicode, ProgramsThatDoNotParse) {
  const kolvex::Bytes letters = cmap_format4({{0x41, 0x5A, 3, {}}, {0xFFFF, 0xFFFF, 1, {}}});
  EXPECT_FALSE(font_program_maps_unicode({}));
  EXPECT_FALSE(font_program_maps_unicode(kolvex::as_bytes("%!PS-AdobeFont-1.0: Bare Type 1")));
  // A bare CFF program (header 1.0, size 4) is no OpenType container.
  EXPECT_FALSE(font_program_maps_unicode(kolvex::Bytes{1, 0, 4, 1, 0, 1, 1, 1, 'A'}));
  EXPECT_FALSE(font_program_maps_unicode(make_sfnt(0x00010000, {{"head", kolvex::Bytes(54, 0)}})));
  // The first font of a collection and OpenType CFF containers are read.
  EXPECT_TRUE(font_program_maps_unicode(make_collection({{{"cmap", make_cmap({{3, 1, letters}})}}, {}})));
  EXPECT_FALSE(font_program_maps_unicode(make_collection({{}, {{"cmap", make_cmap({{3, 1, letters}})}}})));
  EXPECT_TRUE(font_program_maps_unicode(make_sfnt(0x4F54544F, {{"cmap", make_cmap({{3, 1, letters}})}})));
}

}  // namespace
}  // namespace morvath
