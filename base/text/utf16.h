#pragma once
// UTF-16 read leniently: a surrogate pair forms one character, a lone
// surrogate becomes U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace kolvex {

struct Utf16Char {
  char32_t code_point;
  std::size_t units;  // 1, or 2 for a pair
};

// The character starting with `unit`; `next` is the unit after it, or any
// value over 0xFFFF when there is none.
constexpr Utf16Char utf16_char(char32_t unit, char32_t next) {
  if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
    return {0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), 2};
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) return {0xFFFD, 1};
  return {unit, 1};
}

std::string utf16_to_utf8_lossy(std::u16string_view units);

// UTF-8 text of UTF-16BE bytes (as PDF strings carry them) or UTF-16LE
// bytes (as binary office files do); a last odd byte is ignored.
std::string utf16be_to_utf8_lossy(std::string_view bytes);
std::string utf16le_to_utf8_lossy(ByteView bytes);

}  // namespace kolvex
