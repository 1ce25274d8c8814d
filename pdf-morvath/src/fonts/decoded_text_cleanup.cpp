#include "fonts/decoded_text_cleanup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/text/char_class.h"
#include "base/text/normalize.h"
#include "base/text/script.h"
#include "base/text/utf8.h"

namespace morvath {
namespace {

// Tab, line feed and carriage return separate words inside one item, so
// they become spaces (a line break inside an item would end its Markdown
// paragraph); the other C0 controls go. DEL and the C1 controls stay: they
// mark text decoded through the wrong table, which the garbled-page tests
// look for.
bool is_c0_control(unsigned char b) { return b < 0x20; }

std::string without_controls(std::string_view text) {
  const auto control = [](char ch) { return is_c0_control(static_cast<unsigned char>(ch)); };
  if (std::none_of(text.begin(), text.end(), control)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    if (ch == '\t' || ch == '\n' || ch == '\r') out += ' ';
    else if (!control(ch)) out += ch;
  }
  return out;
}

bool has_arabic_presentation_form(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Every such character is three bytes beginning EF.
    if (static_cast<unsigned char>(text[pos]) != 0xEF) {
      ++pos;
      continue;
    }
    if (kolvex::is_arabic_presentation_form(kolvex::next_utf8_char(text, pos))) return true;
  }
  return false;
}

// Invisible characters go, ligatures are spelled out, typographic spaces
// become plain ones.
std::string character_pass(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t c = kolvex::next_utf8_char(text, pos);
    switch (c) {
      case 0x200B: case 0x200C: case 0x200D: case 0x00AD: case 0x2060: case 0xFEFF:
        continue;
      case 0xFB00: out += "ff"; continue;
      case 0xFB01: out += "fi"; continue;
      case 0xFB02: out += "fl"; continue;
      case 0xFB03: out += "ffi"; continue;
      case 0xFB04: out += "ffl"; continue;
      case 0xFB05: case 0xFB06: out += "st"; continue;
      default:
        break;
    }
    if (c >= 0x2000 && c <= 0x200A) {
      out += ' ';
      continue;
    }
    out.append(text.substr(start, pos - start));
  }
  return out;
}

bool is_ascii_punctuation(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

// Arabic in visual order to logical order: runs of Latin letters, digits and
// their punctuation keep their own order, everything else is reversed.
std::string reorder_visual_arabic(std::string_view text) {
  std::u32string chars;
  chars.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) chars += kolvex::next_utf8_char(text, pos);

  std::string out;
  out.reserve(text.size());
  if (std::none_of(chars.begin(), chars.end(), [](char32_t c) { return kolvex::is_ascii_alnum(c); })) {
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) kolvex::append_utf8(out, *it);
    return out;
  }

  const std::size_t count = chars.size();
  std::vector<bool> latin(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t c = chars[i];
    if (kolvex::is_ascii_alnum(c)) {
      latin[i] = true;
    } else if (is_ascii_punctuation(c)) {
      const bool after_alnum = i > 0 && kolvex::is_ascii_alnum(chars[i - 1]);
      const bool before_alnum = i + 1 < count && kolvex::is_ascii_alnum(chars[i + 1]);
      latin[i] = after_alnum || before_alnum;
    }
  }
  // Runs from the last to the first; an Other run is written backwards.
  std::size_t end = count;
  while (end > 0) {
    std::size_t begin = end - 1;
    while (begin > 0 && latin[begin - 1] == latin[end - 1]) --begin;
    if (latin[end - 1]) {
      for (std::size_t i = begin; i < end; ++i) kolvex::append_utf8(out, chars[i]);
    } else {
      for (std::size_t i = end; i > begin; --i) kolvex::append_utf8(out, chars[i - 1]);
    }
    end = begin;
  }
  return out;
}

// No byte below 0x20 or above 0x7F. Eight bytes at a time: a byte below
// 0x20 borrows in the subtraction and sets its top bit, and the lowest
// such byte takes no borrow from below.
bool is_plain_ascii(std::string_view text) {
  constexpr std::uint64_t spaces = 0x2020202020202020U;
  constexpr std::uint64_t top_bits = 0x8080808080808080U;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if (((word | (word - spaces)) & top_bits) != 0) return false;
  }
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return b < 0x80 && !is_c0_control(b);
  });
}

// None of the bytes the clean-up acts on: no C0 control, no character
// from EF (ligatures, the byte order mark, Arabic presentation forms), no
// U+2000 to U+200F, U+2060 or U+00AD. Only those well-formed sequences
// decode to what it changes, so text without them comes out as it went in.
bool untouched_by_cleanup(std::string_view text) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0xC2) {
      if (b < 0x20) return false;
      continue;
    }
    if (b == 0xEF) return false;
    const auto next = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (b == 0xC2 && next == 0xAD) return false;
    if (b == 0xE2 && i + 2 < n) {
      const auto third = static_cast<unsigned char>(text[i + 2]);
      if ((next == 0x80 && third >= 0x80 && third <= 0x8F) || (next == 0x81 && third == 0xA0)) return false;
    }
  }
  return true;
}

}  // namespace

std::string clean_decoded_text(std::string&& text) {
  // Only bytes below 0x20 or non-ASCII characters can change.
  if (is_plain_ascii(text) || untouched_by_cleanup(text)) return std::move(text);
  return clean_decoded_text(std::string_view(text));
}

std::string clean_decoded_text(std::string_view text) {
  std::string kept = without_controls(text);
  const bool arabic = has_arabic_presentation_form(kept);
  if (arabic) kept = kolvex::normalize_nfkc(kept);
  std::string cleaned = character_pass(kept);
  if (!arabic) return cleaned;
  return reorder_visual_arabic(cleaned);
}

}  // namespace morvath
