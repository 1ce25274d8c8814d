#include "base/text/normalize.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NormalizeNfkc, CompatibilityDecompositionThenComposition) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain ASCII", "plain ASCII"},
      {"\xEF\xAC\x81", "fi"},                         // U+FB01
      {"\xC2\xBD", "1\xE2\x81\x84" "2"},              // one half: 1 U+2044 2
      {"\xC2\xA0", " "},
      {"e\xCC\x81", "\xC3\xA9"},                      // e + combining acute composes
      {"\xEF\xBA\x8D", "\xD8\xA7"},                   // alef isolated form
      {"\xEF\xBC\xA1", "A"},                          // fullwidth A
      {"\xFF" "a", "\xEF\xBF\xBD" "a"},               // ill-formed byte
  };
  for (const auto& c : cases) EXPECT_EQ(kolvex::normalize_nfkc(c.in), c.out) << c.in;
}

}  // namespace
