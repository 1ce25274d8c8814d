/*
 * Answers small questions about an XmlNode tree: all of its text in document order, an attribute
 * looked up by local name with or without a namespace, and a direct child element by namespace and
 * name.
 */
#include "shared/math/math_xml.h"

#include <vector>

namespace converter::math_xml {

std::string text_content(const XmlNode& node) {
  if (node.is_text()) return node.text();
  std::string out;
  std::vector<const XmlNode*> stack;
  // Children go on the stack in reverse so the first child is popped first, keeping document
  // order.
  for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back(&*it);
  while (!stack.empty()) {
    const XmlNode* n = stack.back();
    stack.pop_back();
    if (n->is_text()) {
      out += n->text();
      continue;
    }
    // Any node that is not text has its children expanded the same way.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(&*it);
  }
  return out;
}

const std::string* attr(const XmlNode& node, std::string_view local_name) {
  for (const XmlAttribute& a : node.attributes) {
    if (a.name == local_name) return &a.value;
  }
  return nullptr;
}

const std::string* attr_ns(const XmlNode& node, std::string_view ns, std::string_view local_name) {
  for (const XmlAttribute& a : node.attributes) {
    if (a.name == local_name && a.ns != nullptr && *a.ns == ns) return &a.value;
  }
  // A match with no namespace is accepted only when no attribute in the asked namespace matched;
  // names in other namespaces are skipped.
  for (const XmlAttribute& a : node.attributes) {
    if (a.name == local_name && a.ns == nullptr) return &a.value;
  }
  return nullptr;
}

const XmlNode* child(const XmlNode& node, std::string_view ns, std::string_view local_name) {
  // Only direct children are searched, first match wins.
  for (const XmlNode& c : node.children) {
    if (is_element(c, ns, local_name)) return &c;
  }
  return nullptr;
}

}  // namespace converter::math_xml
