#pragma once
// Lookups over parsed XML trees. Element operations take a node list (an
// element's children, or the root's); names and namespaces compare byte for
// byte, and a node without namespace never matches a namespace.

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "containers/xml/namespaces.h"
#include "containers/xml/xml_node.h"

namespace converter {

// The value of the first attribute with that local name in the namespace;
// failing that, of the first one with that name and no namespace.
std::optional<std::string_view> xml_attr_ns(std::span<const XmlAttribute> attributes, std::string_view ns,
                                            std::string_view name);

// The value of the first attribute with that local name, any namespace.
std::optional<std::string_view> xml_attr(std::span<const XmlAttribute> attributes, std::string_view name);

// The first element of the list itself with that name and namespace.
const XmlNode* xml_child(std::span<const XmlNode> nodes, std::string_view ns, std::string_view name);

// The first such element in depth-first pre-order over the list and below.
const XmlNode* xml_find_descendant(std::span<const XmlNode> nodes, std::string_view ns, std::string_view name);

// Every node of the list and below it, text included, in document order.
// Iterates with an explicit stack, so depth costs no call stack.
class XmlDescendants {
 public:
  class iterator {
   public:
    using value_type = XmlNode;
    using difference_type = std::ptrdiff_t;
    using reference = const XmlNode&;
    using pointer = const XmlNode*;
    using iterator_category = std::input_iterator_tag;

    iterator() = default;
    reference operator*() const { return *current_; }
    pointer operator->() const { return current_; }
    iterator& operator++() {
      advance();
      return *this;
    }
    void operator++(int) { advance(); }
    bool operator==(const iterator& o) const { return current_ == o.current_; }

   private:
    friend class XmlDescendants;
    explicit iterator(std::span<const XmlNode> nodes);
    void advance();
    std::vector<const XmlNode*> stack_;
    const XmlNode* current_ = nullptr;
  };

  explicit XmlDescendants(std::span<const XmlNode> nodes) : nodes_(nodes) {}
  iterator begin() const { return iterator(nodes_); }
  iterator end() const { return iterator(); }

 private:
  std::span<const XmlNode> nodes_;
};

inline XmlDescendants xml_descendants(std::span<const XmlNode> nodes) { return XmlDescendants(nodes); }

// The text of every Text node below the list, concatenated in order.
std::string xml_text_content(std::span<const XmlNode> nodes);

// The chosen branch of an mc:AlternateContent, given its children: the first
// mc:Choice whose Requires namespaces are all understood (or that has no
// Requires), else the first mc:Fallback, else nothing.
const XmlNode* select_alternate_content(std::span<const XmlNode> nodes, std::span<const std::string_view> understood);

inline constexpr std::array<std::string_view, 11> docx_understood_namespaces = {
    ns::wordprocessingml,  ns::drawingml,       ns::drawingml_picture, ns::drawingml_wordprocessing,
    ns::markup_compatibility, ns::drawingml_chart, ns::drawingml_diagram, ns::vml,
    ns::office_vml,        ns::word2010_shape,  ns::word2010_group,
};

inline constexpr std::array<std::string_view, 5> pptx_understood_namespaces = {
    ns::presentationml, ns::drawingml, ns::office_relationships, ns::markup_compatibility, ns::office2010_drawing,
};

}  // namespace converter
