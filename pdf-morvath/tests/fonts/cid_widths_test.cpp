/*
 * Tests cid_widths_look_unicode, which walks a W array given as element kinds, collects the CIDs
 * it lists, keeping only the low 16 bits of each, and decides from their median whether the CIDs
 * look like code points. The single-entry cases place the line between 64, which gives false, and
 * 65, which gives true, and each case name carries the range and median it tests.
 */
#include "fonts/cid_widths.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvath {
namespace {

using Kind = WArrayElement::Kind;

// Each helper builds one element. arr(n) stands for an inner array of n widths, so a start CID c
// followed by it covers c to c + n - 1.
WArrayElement num(std::int64_t v) { return {Kind::Integer, v}; }
WArrayElement arr(std::int64_t n) { return {Kind::Array, n}; }
WArrayElement other() { return {Kind::Other, 0}; }

// A start, an end and a width cover a range, and a start followed by an array covers one CID per
// width. An Other element skips three elements, and with an even count the upper middle is taken.
// The 16-bit truncation makes 65546 count as 10 and -1 count as 65535.
TEST(CidWidthsLookUnicode, MedianOfListedCids) {
  struct Case {
    const char* name;
    std::vector<WArrayElement> w;
    bool expected;
  } cases[] = {
      {"1 to 100, median 51", {num(1), num(100), num(500)}, false},
      {"40 to 140, median 90", {num(40), num(140), num(500)}, true},
      {"3 to 40", {num(3), num(40), num(500)}, false},
      {"30 to 120, index 45 is 75", {num(30), num(120), num(500)}, true},
      {"both forms, index 51 is 149", {num(0), arr(2), num(100), num(200), num(600)}, true},
      {"one run [5 [500]]", {num(5), arr(1)}, false},
      {"single 65", {num(65), arr(1)}, true},
      {"single 64", {num(64), arr(1)}, false},
      {"lone last integer", {num(70)}, true},
      {"[7 8]: nothing for 7, then 8", {num(7), num(80)}, true},
      {"[70 8]: 8 alone", {num(70), num(8)}, false},
      {"empty", {}, false},
      {"empty inner array", {num(100), arr(0)}, false},
      {"last below first", {num(200), num(100), num(500)}, false},
      {"other kind skips three", {num(200), other(), num(300), num(5)}, false},
      {"non-integers skipped", {other(), arr(3), num(66), arr(1)}, true},
      {"even count takes the upper middle", {num(64), arr(1), num(65), arr(1)}, true},
      {"low 16 bits", {num(65536 + 10), arr(1)}, false},
      {"negative wraps high", {num(-1), arr(1)}, true},
      {"array run wraps at 65536", {num(65535), arr(3)}, false},  // 0, 1, 65535: median 1
      {"huge array covers every CID", {num(0), arr(1 << 20)}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(cid_widths_look_unicode(c.w), c.expected) << c.name;
}

TEST(CidWidthsLookUnicode, ManyWideRunsStayLinear) {
  // Each run covers almost every CID without filling the set.
  std::vector<WArrayElement> w;
  for (int i = 0; i < 300000; ++i) {
    w.push_back(num(0));
    w.push_back(num(65534));
    w.push_back(num(500));
  }
  // The listed CIDs are 0 to 65534, so the median lies far above 65 and the answer is true.
  EXPECT_TRUE(cid_widths_look_unicode(w));
}

}  // namespace
}  // namespace morvath
