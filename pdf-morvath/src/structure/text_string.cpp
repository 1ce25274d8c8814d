#include "structure/text_string.h"

#include <cstddef>
#include <cstdint>

#include "base/text/utf8.h"

namespace morvath::structure {

std::string decode_pdf_text_string(std::string_view bytes) {
  std::string out;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
    const std::size_t units = bytes.size() / 2 - 1;
    out.reserve(units * 2);
    const auto unit = [&](std::size_t u) -> char32_t { return (char32_t{byte(2 + 2 * u)} << 8) | byte(3 + 2 * u); };
    for (std::size_t u = 0; u < units; ++u) {
      const char32_t c = unit(u);
      if (c >= 0xD800 && c <= 0xDBFF && u + 1 < units) {
        const char32_t low = unit(u + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          kolvex::append_utf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
          ++u;
          continue;
        }
      }
      kolvex::append_utf8(out, (c >= 0xD800 && c <= 0xDFFF) ? char32_t{0xFFFD} : c);
    }
    return out;
  }
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) kolvex::append_utf8(out, byte(i));
  return out;
}

}  // namespace morvath::structure
