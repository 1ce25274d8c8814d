/*
 * Parses the text form of a CMap that maps codes to CIDs. parse_cid_cmap feeds every begincidchar
 * section and then every begincidrange section to one Reader. The Reader counts each mapping it
 * sets against max_cid_cmap_mappings across both kinds and stops the parse once that cap is
 * reached. It also records the source code texts, from which finish picks the code width when the
 * CMap declares none.
 */
#include "fonts/cid_cmap.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "fonts/cmap_text.h"
#include "fonts/unicode_cmap.h"

namespace morvath {
namespace {

using cmap_text::read_until;
using cmap_text::skip_white_space;
using cmap_text::SourceLengths;

// Digits only, one leading plus allowed, at most 0xFFFF.
std::optional<std::uint16_t> parse_cid(std::string_view token) {
  // Example: "+0065" gives 65. "70000" fails at its fifth digit, having passed 0xFFFF.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char ch : token) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(ch - '0');
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

class Reader {
 public:
  bool full() const { return count_ >= max_cid_cmap_mappings; }

  // False once the cap stops the parse.
  bool read_cidchar(std::string_view section) {
    std::size_t pos = 0;
    while (true) {
      skip_white_space(section, pos);
      // Each entry must start with '<'; anything else ends the section.
      if (pos >= section.size() || section[pos] != '<') return true;
      ++pos;
      const std::string_view source = read_until(section, pos, '>');
      lengths_.record(source);
      skip_white_space(section, pos);
      const std::string_view token = cmap_text::read_word(section, pos);
      const auto code = parse_hex_code(source);
      const auto cid = parse_cid(token);
      // A malformed entry is skipped, but its text has already been consumed, so reading goes on
      // with the next entry.
      if (!code || !cid) continue;
      // The cap is checked before setting, so a full map refuses the next valid entry and stops
      // the parse.
      if (full()) return false;
      map_.code_to_cid.set(*code, *cid);
      ++count_;
    }
  }

  bool read_cidrange(std::string_view section) {
    std::size_t pos = 0;
    while (true) {
      skip_white_space(section, pos);
      if (pos >= section.size() || section[pos] != '<') return true;
      ++pos;
      const std::string_view low_text = read_until(section, pos, '>');
      lengths_.record(low_text);
      skip_white_space(section, pos);
      if (pos >= section.size() || section[pos] != '<') return true;
      ++pos;
      const std::string_view high_text = read_until(section, pos, '>');
      skip_white_space(section, pos);
      const std::string_view token = cmap_text::read_word(section, pos);
      const auto low = parse_hex_code(low_text);
      const auto high = parse_hex_code(high_text);
      const auto cid = parse_cid(token);
      // Reversed or malformed ranges are skipped without counting toward the cap.
      if (!low || !high || !cid || *low > *high) continue;
      // Set as many codes as the cap allows in one step.
      const std::uint32_t wanted = static_cast<std::uint32_t>(*high - *low) + 1;
      if (full()) return false;
      // Example: with room 10 and a wanted range <0000> to <00FF> of 256 codes, 0000 to 0009 are
      // set and the parse stops.
      const std::uint32_t room = max_cid_cmap_mappings - count_;
      const std::uint32_t taken = std::min(wanted, room);
      map_.code_to_cid.set_range(*low, static_cast<std::uint16_t>(*low + (taken - 1)), *cid);
      count_ += taken;
      if (taken < wanted) return false;
    }
  }

  std::optional<CidCMap> finish(std::optional<std::size_t> declared) {
    // A CMap with no mapping gives none, whatever width it declares.
    if (map_.code_to_cid.empty()) return std::nullopt;
    if (declared)
      map_.code_width = static_cast<std::uint8_t>(*declared);
    else if (lengths_.count == 0)
      map_.code_width = 2;
    else
      map_.code_width = lengths_.largest < 3 ? 1 : 2;
    map_.identity = false;
    return std::move(map_);
  }

 private:
  CidCMap map_;
  SourceLengths lengths_;
  // Every mapping set, replacements included.
  std::uint32_t count_ = 0;
};

}  // namespace

std::optional<CidCMap> parse_cid_cmap(kolvex::ByteView bytes) {
  const std::string text =
      cmap_text::text_of(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  Reader reader;
  bool going = true;
  cmap_text::for_each_section(text, "begincidchar", "endcidchar", [&](std::string_view section) {
    going = reader.read_cidchar(section);
    return going;
  });
  // Range sections are read only when the char sections did not stop at the cap. The callback's
  // false result is passed back to for_each_section.
  if (going && !reader.full()) {
    cmap_text::for_each_section(text, "begincidrange", "endcidrange", [&](std::string_view section) {
      return reader.read_cidrange(section);
    });
  }
  return reader.finish(cmap_text::declared_code_width(text));
}

}  // namespace morvath
