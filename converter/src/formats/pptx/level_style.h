#pragma once
// One paragraph level's bullet and default emphasis, read from DrawingML
// paragraph properties and list styles, and laid over one another.

#include <array>
#include <cstdint>
#include <span>

#include "containers/xml/xml_node.h"
#include "model/document.h"
#include "model/inlines.h"

namespace converter {

enum class PptxBulletKind : std::uint8_t { Unspecified = 0, None = 1, Char = 2, AutoNum = 3 };
enum class PptxNumberSuffix : std::uint8_t { Period = 0, ParenR = 1, ParenBoth = 2, Plain = 3 };

struct PptxLevelStyle {
  PptxBulletKind bullet = PptxBulletKind::Unspecified;
  ListStyle style = ListStyle::Decimal;
  PptxNumberSuffix suffix = PptxNumberSuffix::Period;
  std::uint64_t start = 1;
  TextFlags flags = all_flags_unset;
  bool operator==(const PptxLevelStyle&) const = default;
};

// Entry 0 for lvl 0 (a:lvl1pPr) to entry 8 (a:lvl9pPr).
using PptxListStyle = std::array<PptxLevelStyle, 9>;

// b, i and strike of an a:rPr or a:defRPr; code stays unset.
TextFlags pptx_run_flags(std::span<const XmlAttribute> attributes);

// The bullet and flags of the children of an a:pPr or a:lvlNpPr.
PptxLevelStyle pptx_paragraph_bullet(std::span<const XmlNode> children);

// The nine levels of a list-style element; defaults without one.
PptxListStyle pptx_list_style_levels(const XmlNode* list_style);

// Lays `over` on `base`: a bullet is taken whole, flags one by one.
void pptx_overlay_level(PptxLevelStyle& base, const PptxLevelStyle& over);

// The startAt rule: 1 to 32767, 1 for anything unreadable or below 1.
std::uint64_t pptx_parse_start_at(std::string_view text);

// An unsigned decimal with an optional "+"; nothing when unreadable or
// over the type's range.
std::optional<std::uint64_t> pptx_parse_unsigned(std::string_view text);

}  // namespace converter
