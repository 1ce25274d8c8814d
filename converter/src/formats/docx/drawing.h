#pragma once
// Graphics inside runs: text boxes, charts, diagrams, embedded objects and
// pictures.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert_error.h"
#include "formats/docx/inline_builder.h"
#include "model/document.h"
#include "builders/assets.h"
#include "containers/xml/xml_node.h"

namespace converter {

// One w:drawing, w:pict or w:object into the paragraph's builder.
Result<void> docx_drawing(DocxInlineBuilder& builder, const XmlNode& element);

// Every w:txbxContent below the element, in document order; markup-
// compatibility fallbacks are skipped so a box stored twice is read once.
void docx_find_textbox(const XmlNode& element, std::vector<const XmlNode*>& out);

// Keeps an embedded object's payload in the store.
Result<std::size_t> add_ole_asset(AssetStore& store, std::string mime, std::string name,
                                  std::span<const std::uint8_t> payload);

}  // namespace converter
