#pragma once
// RTF list tables and list overrides: for every \ls number, nine levels with
// their number style, start and label template.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"
#include "base/text/encoding.h"
#include "formats/rtf/lexer.h"

namespace converter {

using namespace kolvex;

// The level style code of a level without a number.
inline constexpr std::uint8_t rtf_no_number = 255;

struct RtfTemplatePart {
  bool is_level = false;
  std::uint8_t level = 0;  // is_level: the level whose number is shown
  std::string literal;     // otherwise: text shown as it is
  bool operator==(const RtfTemplatePart&) const = default;
};

// Shared: every list override copies the levels of its list, and a file can
// hold a million overrides of one list with long templates.
using RtfTemplate = std::shared_ptr<const std::vector<RtfTemplatePart>>;

struct RtfListLevel {
  RtfTemplate parts;  // null: no template
  bool legal = false;
  std::uint64_t start = 1;
  std::uint8_t style = 0;  // a ListStyle code, or rtf_no_number
};

using RtfListDefinition = std::array<RtfListLevel, 9>;

// The style code of \levelnfcN.
std::uint8_t rtf_level_style(std::optional<std::int32_t> nfc);

// The \leveltext bytes (a length byte, then characters) read with the
// \levelnumbers positions of the placeholders.
std::vector<RtfTemplatePart> rtf_parse_leveltext(const std::vector<std::uint8_t>& leveltext,
                                                 const std::vector<std::uint8_t>& levelnumbers,
                                                 TextEncoding encoding);

// The list definitions by \ls number.
std::unordered_map<std::int32_t, RtfListDefinition> rtf_read_list_tables(ByteView bytes, TextEncoding encoding);
// The same over the \listtable and \listoverridetable groups already found.
std::unordered_map<std::int32_t, RtfListDefinition> rtf_read_list_tables(ByteView bytes,
                                                                         std::span<const RtfRange> list_tables,
                                                                         std::span<const RtfRange> override_tables,
                                                                         TextEncoding encoding);

}  // namespace converter
