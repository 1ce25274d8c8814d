#include "base/text/utf8.h"

#include <cstdint>
#include <cstring>

namespace kolvex {
namespace {

// Length of the well-formed sequence starting at s[i], or 0 when the bytes
// there do not start one. On 0, *bad receives the length of the maximal
// ill-formed subpart (at least 1).
std::size_t sequence_length(const unsigned char* s, std::size_t n, std::size_t i, std::size_t* bad) {
  const unsigned char c = s[i];
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    *bad = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k <= need; ++k) {
    if (i + k >= n) break;
    const unsigned char t = s[i + k];
    if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) break;
  }
  if (k == need + 1) return need + 1;
  *bad = k;
  return 0;
}

inline bool all_ascii8(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return (w & 0x8080808080808080ull) == 0;
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      out += replacement_character;
      return;
    }
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += replacement_character;
  }
}

std::size_t valid_utf8_prefix(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n && all_ascii8(s + i)) {
      i += 8;
      continue;
    }
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t len = sequence_length(s, n, i, &bad);
    if (len == 0) return i;
    i += len;
  }
  return n;
}

std::size_t utf8_sequence_length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  if (s[0] < 0x80) return 1;
  std::size_t bad = 0;
  return sequence_length(s, bytes.size(), 0, &bad);
}

bool is_valid_utf8(std::string_view bytes) { return valid_utf8_prefix(bytes) == bytes.size(); }

void append_sanitized_utf8(std::string& out, std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t good = valid_utf8_prefix(bytes.substr(i));
    out.append(bytes.data() + i, good);
    i += good;
    if (i >= n) break;
    std::size_t bad = 1;
    sequence_length(s, n, i, &bad);
    out += replacement_character;
    i += bad;
  }
}

std::string sanitize_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_sanitized_utf8(out, bytes);
  return out;
}

namespace {
inline bool is_cont(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

Utf8Char decode_utf8(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  const std::size_t left = s.size() - i;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left >= 2 && is_cont(at(1))) return {char32_t((b0 & 0x1F) << 6 | (at(1) & 0x3F)), 2};
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left >= 3 && is_cont(at(1)) && is_cont(at(2))) {
      const char32_t cp = (b0 & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) return {cp, 3};
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left >= 4 && is_cont(at(1)) && is_cont(at(2)) && is_cont(at(3))) {
      const char32_t cp = (b0 & 0x07) << 18 | (at(1) & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F);
      if (cp >= 0x10000 && cp <= 0x10FFFF) return {cp, 4};
    }
  }
  return {0xFFFD, 1};
}

Utf8Char decode_utf8_before(std::string_view s, std::size_t i) {
  const auto last = static_cast<unsigned char>(s[i - 1]);
  if (last < 0x80) return {last, 1};
  // Step back over at most three continuation bytes to a lead byte and check
  // that its sequence ends exactly at i.
  std::size_t start = i - 1;
  for (int k = 0; k < 3 && start > 0 && is_cont(static_cast<unsigned char>(s[start])); ++k) --start;
  const Utf8Char c = decode_utf8(s, start);
  if (c.len > 1 && start + c.len == i) return c;
  return {0xFFFD, 1};
}

std::size_t count_code_points(std::string_view s, std::size_t limit) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < s.size() && n < limit) {
    // ASCII, the common case, eight bytes at a time.
    if (s.size() - i >= 8 && limit - n >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s.data() + i, sizeof word);
      if ((word & 0x8080808080808080U) == 0) {
        i += 8;
        n += 8;
        continue;
      }
    }
    i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : decode_utf8(s, i).len;
    ++n;
  }
  return n;
}

}  // namespace kolvex
