#include "formats/odf/styles.h"

#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "formats/odf/style_resolution.h"

namespace converter {
namespace {

void read_style_container(OdfStyles& styles, const XmlNode& container) {
  for (const XmlNode& child : container.children) {
    if (odf_is(child, odf_ns::style, "default-style")) {
      const auto family = odf_attr(child, odf_ns::style, "family");
      if (!family) continue;
      styles.default_text_flags[std::string(*family)] = odf_text_properties(child.children);
    } else if (odf_is(child, odf_ns::style, "style")) {
      const auto name = odf_attr(child, odf_ns::style, "name");
      if (!name) continue;
      const std::string_view family = odf_attr(child, odf_ns::style, "family").value_or("");
      OdfStyleEntry entry;
      entry.element = &child;
      if (auto parent = odf_attr(child, odf_ns::style, "parent-style-name")) entry.parent = style_key(family, *parent);
      styles.styles[style_key(family, *name)] = std::move(entry);
    } else if (odf_is(child, odf_ns::text, "list-style")) {
      const auto name = odf_attr(child, odf_ns::style, "name");
      if (!name) continue;
      styles.list_styles[std::string(*name)] = odf_parse_list_style(child.children);
    } else if (odf_is(child, odf_ns::text, "outline-style")) {
      styles.outline = odf_parse_list_style(child.children);
    }
  }
}

}  // namespace

std::string style_key(std::string_view family, std::string_view name) {
  std::string key;
  key.reserve(family.size() + 1 + name.size());
  key += family;
  key += '\0';
  key += name;
  return key;
}

void odf_parse_styles(OdfStyles& styles, std::span<const XmlNode> nodes) {
  for (const XmlNode& top : nodes) {
    if (!top.is_element()) continue;
    for (const XmlNode& child : top.children) {
      if (odf_is(child, odf_ns::office, "styles") || odf_is(child, odf_ns::office, "automatic-styles")) {
        read_style_container(styles, child);
      }
    }
  }
}

}  // namespace converter
