/*
 * Decodes UTF-8 one code point at a time, turning every malformed sequence into U+FFFD, and builds
 * the trimming, blank test, counting and single-code-point test on that decoder. Letters beyond
 * ASCII are judged by the ICU Alphabetic property. The remaining functions pass straight through
 * to the shared UTF-8 helpers.
 */
#include "shared/math/math_text.h"

#include <unicode/uchar.h>

#include "text/utf8.h"

namespace converter::math_text {

// Requires pos < text.size(). Any malformed input advances pos by exactly one byte, so every loop
// over text makes progress and resynchronises at the next byte.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t len = 0;
  char32_t c = 0;
  char32_t min = 0;
  // Lead bytes 0xC0, 0xC1 and those above 0xF4 are rejected here, as are stray continuation bytes,
  // because they never start a valid sequence.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // A sequence cut off by the end of text gives U+FFFD for its lead byte alone.
  if (text.size() - pos < len) {
    ++pos;
    return 0xFFFD;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    // A byte that is not a continuation ends the sequence early; the next call starts decoding at
    // the byte after the lead.
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms (for example E0 80 80 decodes to 0, below the 0x800 minimum), values above
  // U+10FFFF and UTF-16 surrogates all become U+FFFD.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return c;
}

void append_utf8(std::string& out, char32_t c) { converter::append_utf8(out, c); }

std::string valid_utf8(std::string_view text) {
  std::string out;
  append_sanitized_utf8(out, text);
  return out;
}

bool is_white_space(char32_t c) { return is_unicode_whitespace(c); }

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c);
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

std::string_view trim_white_space(std::string_view text) {
  // begin stays at text.size() until a non-white-space code point is found; end is the byte just
  // past the last one. Empty or all-white-space text leaves begin >= end and returns an empty
  // view.
  std::size_t begin = text.size();
  std::size_t end = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    if (!is_white_space(next_code_point(text, pos))) {
      if (begin == text.size()) begin = start;
      end = pos;
    }
  }
  if (begin >= end) return {};
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!is_white_space(next_code_point(text, pos))) return false;
  }
  return true;
}

std::size_t count_code_points(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  std::size_t pos = 0;
  // Counting stops at limit, so callers passing 2 only learn whether there are zero, one or more
  // code points without scanning the rest.
  while (pos < text.size() && count < limit) {
    next_code_point(text, pos);
    ++count;
  }
  return count;
}

bool single_code_point(std::string_view text, char32_t& out) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  const char32_t c = next_code_point(text, pos);
  // True only when the first decoded code point uses up the whole text; a lone malformed byte
  // counts, yielding U+FFFD.
  if (pos != text.size()) return false;
  out = c;
  return true;
}

}  // namespace converter::math_text
