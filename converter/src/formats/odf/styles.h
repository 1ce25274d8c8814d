#pragma once
// The style tables of one OpenDocument file: named styles with their
// parents, list styles, the outline style and the family defaults.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/odf/list_styles.h"
#include "builders/block_style.h"
#include "model/inlines.h"
#include "containers/xml/xml_node.h"

namespace converter {

struct OdfStyleEntry {
  const XmlNode* element = nullptr;   // the style:style element in its parsed part
  std::optional<std::string> parent;  // style key of the parent, same family
};

// Refers into the parsed parts it was filled from: it must not outlive them.
struct OdfStyles {
  std::optional<OdfListStyle> outline;
  std::unordered_map<std::string, OdfStyleEntry> styles;       // by style key
  std::unordered_map<std::string, OdfListStyle> list_styles;   // by list style name
  std::unordered_map<std::string, TextFlags> default_text_flags;  // by family
  // Resolution results, filled while the body is read.
  mutable std::unordered_map<std::string, TextFlags> resolved_text_flags;
  mutable std::unordered_map<std::string, BlockStyle> resolved_paragraph_kinds;
};

// Family, one NUL character, name.
std::string style_key(std::string_view family, std::string_view name);

// Adds the styles of one parsed part (its top-level nodes); a later
// definition of the same key replaces an earlier one. Never fails.
void odf_parse_styles(OdfStyles& styles, std::span<const XmlNode> nodes);

}  // namespace converter
