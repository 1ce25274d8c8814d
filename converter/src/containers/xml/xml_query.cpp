/*
 * Searches and walks trees of parsed XML nodes. Element lookups share matches, which needs an
 * element whose namespace is set and equal to the one asked for. Depth-first walks use
 * XmlDescendants, whose iterator keeps a stack of pending node pointers instead of recursing;
 * xml_find_descendant and xml_text_content both rely on it.
 */
#include "containers/xml/xml_query.h"

#include <algorithm>

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace converter {
namespace {

bool matches(const XmlNode& n, std::string_view ns, std::string_view name) {
  return n.is_element() && n.ns && n.name == name && *n.ns == ns;
}

}  // namespace

std::optional<std::string_view> xml_attr_ns(std::span<const XmlAttribute> attributes, std::string_view ns,
                                            std::string_view name) {
  // Two passes, so a namespaced match wins even when an unqualified attribute of the same name
  // comes earlier in the list.
  for (const auto& a : attributes)
    if (a.ns && a.name == name && *a.ns == ns) return a.value;
  for (const auto& a : attributes)
    if (!a.ns && a.name == name) return a.value;
  return std::nullopt;
}

std::optional<std::string_view> xml_attr(std::span<const XmlAttribute> attributes, std::string_view name) {
  for (const auto& a : attributes)
    if (a.name == name) return a.value;
  return std::nullopt;
}

const XmlNode* xml_child(std::span<const XmlNode> nodes, std::string_view ns, std::string_view name) {
  for (const auto& n : nodes)
    if (matches(n, ns, name)) return &n;
  return nullptr;
}

const XmlNode* xml_find_descendant(std::span<const XmlNode> nodes, std::string_view ns, std::string_view name) {
  for (const XmlNode& n : xml_descendants(nodes))
    if (matches(n, ns, name)) return &n;
  return nullptr;
}

XmlDescendants::iterator::iterator(std::span<const XmlNode> nodes) {
  // Roots are pushed last to first so the first root is on top. advance then yields it, so begin()
  // already points at a node, or at null for an empty list, which equals end().
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) stack_.push_back(&*it);
  advance();
}

void XmlDescendants::iterator::advance() {
  if (stack_.empty()) {
    current_ = nullptr;
    return;
  }
  current_ = stack_.back();
  stack_.pop_back();
  // Children are pushed in reverse for the same reason, so a node's first child comes out next:
  // for a(b,c) followed by d the order is a, b, c, d.
  if (current_->is_element())
    for (auto it = current_->children.rbegin(); it != current_->children.rend(); ++it) stack_.push_back(&*it);
}

std::string xml_text_content(std::span<const XmlNode> nodes) {
  std::string out;
  for (const XmlNode& n : xml_descendants(nodes))
    if (n.is_text()) out += n.text();
  return out;
}

const XmlNode* select_alternate_content(std::span<const XmlNode> nodes, std::span<const std::string_view> understood) {
  for (const auto& n : nodes) {
    if (!matches(n, ns::markup_compatibility, "Choice")) continue;
    const auto requires_value = xml_attr_ns(n.attributes, ns::markup_compatibility, "Requires");
    // A Choice without Requires is taken at once, ahead of any later Choice.
    if (!requires_value) return &n;
    const std::string_view v = *requires_value;
    bool all_known = true;
    std::size_t pos = 0, start = std::string_view::npos;
    auto check = [&](std::string_view token) {
      if (std::find(understood.begin(), understood.end(), token) == understood.end()) all_known = false;
    };
    // Splits v into tokens at white space. start marks where the current token began, or npos
    // between tokens; at keeps the character's first byte.
    while (pos < v.size()) {
      const std::size_t at = pos;
      if (kolvex::is_white_space(kolvex::next_utf8_char(v, pos))) {
        if (start != std::string_view::npos) check(v.substr(start, at - start));
        start = std::string_view::npos;
      } else if (start == std::string_view::npos) {
        start = at;
      }
    }
    // The last token has no white space after it and is checked here.
    if (start != std::string_view::npos) check(v.substr(start));
    if (all_known) return &n;
  }
  // Reached only when no Choice qualified; the first Fallback is taken wherever it sits.
  for (const auto& n : nodes)
    if (matches(n, ns::markup_compatibility, "Fallback")) return &n;
  return nullptr;
}

}  // namespace converter
