#pragma once
// DrawingML text bodies and SmartArt diagram data as plain text.

#include <string>
#include <vector>

#include "model/document.h"
#include "containers/xml/xml_node.h"

namespace converter {

// The paragraphs' texts joined with one space, or all text when there is
// no paragraph with text.
std::string drawingml_text(const std::vector<XmlNode>& nodes);

// One bullet list of the diagram's point texts, or nothing.
std::vector<Block> diagram_text(const std::vector<XmlNode>& nodes);

}  // namespace converter
