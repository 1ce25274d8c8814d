#pragma once
// Depth-first pre-order walks over XML node lists without recursion.

#include <vector>

#include "containers/xml/xml_node.h"

namespace converter {

// Calls visit(node) for every element of the list and below it, in document
// order. When visit returns false the element's children are passed over.
template <class Visit>
void walk_elements(const std::vector<XmlNode>& nodes, Visit&& visit) {
  std::vector<const XmlNode*> stack;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (it->is_element()) stack.push_back(&*it);
  }
  while (!stack.empty()) {
    const XmlNode* n = stack.back();
    stack.pop_back();
    if (!visit(*n)) continue;
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
      if (it->is_element()) stack.push_back(&*it);
    }
  }
}

// The first element with that namespace and local name, in document order.
const XmlNode* find_element(const std::vector<XmlNode>& nodes, std::string_view ns, std::string_view local);

}  // namespace converter
