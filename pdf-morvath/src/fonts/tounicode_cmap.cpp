#include "fonts/tounicode_cmap.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "fonts/cmap_text.h"
#include "fonts/predefined_cmap.h"

namespace morvath {
namespace {

using cmap_text::read_until;
using cmap_text::skip_white_space;
using cmap_text::SourceLengths;

std::string_view as_text(kolvex::ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The operand before the first "usecmap" token of the first line that has one.
std::optional<std::string> usecmap_name(std::string_view text) {
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t eol = text.find('\n', from);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(from, eol - from);
    from = eol + 1;
    if (line.find("usecmap") == std::string_view::npos) continue;
    std::string_view previous;
    bool first = true;
    std::size_t pos = 0;
    while (true) {
      skip_white_space(line, pos);
      if (pos >= line.size()) break;
      const std::string_view token = cmap_text::read_word(line, pos);
      if (!first && token == "usecmap" && !previous.empty() && previous.front() == '/')
        return std::string(previous.substr(1));
      previous = token;
      first = false;
    }
  }
  return std::nullopt;
}

std::optional<char32_t> one_character(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const kolvex::Utf8Char c = kolvex::decode_utf8(utf8, 0);
  if (c.len != utf8.size()) return std::nullopt;
  return c.cp;
}

void read_bfchar(std::string_view section, UnicodeCMap& map, SourceLengths& lengths) {
  std::size_t pos = 0;
  while (true) {
    skip_white_space(section, pos);
    if (pos >= section.size() || section[pos] != '<') return;
    ++pos;
    const std::string_view source = read_until(section, pos, '>');
    lengths.record(source);
    skip_white_space(section, pos);
    if (pos >= section.size() || section[pos] != '<') return;
    ++pos;
    const std::string_view destination = read_until(section, pos, '>');
    const auto code = parse_hex_code(source);
    auto text = utf16be_hex_text(destination);
    if (code && text) map.singles.insert_or_assign(*code, std::move(*text));
  }
}

// The array form of a bfrange entry, from just after its "[". False when a
// stray character ends the whole section.
bool read_bfrange_array(std::string_view section, std::size_t& pos, std::uint16_t low, std::uint16_t high,
                        UnicodeCMap& map) {
  std::uint16_t code = low;
  const std::uint16_t limit = std::max(low, high);
  while (true) {
    skip_white_space(section, pos);
    if (pos >= section.size()) return false;
    if (section[pos] == ']') {
      ++pos;
      return true;
    }
    if (section[pos] != '<') return false;
    ++pos;
    if (auto text = utf16be_hex_text(read_until(section, pos, '>')))
      map.singles.insert_or_assign(code, std::move(*text));
    if (code == limit) {
      read_until(section, pos, ']');
      return true;
    }
    ++code;
  }
}

void read_bfrange(std::string_view section, UnicodeCMap& map, SourceLengths& lengths) {
  std::size_t pos = 0;
  while (true) {
    skip_white_space(section, pos);
    if (pos >= section.size() || section[pos] != '<') return;
    ++pos;
    const std::string_view low_text = read_until(section, pos, '>');
    lengths.record(low_text);
    skip_white_space(section, pos);
    if (pos >= section.size() || section[pos] != '<') return;
    ++pos;
    const std::string_view high_text = read_until(section, pos, '>');
    const auto low = parse_hex_code(low_text);
    const auto high = parse_hex_code(high_text);
    skip_white_space(section, pos);
    if (pos >= section.size()) return;
    if (section[pos] == '<') {
      ++pos;
      const auto text = utf16be_hex_text(read_until(section, pos, '>'));
      if (!low || !high || !text) continue;
      if (const auto ch = one_character(*text))
        map.ranges.push_back({*low, *high, static_cast<std::uint32_t>(*ch)});
    } else if (section[pos] == '[') {
      ++pos;
      if (!low || !high) {
        read_until(section, pos, ']');
        continue;
      }
      if (!read_bfrange_array(section, pos, *low, *high, map)) return;
    } else {
      return;
    }
  }
}

std::uint8_t code_width(std::optional<std::size_t> declared, const SourceLengths& lengths) {
  if (declared && *declared != 2) return static_cast<std::uint8_t>(*declared);
  if (declared) return lengths.count > 0 && lengths.largest <= 2 ? 1 : 2;
  if (lengths.count == 0) return 2;
  return lengths.largest < 3 ? 1 : 2;
}

}  // namespace

std::optional<UnicodeCMap> parse_tounicode_cmap(kolvex::ByteView bytes, std::uint64_t max_file_bytes) {
  const std::string text = cmap_text::text_of(as_text(bytes));
  const std::optional<std::size_t> declared = cmap_text::declared_code_width(text);
  const std::optional<std::string> use = usecmap_name(text);

  UnicodeCMap map;
  SourceLengths lengths;
  cmap_text::for_each_section(text, "beginbfchar", "endbfchar", [&](std::string_view section) {
    read_bfchar(section, map, lengths);
    return true;
  });
  cmap_text::for_each_section(text, "beginbfrange", "endbfrange", [&](std::string_view section) {
    read_bfrange(section, map, lengths);
    return true;
  });
  if (map.singles.empty() && map.ranges.empty()) return std::nullopt;

  map.code_width = code_width(declared, lengths);
  sort_cmap_ranges(map);
  if (use) {
    if (auto parent = load_named_ucs2_cmap(*use, max_file_bytes))
      map = merge_unicode_cmaps(std::move(*parent), std::move(map));
  }
  map.pass_through = false;
  return map;
}

}  // namespace morvath
