/*
 * Tests bare_cff_first_name, which reads the first entry of a bare CFF program's Name INDEX and
 * gives nullopt when the header or the index breaks a rule. Programs come from bare_cff_names,
 * which takes the names and an offset size, and single bytes are then patched to break one rule at
 * a time. As the patched indices show, byte 0 is the major version, byte 2 the header size, byte 6
 * the offset size, and with one-byte offsets bytes 7 and 8 are the first two offsets.
 */
#include "fonts/cff_font_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sfnt_builder.h"

namespace morvath {
namespace {

using test_support::bare_cff_names;

TEST(BareCffFirstName, NameIndex) {
  const kolvex::Bytes two = bare_cff_names({"ABCDEF+Minion-BoldIt", "Other"});
  kolvex::Bytes cut = two;
  cut.resize(cut.size() - 6);  // the first name loses its last byte
  kolvex::Bytes major2 = two;
  major2[0] = 2;
  kolvex::Bytes offsets_reversed = bare_cff_names({"AB"}, 1);
  std::swap(offsets_reversed[7], offsets_reversed[8]);  // offsets 3, 1
  // The CFF INDEX format starts offsets at 1, so a first offset of 0 cannot be read as a name.
  kolvex::Bytes offset_zero = bare_cff_names({"AB"}, 1);
  offset_zero[7] = 0;
  kolvex::Bytes header_past_end = bare_cff_names({"AB"}, 1);
  header_past_end[2] = 200;
  struct Case {
    const char* name;
    kolvex::Bytes program;
    std::optional<std::string> expected;
  } cases[] = {
      {"the first of two names", two, "ABCDEF+Minion-BoldIt"},
      {"one-byte offsets", bare_cff_names({"Foo"}, 1), "Foo"},
      {"three-byte offsets", bare_cff_names({"Foo"}, 3), "Foo"},
      {"an empty name", bare_cff_names({""}, 2), ""},
      {"a name cut short", cut, std::nullopt},
      {"major version 2", major2, std::nullopt},
      {"no names", bare_cff_names({}), std::nullopt},
      {"offset size 0", [] { auto p = bare_cff_names({"AB"}, 1); p[6] = 0; return p; }(), std::nullopt},
      {"offset size 5", [] { auto p = bare_cff_names({"AB"}, 1); p[6] = 5; return p; }(), std::nullopt},
      {"offsets out of order", offsets_reversed, std::nullopt},
      {"a first offset of 0", offset_zero, std::nullopt},
      {"a header size past the end", header_past_end, std::nullopt},
      {"three bytes", kolvex::Bytes{1, 0, 4}, std::nullopt},
      {"an OpenType container", test_support::make_font_with_cmap({}), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bare_cff_first_name(c.program), c.expected) << c.name;
}

TEST(BareCffFirstName, LargeCountsAndOffsets) {
  // A count of 65535 with four-byte offsets near 2^32 must not wrap.
  kolvex::Bytes p{1, 0, 4, 4, 0xFF, 0xFF, 4, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};
  // The bytes hold a header of 1 0 4 4, a count of 0xFFFF, an offset size of 4 and only two
  // offsets, so the program ends long before the offsets it declares and the bounds arithmetic
  // must not wrap into a pass.
  EXPECT_EQ(bare_cff_first_name(p), std::nullopt);
}

}  // namespace
}  // namespace morvath
