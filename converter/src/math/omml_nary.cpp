#include "math/latex_escape.h"
#include "math/latex_tables.h"
#include "math/omml_properties.h"

// As in the element walk: the recursive functions hold only sub-formulas;
// property reading and writing live in out-of-line helpers.

namespace converter::omml_detail {

namespace {

bool is_integral(char32_t c) { return (c >= 0x222B && c <= 0x2230) || c == 0x2A0C; }

// The operator with its limit placement: \sum, \int\limits, \sum\nolimits,
// or \operatorname*{c} for a character without a command of its own.
[[gnu::noinline]] void write_operator(const XmlNode& nary, LatexBuilder& out) {
  const char32_t op = first_code_point(omml_property(nary.children, "naryPr", "chr")).value_or(0x222B);
  const std::optional<std::string_view> command = symbol_command(op);
  if (command && command->starts_with("\\")) {
    latex_push_raw(out, *command);
  } else {
    latex_push_raw(out, "\\operatorname*");
    LatexBuilder symbol;
    latex_escape_math(symbol, op);
    latex_push_group(out, symbol);
  }
  const std::optional<std::string> placement = omml_property(nary.children, "naryPr", "limLoc");
  if (placement && *placement == "undOvr" && is_integral(op)) {
    latex_push_raw(out, "\\limits");
  } else if (placement && *placement == "subSup" && !is_integral(op)) {
    latex_push_raw(out, "\\nolimits");
  }
}

[[gnu::noinline]] bool limit_hidden(const XmlNode& nary, std::string_view hide_property) {
  const std::optional<std::string> hide = omml_property(nary.children, "naryPr", hide_property);
  return hide && omml_is_on(*hide);
}

[[gnu::noinline]] void push_limit(LatexBuilder& out, const XmlNode& nary, std::string_view hide_property,
                                  std::string_view name, char32_t marker, unsigned depth) {
  if (limit_hidden(nary, hide_property)) return;
  const LatexBuilder limit = child_latex(nary, name, OmmlMode::Normal, depth);
  if (limit.latex.empty()) return;
  latex_push_char(out, marker);
  latex_push_group(out, limit);
}

}  // namespace

[[gnu::noinline]] void nary_to_latex(const XmlNode& nary, LatexBuilder& out, unsigned depth) {
  write_operator(nary, out);
  push_limit(out, nary, "subHide", "sub", U'_', depth);
  push_limit(out, nary, "supHide", "sup", U'^', depth);
  latex_push_group(out, child_latex(nary, "e", OmmlMode::Normal, depth));
}

}  // namespace converter::omml_detail
