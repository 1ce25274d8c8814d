/*
 * Reads Office math properties and converts named children of an element. Every lookup matches
 * elements by local name in the math namespace, and property values come from a "val" attribute or
 * the element's trimmed text. Each depth-taking function in omml_detail passes depth + 1 into walk
 * for the child it converts. The public wrappers start that count at 0. The row and formula
 * iterators share a caller-held position that moves past each matched child, so repeated calls
 * visit the children in order.
 */
#include "math/omml_properties.h"

#include "math/math_text.h"
#include "math/math_xml.h"
#include "containers/xml/xml_query.h"

namespace converter {

namespace {

// An attribute "val" wins even when it is empty; only its absence falls back to the text, so an
// empty "val" gives "" and not the element's text.
std::string property_value(const XmlNode& property) {
  if (const std::optional<std::string_view> val = xml_attr_ns(property.attributes, omml_namespace, "val")) {
    return std::string(*val);
  }
  // Text children are joined before trimming, so white space between two text nodes stays inside
  // the value; only the ends are trimmed.
  std::string text;
  for (const XmlNode& c : property.children) {
    if (c.is_text()) text += c.text();
  }
  return std::string(trim_white_space(text));
}

}  // namespace

using omml_detail::math_child;

std::optional<std::string> omml_property(const std::vector<XmlNode>& children,
                                         std::string_view container, std::string_view property) {
  // Only the first container and the first property inside it count; a second container of the
  // same name later among the children is never read.
  const XmlNode* holder = math_child(children, container);
  if (holder == nullptr) return std::nullopt;
  const XmlNode* element = math_child(holder->children, property);
  if (element == nullptr) return std::nullopt;
  return property_value(*element);
}

std::optional<std::string> omml_run_property(const std::vector<XmlNode>& run_children,
                                             std::string_view property) {
  const XmlNode* element = nullptr;
  // A missing rPr, or a property absent from it, falls through to a direct child of the run; in
  // both places the first match is taken.
  if (const XmlNode* rpr = math_child(run_children, "rPr")) element = math_child(rpr->children, property);
  if (element == nullptr) element = math_child(run_children, property);
  if (element == nullptr) return std::nullopt;
  return property_value(*element);
}

bool omml_is_on(const std::string& value) {
  // The comparison is exact and case-sensitive, so "Off" or "FALSE" count as on.
  return value != "0" && value != "off" && value != "false";
}

bool is_top_position(std::optional<std::string> value) { return value && *value == "top"; }

std::optional<char32_t> first_code_point(std::optional<std::string> value) {
  // An empty value gives nothing, just like a missing one, so a caller's value_or default covers
  // both cases.
  if (!value || value->empty()) return std::nullopt;
  std::size_t pos = 0;
  return next_utf8_char(*value, pos);
}

namespace omml_detail {

// Kept out of line: these run inside the recursive walk and must not add
// their locals to its frames.
[[gnu::noinline]] const XmlNode* math_child(const std::vector<XmlNode>& children, std::string_view name) {
  for (const XmlNode& c : children) {
    if (math_xml::is_element(c, omml_namespace, name)) return &c;
  }
  return nullptr;
}

[[gnu::noinline]] const XmlNode* next_math_child(const std::vector<XmlNode>& children,
                                                 std::size_t& position, std::string_view name) {
  // On return, position is one past the matched child, so the next call resumes after it; when
  // nothing matches it ends at children.size().
  while (position < children.size()) {
    const XmlNode& c = children[position++];
    if (math_xml::is_element(c, omml_namespace, name)) return &c;
  }
  return nullptr;
}

LatexBuilder child_latex(const XmlNode& element, std::string_view name, OmmlMode mode,
                         unsigned depth) {
  LatexBuilder out;
  // A missing child leaves the builder empty, which push_limit reads as a limit with no content.
  if (const XmlNode* child = math_child(element.children, name)) walk(*child, out, mode, depth + 1);
  return out;
}

std::optional<std::string> next_omath_latex(const XmlNode& node, std::size_t& position,
                                            unsigned depth) {
  // Formulas that normalise to an empty string are skipped inside one call, and position moves
  // past them, so a caller only ever receives non-empty strings.
  while (const XmlNode* child = next_math_child(node.children, position, "oMath")) {
    LatexBuilder out;
    walk(*child, out, OmmlMode::Normal, depth + 1);
    std::string latex = normalize_latex(out.latex);
    if (!latex.empty()) return latex;
  }
  return std::nullopt;
}

std::optional<LatexBuilder> next_eq_array_row(const XmlNode& eq_array, std::size_t& position,
                                              unsigned depth) {
  const XmlNode* child = next_math_child(eq_array.children, position, "e");
  if (child == nullptr) return std::nullopt;
  // A row whose "e" converts to nothing still yields a present, empty builder; unlike
  // next_omath_latex, empty rows are not skipped.
  std::optional<LatexBuilder> row(std::in_place);
  walk(*child, *row, OmmlMode::EquationRow, depth + 1);
  return row;
}

}  // namespace omml_detail

LatexBuilder omml_child_latex(const XmlNode& element, std::string_view name, OmmlMode mode) {
  // Starting at 0 means the child walked here is checked at depth 1.
  return omml_detail::child_latex(element, name, mode, 0);
}

std::optional<std::string> next_omath_latex(const XmlNode& node, std::size_t& position) {
  return omml_detail::next_omath_latex(node, position, 0);
}

std::optional<LatexBuilder> next_eq_array_row(const XmlNode& eq_array, std::size_t& position) {
  return omml_detail::next_eq_array_row(eq_array, position, 0);
}

void omml_nary_to_latex(const XmlNode& nary, LatexBuilder& out) {
  omml_detail::nary_to_latex(nary, out, 0);
}

}  // namespace converter
