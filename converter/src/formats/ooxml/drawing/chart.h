#pragma once
// A DrawingML chart part's cached data as a title paragraph and a table.

#include <vector>

#include "model/document.h"
#include "containers/xml/xml_node.h"
#include "model/output_budget.h"

namespace converter {

// The children of the parsed chart part's root; never fails.
std::vector<Block> chart_to_table(const std::vector<XmlNode>& nodes);

// The same, but a table whose cells would not fit in what is left of the
// budget is not made: the budget is left spent and only the title comes
// back. A cache may declare far more rows than its points fill.
std::vector<Block> chart_to_table(const std::vector<XmlNode>& nodes, OutputBudget& budget);

}  // namespace converter
