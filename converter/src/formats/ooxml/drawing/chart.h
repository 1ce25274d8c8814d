#pragma once
// A DrawingML chart part's cached data as a title paragraph and a table.

#include <vector>

#include "model/document.h"
#include "containers/xml/xml_node.h"

namespace converter {

// The children of the parsed chart part's root; never fails.
std::vector<Block> chart_to_table(const std::vector<XmlNode>& nodes);

}  // namespace converter
