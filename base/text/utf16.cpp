#include "base/text/utf16.h"

#include <cstddef>
#include <cstdint>

#include "base/text/utf8.h"

namespace kolvex {

std::string utf16be_to_utf8_lossy(std::string_view bytes) {
  std::string out;
  const std::size_t units = bytes.size() / 2;
  out.reserve(units * 2);
  const auto unit = [&](std::size_t u) -> char32_t {
    return (char32_t{static_cast<std::uint8_t>(bytes[2 * u])} << 8) | static_cast<std::uint8_t>(bytes[2 * u + 1]);
  };
  for (std::size_t u = 0; u < units; ++u) {
    const char32_t c = unit(u);
    if (c >= 0xD800 && c <= 0xDBFF && u + 1 < units) {
      const char32_t low = unit(u + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        ++u;
        continue;
      }
    }
    append_utf8(out, (c >= 0xD800 && c <= 0xDFFF) ? char32_t{0xFFFD} : c);
  }
  return out;
}

}  // namespace kolvex
