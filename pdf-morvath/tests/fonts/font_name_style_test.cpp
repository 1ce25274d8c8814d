#include "fonts/font_name_style.h"

#include <gtest/gtest.h>

namespace morvath {
namespace {

TEST(FontNameStyle, BoldAndItalicByName) {
  struct Case {
    const char* name;
    bool bold;
    bool italic;
  } cases[] = {
      {"Arial-BoldMT", true, false},
      {"ABCDEF+Arial-Black", true, false},
      {"Foo_Bd", true, false},
      {"Foo-Bd", true, false},
      {"FooBd", false, false},
      {"Helvetica-Heavy", true, false},
      {"Myriad-Semibold", true, false},
      {"Helvetica-Medium", true, false},
      {"Helvetica-MediumItalic", false, true},
      {"Helvetica-MediumItal", true, false},     // "medium" without "mediumitalic"
      {"Foo-Medi", true, false},
      {"Times-Italic", false, true},
      {"Arial-ItalicMT", false, true},
      {"Foo-It", false, true},
      {"Foo_It", false, true},
      {"Helvetica-Oblique", false, true},
      {"Garamond-Kursiv", false, true},
      {"Foo-Slanted", false, true},
      {"Foo-Inclined", false, true},
      {"Arial-BoldItalicMT", true, true},
      {"BLACKA+Times", true, false},             // the subset prefix counts
      {"Times-Roman", false, false},
      {"Italy-Regular", false, false},
      {"", false, false},
      {"Foo-\xC3\x8Etalic", false, false},       // \u00CE lowers to \u00EE, not i
      {"FOO-BOLD", true, false},
      {"Foo-\xE2\x84\xAAursiv", false, true},    // the Kelvin sign lowers to k
      {"Times-\xC4\xB0talic", false, false},     // \u0130 lowers to i and a combining dot
  };
  for (const auto& c : cases) {
    EXPECT_EQ(font_name_is_bold(c.name), c.bold) << c.name;
    EXPECT_EQ(font_name_is_italic(c.name), c.italic) << c.name;
  }
}

}  // namespace
}  // namespace morvath
