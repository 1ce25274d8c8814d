/*
 * Reads plain text from DrawingML trees through walk_elements: the first matching element, the
 * joined text of a:p paragraphs, and one bullet item per SmartArt dgm:pt point with text.
 */
#include "formats/ooxml/drawing/diagram.h"

#include "formats/ooxml/drawing/names.h"
#include "formats/ooxml/drawing/walk.h"
#include "model/inlines.h"
#include "containers/xml/xml_query.h"

namespace converter {

const XmlNode* find_element(const std::vector<XmlNode>& nodes, std::string_view ns, std::string_view local) {
  const XmlNode* found = nullptr;
  walk_elements(nodes, [&](const XmlNode& n) {
    // Once a match is set, every later element returns false, so no further subtree is entered.
    if (found) return false;
    if (n.name == local && n.ns && *n.ns == ns) {
      found = &n;
      return false;
    }
    return true;
  });
  return found;
}

std::string drawingml_text(const std::vector<XmlNode>& nodes) {
  std::string joined;
  bool any = false;
  walk_elements(nodes, [&](const XmlNode& n) {
    if (n.name == "p" && n.ns && *n.ns == drawingml_ns::a) {
      std::string text = xml_text_content(n.children);
      // The blank test uses the trimmed text, but the untrimmed text is what gets joined.
      if (!trim_white_space(text).empty()) {
        if (any) joined += ' ';
        joined += text;
        any = true;
      }
    }
    return true;
  });
  // With no non-blank paragraph, the text content of the whole node list is the result.
  if (any) return joined;
  return xml_text_content(nodes);
}

std::vector<Block> diagram_text(const std::vector<XmlNode>& nodes) {
  List list;
  walk_elements(nodes, [&](const XmlNode& n) {
    if (n.name != "pt" || !n.ns || *n.ns != drawingml_ns::dgm) return true;
    const XmlNode* t = nullptr;
    // Only the first dgm:t child of a point is read.
    for (const XmlNode& c : n.children) {
      if (c.is_element() && c.name == "t" && c.ns && *c.ns == drawingml_ns::dgm) {
        t = &c;
        break;
      }
    }
    if (!t) return true;
    std::string text = clean_text(xml_text_content(t->children));
    // Points whose cleaned text is blank add no list item.
    if (trim_white_space(text).empty()) return true;
    Text run;
    run.text = std::move(text);
    Paragraph p;
    p.content.emplace_back(std::move(run));
    ListItem item;
    item.blocks.emplace_back(std::in_place_type<Paragraph>, std::move(p));
    list.items.push_back(std::move(item));
    return true;
  });
  std::vector<Block> out;
  // A diagram without any point text gives an empty vector, not an empty list.
  if (list.items.empty()) return out;
  list.start = 1;
  list.style = ListStyle::Bullet;
  out.push_back(std::move(list));
  return out;
}

}  // namespace converter
