#pragma once
// List and outline styles: the ten numbering levels of a style and the label
// template each level shows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/document.h"
#include "containers/xml/xml_node.h"

namespace converter {

struct OdfListLevel {
  std::string prefix;
  std::optional<std::string> suffix;
  std::uint64_t start = 1;
  std::uint64_t display_levels = 1;
  ListStyle style = ListStyle::Bullet;  // Bullet also stands for "no number"
  bool operator==(const OdfListLevel&) const = default;
};

// Levels 1 to 10 at indices 0 to 9.
using OdfListStyle = std::array<OdfListLevel, 10>;

// Reads the numbered and outline levels among the children of a list or
// outline style; bullet and picture levels keep the defaults. Never fails.
OdfListStyle odf_parse_list_style(std::span<const XmlNode> children);

// A literal piece of a label, or the number of level `level` (0-based).
struct OdfLabelPart {
  std::string literal;
  std::optional<std::size_t> level;
  bool operator==(const OdfLabelPart&) const = default;
};

// Prefix, the numbers of the last display_levels levels joined by ".", suffix.
std::vector<OdfLabelPart> odf_label_parts(const OdfListLevel& level, std::size_t index);

// The label text: each placeholder for level j shows numbers[j] in the
// notation of level j of the style (missing numbers count as 0).
std::string odf_fill_label(const std::vector<OdfLabelPart>& parts, const OdfListStyle& style,
                           std::span<const std::uint64_t> numbers);

}  // namespace converter
