#include "text_util.h"

#include <cstdint>

#include "base/text/utf8.h"
#include "utf8_text.h"

namespace app {
namespace {

bool is_white_space(std::uint32_t c) { return converter::is_unicode_whitespace(static_cast<char32_t>(c)); }

std::uint32_t decode(std::string_view s, std::size_t n) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
  switch (n) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

}  // namespace

std::string_view trim_white_space(std::string_view s) {
  // Leading: decode forwards.
  while (!s.empty()) {
    const std::size_t n = wexlid::utf8_sequence_length(s);
    if (n == 0 || !is_white_space(decode(s, n))) break;
    s.remove_prefix(n);
  }
  // Trailing: find the start of the last sequence (at most 4 bytes back).
  while (!s.empty()) {
    std::size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    const std::string_view last = s.substr(start);
    const std::size_t n = wexlid::utf8_sequence_length(last);
    if (n != last.size() || !is_white_space(decode(last, n))) break;
    s.remove_suffix(n);
  }
  return s;
}

std::size_t count_code_points(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string path_text(const std::filesystem::path& p) { return wexlid::sanitize_utf8(p.native()); }

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

}  // namespace app
