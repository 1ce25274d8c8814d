#include "content/content_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace morvath::content {
namespace {

// The advance summed code by code, as the interpreter defines it.
float advance_by_code(const std::string& bytes, const FontMetrics& metrics, float size, float tc, float tw) {
  std::uint64_t widths = 0;
  std::uint64_t codes = 0;
  std::uint64_t spaces = 0;
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    const auto found = metrics.widths.find(code);
    widths += found == metrics.widths.end() ? metrics.default_width : found->second;
    ++codes;
    if (code == 32) ++spaces;
  }
  return size * (static_cast<float>(widths) * metrics.scale) + tc * static_cast<float>(codes) +
         tw * static_cast<float>(spaces);
}

// Strings of every length, short and long, with and without spaces, codes
// missing from the widths and every byte value: one total.
TEST(ContentGeometry, StringAdvanceOfSimpleFonts) {
  FontMetrics metrics;
  for (std::uint16_t code = 32; code < 200; ++code) metrics.widths[code] = static_cast<std::uint16_t>(code * 3 + 1);
  metrics.default_width = 250;
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"one space", " "},
      {"a word", "Hello"},
      {"words and spaces", std::string(511, 'a') + " "},
      {"just long", std::string(512, 'b') + "  c"},
      {"long with spaces", [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += i % 7 == 0 ? ' ' : static_cast<char>('a' + i % 26);
         return s;
       }()},
      {"every byte value, many times", [&] {
         std::string s;
         for (int i = 0; i < 40; ++i) s += every;
         return s;
       }()},
      {"only unlisted codes", std::string(3000, '\x05')},
      {"runs of one byte broken off the eight-byte grid",
       std::string(1000, 'a') + "b" + std::string(1001, 'a') + "ab" + std::string(13, ' ') + "a"},
      {"leading and trailing zero bytes", std::string(600, '\0') + "x" + std::string(9, '\0')},
      {"runs of spaces", std::string(777, ' ') + "ab" + std::string(64, ' ') + "c" + std::string(7, ' ')},
      {"a run ending one short of a word", std::string(519, 'q') + "r"},
  };
  // A width listed past the byte codes, and a scale of its own: the byte
  // widths leave the first out and answer the same.
  FontMetrics scaled = metrics;
  scaled.widths[300] = 7;
  scaled.widths[0] = 11;
  scaled.scale = 0.0123F;
  for (const FontMetrics* m : {&metrics, &scaled}) {
    const ByteWidths widths = byte_widths(*m);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (const float tc : {0.0F, 0.5F}) {
        for (const float tw : {0.0F, 2.0F}) {
          const float want = advance_by_code(c.bytes, *m, 12, tc, tw);
          EXPECT_EQ(string_advance_width(c.bytes, *m, 12, tc, tw), want);
          EXPECT_EQ(string_advance_width(c.bytes, *m, &widths, 12, tc, tw), want);
          EXPECT_EQ(string_advance_width(c.bytes, *m, nullptr, 12, tc, tw), want);
        }
      }
    }
  }
  // Two-byte codes are never read through byte widths.
  FontMetrics composite = metrics;
  composite.composite = true;
  composite.widths[0x4142] = 999;
  const ByteWidths widths = byte_widths(composite);
  for (const std::string& bytes : {std::string("AB"), std::string("ABAB "), std::string(2000, 'A')})
    EXPECT_EQ(string_advance_width(bytes, composite, &widths, 12, 0.5F, 2), string_advance_width(bytes, composite, 12, 0.5F, 2));
}

}  // namespace
}  // namespace morvath::content
