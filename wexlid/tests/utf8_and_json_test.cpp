/*
 * Tests the base library's UTF-8 sanitizing and validity check, and the strict JSON reader's
 * refusals and the writer's output.
 */
#include <gtest/gtest.h>

#include "strict_json.h"
#include "base/text/utf8.h"

namespace wexlid {
namespace {

// Each maximal ill-formed subsequence becomes one U+FFFD: the truncated three-byte prefix gives
// one, while the surrogate, overlong and out-of-range cases, whose bytes are no valid prefix, give
// one per byte.
TEST(Utf8Text, SanitizeReplacesEachBrokenSequenceOnce) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE4\xB8", "\xEF\xBF\xBD"},                      // truncated three-byte sequence
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate: not a prefix
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kolvex::sanitize_utf8(c.in), c.out);
    EXPECT_TRUE(kolvex::is_valid_utf8(kolvex::sanitize_utf8(c.in)));
    // Input counts as valid exactly when sanitizing leaves it unchanged.
    EXPECT_EQ(kolvex::is_valid_utf8(c.in), c.in == c.out);
  }
}

// Invalid UTF-8 inside a string and empty text both fail as Syntax, not as a separate kind.
TEST(StrictJson, RefusesRepeatedKeysAtAnyDepth) {
  struct Case {
    const char* text;
    bool ok;
    JsonError::Kind kind;
  } cases[] = {
      {R"({"a":1,"b":2})", true, {}},
      {R"({"a":1,"a":2})", false, JsonError::Kind::DuplicateKey},
      {R"({"x":{"a":1,"a":1}})", false, JsonError::Kind::DuplicateKey},
      {R"([{"a":1},{"a":1}])", true, {}},  // separate objects
      {R"({"a":{"b":1},"b":{"a":1}})", true, {}},
      {R"({"a":1} x)", false, JsonError::Kind::Syntax},
      {"  {\"a\":1}\r\n", true, {}},
      {"\"\xFF\"", false, JsonError::Kind::Syntax},
      {"", false, JsonError::Kind::Syntax},
  };
  for (const auto& c : cases) {
    auto r = parse_json_strict(c.text);
    EXPECT_EQ(r.has_value(), c.ok) << c.text;
    // The kind is checked only for cases expected to fail.
    if (!c.ok && !r) {
      EXPECT_EQ(r.error().kind, c.kind) << c.text;
    }
  }
  // The error names the repeated key.
  auto dup = parse_json_strict(R"({"source":"a","source":"b"})");
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().key, "source");
}

TEST(StrictJson, BoundsNesting) {
  // Exactly max_json_depth levels: the innermost array is at depth 255 and passes.
  const std::string ok = std::string(256, '[') + std::string(256, ']');
  EXPECT_TRUE(parse_json_strict(ok));
  // Refused with TooDeep at the 257th level, not as a syntax or stack failure.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto r = parse_json_strict(deep);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, JsonError::Kind::TooDeep);
}

TEST(StrictJson, WritesBadUtf8AsReplacementAndSortsKeys) {
  Json j = {{"b", "x\xFFy"}, {"a", "\xE4\xB8\xAD\"\\\n"}};
  // Keys come out sorted; the quote, backslash and newline are escaped, the valid multi-byte
  // character is kept as raw bytes, and \xFF becomes U+FFFD.
  EXPECT_EQ(dump_json(j), "{\"a\":\"\xE4\xB8\xAD\\\"\\\\\\n\",\"b\":\"x\xEF\xBF\xBDy\"}");
  // A non-negative indent pretty-prints with that many spaces per level.
  EXPECT_EQ(dump_json(Json{{"k", 1}}, 2), "{\n  \"k\": 1\n}");
}

}  // namespace
}  // namespace wexlid
