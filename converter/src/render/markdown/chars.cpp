/*
 * Reads UTF-8 one code point at a time, forward or backward, and tests characters through ICU. Any
 * malformed, overlong, surrogate or truncated sequence decodes as U+FFFD of length one, so callers
 * always advance by at least one byte. The trimming and counting helpers step over whole decoded
 * characters.
 */
#include "render/markdown/chars.h"

#include <unicode/uchar.h>

namespace converter::md {

namespace {

constexpr char32_t replacement = 0xFFFD;

inline bool is_cont(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Decoded decode_at(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  const std::size_t left = s.size() - i;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left >= 2 && is_cont(at(1))) return {char32_t((b0 & 0x1F) << 6 | (at(1) & 0x3F)), 2};
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left >= 3 && is_cont(at(1)) && is_cont(at(2))) {
      const char32_t cp = (b0 & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
      // Rejects overlong forms below U+0800 and UTF-16 surrogates.
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) return {cp, 3};
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left >= 4 && is_cont(at(1)) && is_cont(at(2)) && is_cont(at(3))) {
      const char32_t cp = (b0 & 0x07) << 18 | (at(1) & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F);
      // An F4 lead can still exceed U+10FFFF, so the range is checked after decoding.
      if (cp >= 0x10000 && cp <= 0x10FFFF) return {cp, 4};
    }
  }
  // For example, a lone 0x80, or an E2 with only one byte left, lands here.
  return {replacement, 1};
}

Decoded decode_before(std::string_view s, std::size_t i) {
  const auto last = static_cast<unsigned char>(s[i - 1]);
  if (last < 0x80) return {last, 1};
  // Step back over at most three continuation bytes to a lead byte and check
  // that its sequence ends exactly at i.
  std::size_t start = i - 1;
  // Requires i > 0. For "é" (C3 A9) with i just after A9, start steps back to C3, decode_at gives
  // length 2 and start + 2 == i, so it is returned; a stray A9 fails the check.
  for (int k = 0; k < 3 && start > 0 && is_cont(static_cast<unsigned char>(s[start])); ++k) --start;
  const Decoded d = decode_at(s, start);
  if (d.len > 1 && start + d.len == i) return d;
  return {replacement, 1};
}

bool is_white_space_slow(char32_t cp) { return u_isUWhiteSpace(static_cast<UChar32>(cp)) != 0; }

bool is_alphanumeric_slow(char32_t cp) {
  const auto c = static_cast<UChar32>(cp);
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  // General category N covers decimal digits, letter numbers and other numbers.
  return (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}

std::size_t leading_white_space_slow(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const Decoded d = decode_at(s, i);
    if (!is_white_space(d.cp)) break;
    i += d.len;
  }
  return i;
}

std::string_view trim_white_space_end_slow(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0) {
    const Decoded d = decode_before(s, end);
    if (!is_white_space(d.cp)) break;
    end -= d.len;
  }
  return s.substr(0, end);
}

std::string_view trim_white_space_slow(std::string_view s) {
  s.remove_prefix(leading_white_space_slow(s));
  return trim_white_space_end_slow(s);
}

std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  // Each malformed byte counts as one character.
  for (std::size_t i = 0; i < s.size(); i += decode_at(s, i).len) ++n;
  return n;
}

}  // namespace converter::md
