#include "base/text/utf16.h"

#include <gtest/gtest.h>

namespace kolvex {
namespace {

// Pairs join, lone halves and a pair in the wrong order become U+FFFD, a
// last odd byte is dropped; the same units in each byte order.
TEST(Utf16, DecodesPairsAndReplacesLoneSurrogates) {
  struct Case {
    std::u16string units;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"A\u00e9\u4e2d", "A\xC3\xA9\xE4\xB8\xAD"},
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {{0xD83D}, "\xEF\xBF\xBD"},
      {{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {{0xD83D, u'x'}, "\xEF\xBF\xBDx"},
      {{0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16_to_utf8_lossy(c.units), c.utf8);
    std::string be, le;
    for (char16_t u : c.units) {
      be += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
      le += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    }
    EXPECT_EQ(utf16be_to_utf8_lossy(be + 'z'), c.utf8);
    EXPECT_EQ(utf16le_to_utf8_lossy(as_bytes(le + 'z')), c.utf8);
  }
}

}  // namespace
}  // namespace kolvex
