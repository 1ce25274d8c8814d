// The candidate maps of a font decoder: one map's reading, one-byte fonts,
// the odd-length shortcut, the tertiary rule and the page's primary-or-
// secondary choice.
#include "fonts/fallback_decoding.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace morvath {
namespace {

using Text = std::optional<std::string>;

kolvex::Bytes bytes(std::initializer_list<int> values) {
  kolvex::Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Each character of text as one big-endian two-byte code.
kolvex::Bytes two_byte(std::string_view text) {
  kolvex::Bytes out;
  for (char ch : text) {
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(ch));
  }
  return out;
}

UnicodeCMap one_byte_map(std::initializer_list<std::pair<const std::uint16_t, std::string>> singles) {
  UnicodeCMap map;
  map.code_width = 1;
  map.singles = singles;
  return map;
}

UnicodeCMap two_byte_map(std::initializer_list<std::pair<const std::uint16_t, std::string>> singles) {
  UnicodeCMap map;
  map.code_width = 2;
  map.singles = singles;
  return map;
}

// Runs of one code, each (code, length).
kolvex::Bytes long_string(std::initializer_list<std::pair<int, std::size_t>> runs) {
  kolvex::Bytes out;
  for (const auto& [code, length] : runs) out.insert(out.end(), length, static_cast<std::uint8_t>(code));
  return out;
}

// Codes 0x0000-0x00FF read as the characters of equal value.
UnicodeCMap identity_map() {
  UnicodeCMap map;
  map.code_width = 2;
  map.ranges = {{0x00, 0xFF, 0x00}};
  return map;
}

struct Fixture {
  SimpleEncodings encodings;
  DecoderKeys keys;
  DecisionCache cache;

