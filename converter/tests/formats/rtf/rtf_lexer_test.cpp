#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/rtf/lexer.h"
#include "rtf_test_util.h"

namespace {

using namespace converter;
using rtf_test::bytes_of;
using namespace std::string_literals;

// One line per token: {, }, \name[param], \sym, 'hh, t:c, bin:begin-end.
std::string tokens(std::string_view input) {
  RtfLexer lx{bytes_of(input)};
  std::string out;
  while (auto t = rtf_next_token(lx)) {
    if (!out.empty()) out += ' ';
    char buf[8];
    switch (t->kind) {
      case RtfToken::Kind::GroupOpen: out += '{'; break;
      case RtfToken::Kind::GroupClose: out += '}'; break;
      case RtfToken::Kind::ControlWord:
        out += '\\' + std::string(t->name);
        if (t->param) out += '[' + std::to_string(*t->param) + ']';
        break;
      case RtfToken::Kind::ControlSymbol: out += "\\sym" + std::string(1, static_cast<char>(t->byte)); break;
      case RtfToken::Kind::HexByte:
        std::snprintf(buf, sizeof buf, "'%02x", t->byte);
        out += buf;
        break;
      case RtfToken::Kind::Text: out += "t:" + std::string(1, static_cast<char>(t->byte)); break;
      case RtfToken::Kind::Binary:
        out += "bin:" + std::to_string(t->offset) + "-" + std::to_string(t->offset + t->length);
        break;
    }
  }
  // The end stays the end.
  EXPECT_FALSE(rtf_next_token(lx).has_value());
  return out;
}

TEST(RtfLexer, Tokens) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"\\b0 x", "\\b[0] t:x"},
      {"\\b0  x", "\\b[0] t:  t:x"},
      {"\\fs-x", "\\fs t:- t:x"},
      {"\\li-5x", "\\li[-5] t:x"},
      {"\\li99999999999", "\\li[2147483647]"},
      {"\\li-99999999999", "\\li[-2147483648]"},
      {"\\li1234567890123456789012345x", "\\li t:x"},
      {"\\'4a", "'4a"},
      {"\\'zz", "t:' t:z t:z"},
      {"a\\'4", "t:a"},
      {"\\bin5 {}\\}x", "bin:6-11"},
      {"\\bin5 {}\\}xy", "bin:6-11 t:y"},
      {"\\bin-3 x", "bin:7-7 t:x"},
      {"\\bin x", "bin:5-5 t:x"},
      {"\\bin1000 0123456789", "bin:9-19"},
      {"a\\\r\nb", "t:a \\par t:b"},
      {"a\r\n\0b"s, "t:a t:b"},
      {"\t", "t:\t"},
      {"\\{\\*\\~\\-", "\\sym{ \\sym* \\sym~ \\sym-"},
      {"{\\Upper2}", "{ \\Upper[2] }"},
      {"x\\", "t:x"},
      {"\xe4", "t:\xe4"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.input), c.expected) << c.input;
}

TEST(RtfLexer, CollectDestinations) {
  struct Case {
    std::string input;
    std::vector<std::string> ranges;
  };
  const std::vector<Case> cases = {
      {"{\\rtf1{\\*\\fonttbl{\\f0 Arial;}}}", {"{\\f0 Arial;}"}},
      {"{\\rtf1{\\fonttbl\\f0 x;}}", {"\\f0 x;"}},
      {"{\\rtf1{\\fonttbl \\f0 x;\r\n}}", {"\\f0 x;"}},
      {"{\\rtf1{\\b\\fonttbl\\f0 x;}}", {}},
      {"{\\rtf1{\\fonttbl{\\fonttbl a}b}{\\fonttbl c}}", {"{\\fonttbl a}b", "c"}},
      {"{\\rtf1{\\fonttbl open", {}},
      {"{\\rtf1{\\fonttbla x}}", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const RtfRange& r : rtf_collect_destinations(bytes_of(c.input), "fonttbl"))
      got.push_back(c.input.substr(r.begin, r.end - r.begin));
    EXPECT_EQ(got, c.ranges) << c.input;
  }
}

// The single pass over several names finds what one pass per name finds,
// with groups of different names nested in one another, and the first code
// page with a number wherever it stands.
TEST(RtfLexer, ScanDestinationsAtOnce) {
  static constexpr std::string_view names[] = {"fonttbl", "stylesheet", "listtable"};
  struct Case {
    std::string input;
    std::vector<std::vector<std::string>> ranges;  // per name
    std::optional<std::int32_t> ansicpg;
  };
  const std::vector<Case> cases = {
      {"{\\rtf1\\ansicpg1251{\\fonttbl{\\f0 A;}}{\\stylesheet{\\s0 N;}}}",
       {{"{\\f0 A;}"}, {"{\\s0 N;}"}, {}}, 1251},
      {"{\\rtf1{\\fonttbl a{\\*\\listtable b}c}{\\listtable d}}", {{"a{\\*\\listtable b}c"}, {}, {"b", "d"}}, {}},
      {"{\\rtf1{\\stylesheet{\\fonttbl x}{\\stylesheet y}}\\ansicpg\\ansicpg936}",
       {{"x"}, {"{\\fonttbl x}{\\stylesheet y}"}, {}}, 936},
      {"{\\rtf1{\\fonttbl{\\listtable closed} open", {{}, {}, {"closed"}}, {}},
  };
  for (const Case& c : cases) {
    const RtfDestinationScan scan = rtf_scan_destinations(bytes_of(c.input), names);
    ASSERT_EQ(scan.ranges.size(), std::size(names));
    for (std::size_t k = 0; k < std::size(names); ++k) {
      std::vector<std::string> got, alone;
      for (const RtfRange& r : scan.ranges[k]) got.push_back(c.input.substr(r.begin, r.end - r.begin));
      for (const RtfRange& r : rtf_collect_destinations(bytes_of(c.input), names[k]))
        alone.push_back(c.input.substr(r.begin, r.end - r.begin));
      EXPECT_EQ(got, c.ranges[k]) << c.input << " " << names[k];
      EXPECT_EQ(got, alone) << c.input << " " << names[k];
    }
    EXPECT_EQ(scan.ansicpg, c.ansicpg) << c.input;
  }
}

}  // namespace
