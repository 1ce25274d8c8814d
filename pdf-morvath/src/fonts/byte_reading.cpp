#include "fonts/byte_reading.h"

#include <array>

#include "base/text/utf8.h"

namespace morvath {
namespace {

// 0x80-0x9F; zero marks the undefined positions.
constexpr std::array<char16_t, 32> c1_table = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

std::optional<char32_t> windows_1252_c1(std::uint8_t byte) {
  if (byte < 0x80 || byte > 0x9F) return std::nullopt;
  const char16_t ch = c1_table[byte - 0x80];
  if (ch == 0) return std::nullopt;
  return static_cast<char32_t>(ch);
}

std::string latin1_text(kolvex::ByteView bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) kolvex::append_utf8(out, b);
  return out;
}

std::string apply_windows_c1(std::string_view text, bool windows_c1) {
  // U+0080-U+009F are C2 80 to C2 9F in UTF-8.
  const auto has_c1 = [&] {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
          static_cast<unsigned char>(text[i + 1]) >= 0x80)
        return true;
    }
    return false;
  };
  if (!windows_c1 || !has_c1()) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = kolvex::next_utf8_char(text, pos);
    if (cp >= 0x80 && cp <= 0x9F) {
      if (auto mapped = windows_1252_c1(static_cast<std::uint8_t>(cp))) {
        kolvex::append_utf8(out, *mapped);
        continue;
      }
    }
    out.append(text.substr(start, pos - start));
  }
  return out;
}

}  // namespace morvath