  Text decode(const FontDecoder& d, const kolvex::Bytes& b, std::string_view font = "F1", bool c1 = true) {
    return decode_with_fallbacks(d, b, font, c1, encodings, keys, cache);
  }
};

TEST(DecodeWithMap, MoreThanHalfFailedGivesEmptyText) {
  const UnicodeCMap two = two_byte_map({{0x0001, "a"}, {0x0002, "b"}, {0x0003, "\xEF\xBF\xBD"}});
  const UnicodeCMap one = one_byte_map({{0x41, "x"}, {0x42, "y"}});
  struct Case {
    const char* name;
    const UnicodeCMap& map;
    kolvex::Bytes in;
    std::string out;
  } cases[] = {
      {"4 codes, 2 fail", two, bytes({0, 1, 0, 9, 0, 2, 0, 9}), "ab"},
      {"4 codes, 3 fail", two, bytes({0, 1, 0, 9, 0, 9, 0, 9}), ""},
      {"a mapping holding U+FFFD fails", two, bytes({0, 3, 0, 3, 0, 1}), ""},
      {"last odd byte ignored, not counted", two, bytes({0, 1, 0}), "a"},
      {"a single odd byte is no code", two, bytes({0x41}), ""},
      {"empty", two, {}, ""},
      {"one-byte failures keep Latin-1 from 0x20", one, bytes({0x41, 0x43, 0xE9, 0x42}), "xC\xC3\xA9y"},
      {"one-byte control failure dropped", one, bytes({0x41, 0x05}), "x"},
      {"one-byte 3 of 4 fail", one, bytes({0x41, 0x43, 0x44, 0x45}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_with_map(c.map, c.in), c.out) << c.name;
}

TEST(DecodeWithMap, CodeWidthZeroReadsTwoByteCodes) {
  UnicodeCMap map = two_byte_map({{0x4142, "Z"}});
  map.code_width = 0;
  EXPECT_EQ(decode_with_map(map, bytes({0x41, 0x42})), "Z");
}

TEST(DecodeWithMap, PassThroughStandsForUnmappedCodes) {
  UnicodeCMap map = two_byte_map({{0x0100, "m"}});
  map.pass_through = true;
  struct Case {
    kolvex::Bytes in;
    std::string out;
  } cases[] = {
      {bytes({0x00, 0x41, 0x01, 0x00}), "Am"},
      {bytes({0x00, 0x0A, 0x00, 0x09}), "\n\t"},
      {bytes({0x00, 0x0D, 0x00, 0x41}), "A"},            // CR fails, one of two
      {bytes({0x00, 0x0D, 0x00, 0x85, 0x00, 0x41}), ""},  // two of three fail
      {bytes({0x00, 0x7F, 0x00, 0x9F, 0x00, 0xA0}), ""},
      {bytes({0xD8, 0x00, 0xDF, 0xFF, 0x00, 0x41}), ""},  // surrogates never pass
      {bytes({0x20, 0xAC}), "\xE2\x82\xAC"},
      {bytes({0xFF, 0xFF}), "\xEF\xBF\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_with_map(map, c.in), c.out);
  map.pass_through = false;
  EXPECT_EQ(decode_with_map(map, bytes({0x00, 0x41, 0x01, 0x00})), "m");
  EXPECT_EQ(decode_with_map(map, bytes({0x00, 0x41, 0x00, 0x41, 0x01, 0x00})), "");
}

TEST(DecodeSingleByteCode, SourcesInOrder) {
  FontDecoder d{one_byte_map({{0x41, "p"}, {0x44, "\xEF\xBF\xBD"}}), one_byte_map({{0x42, "s"}}),
                one_byte_map({{0x41, "t"}, {0x43, "t"}, {0x44, "T"}})};
  CodeTable table;
  table.set(0x43, U'c');
  table.set(0x45, U'e');
  table.set(0x01, U'\u00B6');
  struct Case {
    std::uint8_t code;
    const CodeTable* table;
    bool c1;
    Text out;
  } cases[] = {
      {0x41, &table, true, "p"},                // primary first
      {0x43, &table, true, "t"},                // tertiary before the table
      {0x44, &table, true, "T"},                // primary's U+FFFD is no mapping
      {0x42, &table, true, "B"},                // the secondary is not consulted
      {0x45, &table, true, "e"},                // the code table
      {0x45, nullptr, true, "E"},
      {0x01, &table, true, "\xC2\xB6"},         // the table may map a control code
      {0x01, nullptr, true, std::nullopt},      // a control byte gives nothing
      {0x1F, nullptr, true, std::nullopt},
      {0x20, nullptr, true, " "},
      {0x93, nullptr, true, "\xE2\x80\x9C"},    // Windows-1252
      {0x93, nullptr, false, "\xC2\x93"},       // Latin-1
      {0x81, nullptr, true, "\xC2\x81"},        // undefined in Windows-1252
      {0xE9, nullptr, true, "\xC3\xA9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode_single_byte_code(d, c.table, c.c1, c.code), c.out) << std::hex << int{c.code};
}

TEST(DecodeWithFallbacks, OneBytePrimaryReadsEachByte) {
  Fixture f;
  const FontDecoder mapped{one_byte_map({{0x41, "x"}}), std::nullopt, std::nullopt};
  const FontDecoder empty{one_byte_map({}), std::nullopt, std::nullopt};
  EXPECT_EQ(f.decode(mapped, bytes({0x01, 0x41})), "x");
  EXPECT_EQ(f.decode(empty, bytes({0x01, 0x41})), "A");
  EXPECT_EQ(f.decode(empty, {}), std::nullopt);
  EXPECT_EQ(f.decode(empty, bytes({0x01, 0x02})), std::nullopt);
  EXPECT_EQ(f.decode(empty, bytes({0x96}), "F1", true), "\xE2\x80\x93");
  EXPECT_EQ(f.decode(empty, bytes({0x96}), "F1", false), "\xC2\x96");
  // The code table of the font's own resource name.
  CodeTable table;
  table.set(0x41, U'\u03B1');
  f.encodings.emplace("F2", table);
  EXPECT_EQ(f.decode(empty, bytes({0x41, 0x42}), "F2"), "\xCE\xB1" "B");
  EXPECT_EQ(f.decode(empty, bytes({0x41, 0x42}), "F1"), "AB");
  EXPECT_TRUE(f.cache.empty());
}

// A one-byte font's string reads as its codes do one by one, whatever
// source each code's text comes from: singles, ranges (hidden by a single
// of the same code, even one holding U+FFFD), an empty single, the
// tertiary map, the code table, Windows-1252 or Latin-1; long strings,
// with runs of one code, too.
TEST(DecodeWithFallbacks, OneByteStringsReadAsTheirCodes) {
  UnicodeCMap primary = one_byte_map({{0x41, "p"}, {0x44, "\xEF\xBF\xBD"}, {0x50, "\xEF\xBF\xBD"}, {0x51, ""},
                                      {0x52, "ffi"}});
  primary.ranges = {{0x4F, 0x55, 0x6F}, {0x60, 0x62, 0xFFFD}};
  UnicodeCMap tertiary = one_byte_map({{0x41, "t"}, {0x43, "t"}, {0x44, "T"}, {0x50, "U"}});
  tertiary.ranges = {{0x61, 0x61, 0x3B1}};
  const FontDecoder d{primary, std::nullopt, tertiary};
  CodeTable table;
  table.set(0x43, U'c');
  table.set(0x45, U'e');
  table.set(0x01, U'\u00B6');
  const kolvex::Bytes strings[] = {
      bytes({0x41, 0x43, 0x44, 0x45}), bytes({0x4F, 0x50, 0x51, 0x52, 0x53}), bytes({0x60, 0x61, 0x62}),
      bytes({0x01, 0x02, 0x93, 0x81, 0xE9}), bytes({0x51}), bytes({0x02, 0x03}), bytes({0x44, 0x50, 0x60}),
      long_string({{0x41, 1000}, {0x52, 1}, {0x41, 3}, {0x51, 500}, {0x93, 2}, {0x01, 257}, {0x44, 1}, {0x61, 1}}),
      long_string({{0x02, 300}}), long_string({{0x51, 299}, {0x02, 1}}), long_string({{0x53, 1}, {0x52, 255}}),
  };
  for (const bool c1 : {true, false}) {
    for (const CodeTable* t : {static_cast<const CodeTable*>(&table), static_cast<const CodeTable*>(nullptr)}) {
      Fixture f;
      if (t != nullptr) f.encodings.emplace("F1", *t);
      for (const kolvex::Bytes& b : strings) {
        std::string joined;
        for (const std::uint8_t code : b)
          if (const auto piece = decode_single_byte_code(d, t, c1, code)) joined += *piece;
        const Text expected = joined.empty() ? Text() : Text(joined);
        EXPECT_EQ(f.decode(d, b, "F1", c1), expected) << b.size() << " bytes, c1 " << c1;
      }
    }
  }
  // A spot check of the sources.
  Fixture f;
  EXPECT_EQ(f.decode(d, bytes({0x4F, 0x50, 0x51, 0x52, 0x53})), "oUffis");
}

TEST(DecodeWithFallbacks, OddStringTriesOneByteCodesFirst) {
  Fixture f;
  UnicodeCMap primary = two_byte_map({{0x0042, "b"}, {0x4142, "AB"}, {0x0043, "\xEF\xBF\xBD"}});
  const FontDecoder d{primary, std::nullopt, std::nullopt};
  // The middle byte 42 maps as a one-byte code: no two-byte reading.
  EXPECT_EQ(f.decode(d, bytes({0x41, 0x42, 0x43})), "b");
  // No byte maps cleanly as a code: two-byte codes, the last byte ignored.
  EXPECT_EQ(f.decode(d, bytes({0x41, 0x42, 0x44})), "b");
  const FontDecoder no_singles{two_byte_map({{0x4142, "AB"}}), std::nullopt, std::nullopt};
  EXPECT_EQ(f.decode(no_singles, bytes({0x41, 0x42, 0x43})), "AB");
  EXPECT_EQ(f.decode(no_singles, bytes({0x41})), std::nullopt);
}

TEST(DecodeWithFallbacks, WithoutSecondaryTheTertiaryRule) {
  // The tertiary map reads every code as the letter z.
  UnicodeCMap z = two_byte_map({});
  for (std::uint16_t c = 0; c < 0x100; ++c) z.singles[c] = "z";
  Fixture f;
  struct Case {
    const char* name;
    UnicodeCMap primary;
    std::optional<UnicodeCMap> tertiary;
    std::string text;  // as two-byte codes
    Text out;
  } cases[] = {
      {"no tertiary", identity_map(), std::nullopt, "abc", "abc"},
      {"primary scores higher", identity_map(), z, "the cat", "the cat"},
      {"one character for one code is not short", identity_map(), z, "a", "a"},
      // 3 characters for 5 codes (2 x 3 >= 5); zzzzz scores 5, not above 3 + 3.
      {"partial primary, 5 codes", two_byte_map({{'a', "a"}, {'b', "b"}, {'c', "c"}}), z, "abcxy", "abc"},
      // 3 characters for 6 codes is exactly half; zzzzzz scores 6, not above 6.
      {"partial primary, 6 codes", two_byte_map({{'a', "a"}, {'b', "b"}, {'c', "c"}}), z, "abcxyz", "abc"},
      // 3 characters for a 20-byte string (2 x 3 < 10): the tertiary reading
      // wins although it scores far lower.
      {"short primary", two_byte_map({{'t', "the"}, {'.', ""}}), two_byte_map({{'t', "\x01"}, {'.', "\x01"}}),
       "t.........", std::string(10, '\x01')},
      {"empty primary gives no text", two_byte_map({}), z, "abc", std::nullopt},
      // Scores decide by more than 3 points: 13 against 9, then 12 against 9.
      {"tertiary 4 points better", identity_map(), two_byte_map({{'q', " "}, {'0', "0"}, {'x', "x"}}),
       "0q0q0q0q0", "0 0 0 0 0"},
      {"tertiary 3 points better", identity_map(), two_byte_map({{'q', " "}, {'0', "0"}, {'x', "x"}}),
       "0q0q0q0x0", "0q0q0q0x0"},
  };
  for (const auto& c : cases) {
    const FontDecoder d{c.primary, std::nullopt, c.tertiary};
    EXPECT_EQ(f.decode(d, two_byte(c.text)), c.out) << c.name;
  }
  EXPECT_TRUE(f.cache.empty());
}

TEST(DecodeWithFallbacks, WithoutSecondaryAnEmptyTertiaryMayWinOnScore) {
  // A primary reading of controls scores far below the 0 of empty text; the
  // pick is then the empty text itself, not no text.
  UnicodeCMap controls = two_byte_map({{'a', "\x01\x01"}});
  const FontDecoder d{controls, std::nullopt, two_byte_map({})};
  Fixture f;
  EXPECT_EQ(f.decode(d, two_byte("a")), std::string());
}

// Two maps that differ in one code: the secondary reads q as a space, so
// each isolated q makes the secondary's score one point higher.
FontDecoder primary_and_secondary() {
  UnicodeCMap secondary = identity_map();
  secondary.singles[u'q'] = " ";
  return FontDecoder{identity_map(), secondary, std::nullopt};
}

// A string of 50 two-byte codes (100 bytes) with q isolated among zeros.
kolvex::Bytes string_with_qs(int qs) {
  std::string text(50, '0');
  for (int i = 0; i < qs; ++i) text[1 + 2 * static_cast<std::size_t>(i)] = 'q';
  return two_byte(text);
}

std::string secondary_reading(const kolvex::Bytes& b) {
  std::string out;
  for (std::size_t i = 1; i < b.size(); i += 2) out += b[i] == 'q' ? ' ' : static_cast<char>(b[i]);
  return out;
}

std::string primary_reading(const kolvex::Bytes& b) {
  std::string out;
  for (std::size_t i = 1; i < b.size(); i += 2) out += static_cast<char>(b[i]);
  return out;
}

TEST(DecodeWithFallbacks, ChoiceFixedAfter240Bytes) {
  const FontDecoder d = primary_and_secondary();
  struct Step {
    int qs;
    bool secondary_wins;
    FallbackChoice choice_after;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"accumulated lead of 8 picks the secondary",
       {{4, true, FallbackChoice::Undecided},    // +4 for this string alone
        {3, false, FallbackChoice::Undecided},   // +3 is not enough
        {1, true, FallbackChoice::Secondary},    // 300 bytes: 4+3+1 > 5
        {1, true, FallbackChoice::Secondary},    // no scoring any more
        {0, true, FallbackChoice::Secondary}}},
      {"accumulated lead of exactly 5 keeps the primary",
       {{4, true, FallbackChoice::Undecided},
        {1, false, FallbackChoice::Undecided},
        {0, false, FallbackChoice::Primary},
        {9, false, FallbackChoice::Primary}}},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.keys.emplace("F1", 17);
    for (const Step& s : c.steps) {
      const kolvex::Bytes b = string_with_qs(s.qs);
      EXPECT_EQ(f.decode(d, b), s.secondary_wins ? secondary_reading(b) : primary_reading(b)) << c.name;
      ASSERT_EQ(f.cache.size(), 1u);
      const FallbackDecision& r = f.cache.at(17);
      EXPECT_EQ(r.choice, s.choice_after) << c.name;
    }
    // Decided strings whose candidate is non-empty leave the record alone.
    EXPECT_EQ(f.cache.at(17).bytes_seen, 300u) << c.name;
  }
}

TEST(DecodeWithFallbacks, UndecidedPerStringPick) {
  UnicodeCMap only_a = two_byte_map({{'a', "a"}});
  UnicodeCMap only_b = two_byte_map({{'b', "b"}});
  const FontDecoder d{only_a, only_b, std::nullopt};
  Fixture f;
  EXPECT_EQ(f.decode(d, two_byte("a")), "a");       // secondary empty
  EXPECT_EQ(f.decode(d, two_byte("b")), "b");       // primary empty
  EXPECT_EQ(f.decode(d, two_byte("c")), std::nullopt);
  const FallbackDecision& r = f.cache.at(0);
  EXPECT_EQ(r.bytes_seen, 6u);
  EXPECT_EQ(r.primary_text, "a");
  EXPECT_EQ(r.secondary_text, "b");
  EXPECT_EQ(r.choice, FallbackChoice::Undecided);
}

TEST(DecodeWithFallbacks, DecidedButEmptyCandidateStillAccumulates) {
  UnicodeCMap only_a = two_byte_map({{'a', "a"}});
  UnicodeCMap only_b = two_byte_map({{'b', "b"}});
  Fixture f;
  f.cache[0].choice = FallbackChoice::Primary;
  f.cache[0].bytes_seen = std::numeric_limits<std::uint64_t>::max() - 1;
  const FontDecoder d{only_a, only_b, std::nullopt};
  EXPECT_EQ(f.decode(d, two_byte("a")), "a");
  EXPECT_EQ(f.cache[0].bytes_seen, std::numeric_limits<std::uint64_t>::max() - 1);
  // The primary reads nothing: the choice stands, so no text...
  EXPECT_EQ(f.decode(d, two_byte("b")), std::nullopt);
  EXPECT_EQ(f.cache[0].bytes_seen, std::numeric_limits<std::uint64_t>::max());  // saturated
  EXPECT_EQ(f.cache[0].choice, FallbackChoice::Primary);
  // ...unless a tertiary map reads it.
  const FontDecoder with_tertiary{only_a, only_b, two_byte_map({{'b', "B"}})};
  EXPECT_EQ(f.decode(with_tertiary, two_byte("b")), "B");

  f.cache[0].choice = FallbackChoice::Secondary;
  EXPECT_EQ(f.decode(d, two_byte("b")), "b");
  EXPECT_EQ(f.decode(d, two_byte("a")), std::nullopt);
}

TEST(DecodeWithFallbacks, DecidedChoiceIgnoresTheTertiary) {
  UnicodeCMap only_a = two_byte_map({{'a', "a"}});
  const FontDecoder d{only_a, only_a, two_byte_map({{'a', "the"}})};
  Fixture f;
  f.cache[0].choice = FallbackChoice::Primary;
  EXPECT_EQ(f.decode(d, two_byte("aaaaaaaaaa")), "aaaaaaaaaa");
  // Undecided, the tertiary rule applies to the pick.
  f.cache.clear();
  EXPECT_EQ(f.decode(d, two_byte("a")), "a");  // "the" scores 13, not above 11 + 3
  // One long word without function word: 30 - 15 = 15 against 10.
  EXPECT_EQ(f.decode(d, two_byte("aaaaaaaaaa")), "thethethethethethethethethethe");
}

TEST(DecodeWithFallbacks, FontsWithoutKeyShareRecordZero) {
  const FontDecoder d = primary_and_secondary();
  Fixture f;
  f.keys.emplace("K", 5);
  (void)f.decode(d, string_with_qs(0), "A");
  (void)f.decode(d, string_with_qs(0), "B");
  (void)f.decode(d, string_with_qs(0), "K");
  ASSERT_EQ(f.cache.size(), 2u);
  EXPECT_EQ(f.cache.at(0).bytes_seen, 200u);
  EXPECT_EQ(f.cache.at(5).bytes_seen, 100u);
  // A third string of either unnamed font fixes the shared record.
  EXPECT_EQ(f.cache.at(0).choice, FallbackChoice::Undecided);
  (void)f.decode(d, string_with_qs(0), "B");
  EXPECT_EQ(f.cache.at(0).choice, FallbackChoice::Primary);
  EXPECT_EQ(f.cache.at(5).choice, FallbackChoice::Undecided);
}

TEST(DecodeWithFallbacks, OneLargeStringDecidesAtOnce) {
  const FontDecoder d = primary_and_secondary();
  Fixture f;
  const kolvex::Bytes b = two_byte(std::string(60, '0') + "q0q0q0");  // 132 bytes
  EXPECT_EQ(f.decode(d, b), primary_reading(b));
  kolvex::Bytes big = b;
  big.insert(big.end(), b.begin(), b.end());  // 264 bytes, +6 alone, +9 in all
  EXPECT_EQ(f.decode(d, big), secondary_reading(big));
  EXPECT_EQ(f.cache.at(0).choice, FallbackChoice::Secondary);
  EXPECT_EQ(f.cache.at(0).bytes_seen, 396u);
  // The accumulated texts are not kept once they have served.
  EXPECT_TRUE(f.cache.at(0).primary_text.empty());
  EXPECT_TRUE(f.cache.at(0).secondary_text.empty());
}

}  // namespace
}  // namespace morvath
