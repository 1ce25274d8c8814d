#pragma once
// Word list definitions: abstract numberings, instances with their level
// overrides, and numbering-style links, resolved into nine levels per numId.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// A level's text, shared by the level's copies: a document may name one
// abstract list from any number of instances.
class LevelText {
 public:
  LevelText() = default;
  explicit LevelText(std::vector<LevelTextPiece> pieces)
      : pieces_(std::make_shared<const std::vector<LevelTextPiece>>(std::move(pieces))) {}
  bool empty() const { return !pieces_ || pieces_->empty(); }
  std::vector<LevelTextPiece>::const_iterator begin() const { return pieces_ ? pieces_->begin() : none().begin(); }
  std::vector<LevelTextPiece>::const_iterator end() const { return pieces_ ? pieces_->end() : none().end(); }

 private:
  static const std::vector<LevelTextPiece>& none() {
    static const std::vector<LevelTextPiece> empty;
    return empty;
  }
  std::shared_ptr<const std::vector<LevelTextPiece>> pieces_;
};

struct NumberingLevel {
  std::uint8_t style = 0;             // ListStyle code, or numbering_style_none
  std::uint64_t start = 1;            // 0..2147483647
  std::optional<std::uint32_t> restart;
  LevelText text;                     // empty for bullet and none levels
  bool legal = false;
};

inline constexpr std::size_t numbering_level_count = 9;

// An instance's levels: small copies of its abstract's, sharing their texts
// and style names, with the instance's overrides applied.
struct ConcreteNumbering {
  std::array<NumberingLevel, numbering_level_count> levels;
  std::array<std::shared_ptr<const std::string>, numbering_level_count> level_styles;  // null: no style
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
