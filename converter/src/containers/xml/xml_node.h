#pragma once
// A parsed XML part: elements and text nodes owned by their parent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace converter {

// Namespace URIs are interned per parse: equal URIs share one string.
using SharedString = std::shared_ptr<const std::string>;

struct XmlAttribute {
  std::string name;   // local name
  std::string value;  // decoded value
  SharedString ns;    // namespace URI of the prefix; null without prefix
};

struct XmlNode {
  enum class Kind : std::uint8_t { Element, Text };

  Kind kind = Kind::Element;
  std::string name;  // Element: local name. Text: the character data.
  std::vector<XmlAttribute> attributes;
  std::vector<XmlNode> children;
  SharedString ns;  // Element: namespace URI after Strict folding, or null

  bool is_element() const { return kind == Kind::Element; }
  bool is_text() const { return kind == Kind::Text; }
  const std::string& text() const { return name; }  // Text nodes only

  static XmlNode element(std::string local_name, SharedString ns = nullptr) {
    XmlNode n;
    n.name = std::move(local_name);
    n.ns = std::move(ns);
    return n;
  }
  static XmlNode text_node(std::string text) {
    XmlNode n;
    n.kind = Kind::Text;
    n.name = std::move(text);
    return n;
  }
};

}  // namespace converter
