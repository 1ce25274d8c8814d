#include "fonts/windows_1252.h"

#include <array>

namespace morvath {

std::optional<char32_t> windows_1252_c1(std::uint8_t code) {
  // 0 marks a position the code page leaves undefined.
  static constexpr std::array<char16_t, 32> c1 = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
  };
  if (code < 0x80 || code > 0x9F) return std::nullopt;
  const char16_t ch = c1[code - 0x80];
  if (ch == 0) return std::nullopt;
  return ch;
}

}  // namespace morvath
