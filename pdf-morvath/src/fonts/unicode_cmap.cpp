#include "fonts/unicode_cmap.h"

#include <algorithm>

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

bool is_scalar_value(std::uint32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

int hex_value(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::optional<std::string> range_character(const RangeMapping& r, std::uint16_t code) {
  if (r.first_code > code || code > r.last_code) return std::nullopt;
  const std::uint32_t cp = r.base_code_point + static_cast<std::uint32_t>(code - r.first_code);
  if (!is_scalar_value(cp)) return std::nullopt;
  std::string out;
  kolvex::append_utf8(out, static_cast<char32_t>(cp));
  return out;
}

// One pair of hex characters; "+A" is accepted as the usual number rules allow.
std::optional<std::uint8_t> hex_pair(char a, char b) {
  if (a == '+') {
    const int v = hex_value(b);
    if (v < 0) return std::nullopt;
    return static_cast<std::uint8_t>(v);
  }
  const int hi = hex_value(a);
  const int lo = hex_value(b);
  if (hi < 0 || lo < 0) return std::nullopt;
  return static_cast<std::uint8_t>(hi * 16 + lo);
}

bool is_ascii_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\f' || ch == '\r'; }

bool is_hyphen_like(char32_t c) { return c == U'-' || c == 0xAD || (c >= 0x2010 && c <= 0x2013) || c == 0x2212; }

// Destinations of only white space or only hyphens collapse to one character.
std::string collapse_destination(std::u32string_view chars, std::string text) {
  if (chars.size() < 2) return text;
  bool all_space = true, has_break = false, has_tab = false;
  bool all_hyphen = true, has_soft = false;
  for (char32_t c : chars) {
    all_space = all_space && kolvex::is_white_space(c);
    has_break = has_break || c == U'\t' || c == U'\n' || c == U'\r';
    has_tab = has_tab || c == U'\t';
    all_hyphen = all_hyphen && is_hyphen_like(c);
    has_soft = has_soft || c == 0xAD;
  }
  if (all_space && has_break) return has_tab ? "\t" : " ";
  if (has_soft && all_hyphen) return "-";
  return text;
}

}  // namespace

void sort_cmap_ranges(UnicodeCMap& map) {
  std::sort(map.ranges.begin(), map.ranges.end(),
            [](const RangeMapping& a, const RangeMapping& b) { return a.first_code < b.first_code; });
}

std::optional<std::string> cmap_lookup(const UnicodeCMap& map, std::uint16_t code) {
  if (auto it = map.singles.find(code); it != map.singles.end()) return it->second;
  const auto pos = std::lower_bound(map.ranges.begin(), map.ranges.end(), code,
                                    [](const RangeMapping& r, std::uint16_t c) { return r.first_code < c; });
  if (pos != map.ranges.end())
    if (auto hit = range_character(*pos, code)) return hit;
  if (pos != map.ranges.begin()) return range_character(*(pos - 1), code);
  return std::nullopt;
}

UnicodeCMap merge_unicode_cmaps(UnicodeCMap parent, UnicodeCMap child) {
  for (auto& [code, text] : child.singles) parent.singles.insert_or_assign(code, std::move(text));
  parent.ranges.insert(parent.ranges.end(), child.ranges.begin(), child.ranges.end());
  sort_cmap_ranges(parent);
  parent.code_width = std::max(parent.code_width, child.code_width);
  return parent;
}

std::optional<std::uint16_t> parse_hex_code(std::string_view text) {
  text = kolvex::trim_white_space(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char ch : text) {
    const int v = hex_value(ch);
    if (v < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(v);
    // Leading zeros are free; anything above 16 bits fails before it can overflow.
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::optional<std::string> utf16be_hex_text(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (char ch : text)
    if (!is_ascii_space(ch)) digits.push_back(ch);
  if (digits.empty() || digits.size() % 2 != 0) return std::nullopt;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const auto b = hex_pair(digits[i], digits[i + 1]);
    if (!b) return std::nullopt;
    bytes.push_back(*b);
  }

  std::string out;
  if (bytes.size() == 1) {
    const std::uint8_t b = bytes[0];
    if ((b >= 0x20 && b <= 0x7E) || b >= 0xA0 || b == 0x09 || b == 0x0A) {
      kolvex::append_utf8(out, static_cast<char32_t>(b));
      return out;
    }
    return std::nullopt;
  }
  if (bytes.size() % 2 != 0) return std::nullopt;

  std::u32string chars;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const char32_t unit = static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 3 >= bytes.size()) return std::nullopt;
      const char32_t low = static_cast<char32_t>(bytes[i + 2] << 8 | bytes[i + 3]);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      chars.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      i += 2;
      continue;
    }
    chars.push_back(unit);
  }
  for (char32_t c : chars) kolvex::append_utf8(out, c);
  return collapse_destination(chars, std::move(out));
}

}  // namespace morvath
