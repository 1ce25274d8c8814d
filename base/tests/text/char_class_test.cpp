// Character classes beyond white space.
#include <gtest/gtest.h>

#include "base/text/char_class.h"

namespace {

TEST(CharClass, NumericIsTheNumberCategories) {
  struct Case {
    char32_t c;
    bool numeric;
    bool alphanumeric;
  } cases[] = {
      {U'7', true, true},      {U'a', false, true},     {U'/', false, false},   {U' ', false, false},
      {U'\u00B2', true, true}, {U'\u00BD', true, true}, {U'\u0663', true, true}, {U'\u216B', true, true},
      {U'\uFF11', true, true}, {U'\u00C4', false, true}, {U'\u00A0', false, false}, {U'\u2212', false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kolvex::is_numeric(c.c), c.numeric) << static_cast<unsigned>(c.c);
    EXPECT_EQ(kolvex::is_alphanumeric(c.c), c.alphanumeric) << static_cast<unsigned>(c.c);
  }
}

}  // namespace
