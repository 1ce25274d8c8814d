#pragma once
// Word list definitions: abstract numberings, instances with their level
// overrides, and numbering-style links, resolved into nine levels per numId.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert_error.h"
#include "formats/docx/styles.h"
#include "containers/xml/xml_node.h"

namespace converter {

// Style code of a level that shows no marker (number format "none").
inline constexpr std::uint8_t numbering_style_none = 255;

struct LevelTextPiece {
  enum class Kind : std::uint8_t { Literal, Level };
  Kind kind = Kind::Literal;
  std::string literal;      // Literal
  std::uint8_t level = 0;   // Level: 0..8
  bool operator==(const LevelTextPiece&) const = default;
};

struct NumberingLevel {
  std::uint8_t style = 0;             // ListStyle code, or numbering_style_none
  std::uint64_t start = 1;            // 0..2147483647
  std::optional<std::uint32_t> restart;
  std::vector<LevelTextPiece> text;   // empty for bullet and none levels
  bool legal = false;
};

inline constexpr std::size_t numbering_level_count = 9;

struct ConcreteNumbering {
  std::array<NumberingLevel, numbering_level_count> levels;
  std::array<std::optional<std::string>, numbering_level_count> level_styles;
};

using DocxNumbering = std::unordered_map<std::uint64_t, ConcreteNumbering>;

// One w:lvl element's children to a level; never fails.
NumberingLevel docx_parse_level(const std::vector<XmlNode>& children);

// A signed 64-bit decimal clamped to 0..2147483647; nothing when unreadable.
std::optional<std::int64_t> parse_start_value(std::string_view text);

// The children of w:numbering to the resolved instances. Fails only on a
// numbering-style link loop.
Result<DocxNumbering> docx_parse_numbering(const std::vector<XmlNode>& children, const DocxStyleMap& styles);

}  // namespace converter
