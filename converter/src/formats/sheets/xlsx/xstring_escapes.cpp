/*
 * Decodes SpreadsheetML "_xHHHH_" escapes. escape_at reads one escape at a given position as a
 * UTF-16 code unit. decode_xstring_escapes walks the text, copying bytes that start no escape one
 * at a time. It joins a high-surrogate escape with a directly following low-surrogate escape into
 * one code point before appending UTF-8.
 */
#include "formats/sheets/xlsx/xstring_escapes.h"

#include <optional>
#include <string_view>

#include "base/text/utf8.h"

namespace converter {
namespace {

constexpr std::size_t escape_length = 7;  // _xHHHH_

std::optional<char16_t> escape_at(std::string_view s, std::size_t at) {
  // The length test runs first, so s[at + 6] is read only when seven bytes remain. Callers keep at
  // no greater than s.size(), so the subtraction cannot wrap.
  if (s.size() - at < escape_length || s[at] != '_' || s[at + 1] != 'x' || s[at + 6] != '_') return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = s[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return static_cast<char16_t>(value);
}

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string decode_xstring_escapes(std::string text) {
  const std::string_view s(text);
  std::size_t at = s.find("_x");
  // Text with no "_x" at all is returned as it came, without building a copy.
  if (at == std::string_view::npos) return text;
  std::string out(s.substr(0, at));
  out.reserve(s.size());
  while (at < s.size()) {
    const auto unit = escape_at(s, at);
    if (!unit) {
      // A byte that starts no complete escape is copied alone. This includes an "_x" followed by
      // non-hex digits. An escape beginning one byte later, as in "__x0041_", is still found.
      out.push_back(s[at]);
      ++at;
      continue;
    }
    at += escape_length;
    if (is_high_surrogate(*unit)) {
      // A high surrogate not followed by a low-surrogate escape leaves at just past the first
      // escape, so the next escape is decoded on its own.
      if (const auto low = escape_at(s, at); low && is_low_surrogate(*low)) {
        at += escape_length;
        // For example, "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        kolvex::append_utf8(out, 0x10000 + ((char32_t{*unit} - 0xD800) << 10) + (char32_t{*low} - 0xDC00));
        continue;
      }
    }
    // A lone surrogate becomes U+FFFD through append_utf8.
    kolvex::append_utf8(out, *unit);
  }
  return out;
}

}  // namespace converter
