#pragma once
// The conversion-wide style table of a Word package.

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "containers/xml/xml_node.h"

namespace converter {

struct DocxStyleEntry {
  const XmlNode* element = nullptr;            // the w:style element
  std::optional<std::string_view> based_on;    // w:basedOn/@w:val
};

struct DocxRunDefaults {
  bool bold = false;
  bool italic = false;
  bool strike = false;
};

struct DocxStyleMap {
  // Keys and entries point into `tree`, which the map keeps alive.
  std::unordered_map<std::string_view, DocxStyleEntry> styles;
  DocxRunDefaults run_defaults;
  std::shared_ptr<const XmlNode> tree;

  const DocxStyleEntry* find(std::string_view id) const {
    auto it = styles.find(id);
    return it == styles.end() ? nullptr : &it->second;
  }
};

// Builds the map from a parsed styles part (its document root). A part
// without a w:styles element gives an empty map with all defaults off.
DocxStyleMap docx_build_style_map(std::shared_ptr<const XmlNode> root);

}  // namespace converter
