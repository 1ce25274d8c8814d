/*
 * Converts Office Math (OMML) element trees into LaTeX strings. walk visits the element children
 * of a node, one depth level down, and convert_child sends each child to a rule chosen by kind_of.
 * Elements outside the OMML namespace are walked through, except a few names that are dropped.
 * Each rule builds its operands in separate LatexBuilders, by child_latex or walk, then pushes
 * them with braces or commands. An OmmlMode travels down the walk: FunctionName changes how runs
 * and limits print, and EquationRow turns "&" in runs into alignment points. Content below
 * max_depth is cut off, and omml_to_latex yields one string per formula.
 */
#include "shared/math/omml.h"

#include <algorithm>
#include <optional>

#include "conversion_limits.h"
#include "shared/math/latex_escape.h"
#include "shared/math/latex_tables.h"
#include "shared/math/math_text.h"
#include "shared/math/math_xml.h"
#include "shared/math/omml_properties.h"

// Each element kind is converted by a function of its own, kept out of line,
// so that one level of nesting costs only the frame of the element in use: a
// tree as deep as the XML parser allows must convert on a small stack.
#define OMML_RULE [[gnu::noinline]] static

namespace converter {

namespace {

using omml_detail::child_latex;
using omml_detail::walk;

// Elements deeper than the XML parser can produce come only from other tree
// builders; they are dropped rather than risk the stack.
constexpr unsigned max_depth = static_cast<unsigned>(limits::max_xml_depth);

bool is_math(const XmlNode& node, std::string_view name) {
  return math_xml::is_element(node, omml_namespace, name);
}

// Reads setting `name` from the property container `container` among the node's children; callers
// take nullopt as the setting being absent.
std::optional<std::string> property(const XmlNode& node, std::string_view container,
                                    std::string_view name) {
  return omml_property(node.children, container, name);
}

// The fence for a delimiter property: the default when absent, "." when
// present but empty.
std::string_view fence(const std::optional<std::string>& value, char32_t fallback) {
  if (!value) return delimiter_command(fallback);
  if (value->empty()) return ".";
  // A value whose first code point cannot be read uses the default fence as well.
  return delimiter_command(first_code_point(value).value_or(fallback));
}

// Writes "\left" and the opening fence, then each "e" child with a separator between them, then
// "\right" and the closing fence. With no sepChr the separator is "\middle" and "|"; an empty
// sepChr gives a plain comma. Two parts "a" and "b" with no properties give \left, (, a, \middle,
// |, b, \right, ).
OMML_RULE void delimiters(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  const std::optional<std::string> separator = property(node, "dPr", "sepChr");
  latex_push_raw(out, "\\left");
  latex_push(out, fence(property(node, "dPr", "begChr"), U'('));
  bool first = true;
  for (const XmlNode& child : node.children) {
    if (!is_math(child, "e")) continue;
    if (!first) {
      if (separator && separator->empty()) {
        latex_push(out, ",");
      } else {
        latex_push_raw(out, "\\middle");
        latex_push(out, fence(separator, U'|'));
      }
    }
    first = false;
    LatexBuilder part;
    // The "e" child sits one level below this node, so it is walked at depth + 1, and its own
    // children are then converted at depth + 2.
    walk(child, part, OmmlMode::Normal, depth + 1);
    latex_push_builder(out, part);
  }
  latex_push_raw(out, "\\right");
  latex_push(out, fence(property(node, "dPr", "endChr"), U')'));
}

// A type of "lin" writes num/den inline, "skw" writes the skewed form {}^{num}/_{den}, and "noBar"
// writes {num \atop den}. Any other type, or none, gives \frac{num}{den}.
OMML_RULE void fraction(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  const LatexBuilder num = child_latex(node, "num", OmmlMode::Normal, depth);
  const LatexBuilder den = child_latex(node, "den", OmmlMode::Normal, depth);
  const std::optional<std::string> type = property(node, "fPr", "type");
  if (type && *type == "lin") {
    latex_push_group(out, num);
    latex_push(out, "/");
    latex_push_group(out, den);
  } else if (type && *type == "skw") {
    latex_push(out, "{}^");
    latex_push_group(out, num);
    latex_push(out, "/_");
    latex_push_group(out, den);
  } else if (type && *type == "noBar") {
    // \atop splits the group that encloses it, so both sides go in ungrouped inside this one pair
    // of braces.
    latex_push(out, "{");
    latex_push_builder(out, num);
    latex_push_raw(out, "\\atop");
    latex_push_builder(out, den);
    latex_push(out, "}");
  } else {
    latex_push_raw(out, "\\frac");
    latex_push_group(out, num);
    latex_push_group(out, den);
  }
}

// The degree is left out when degHide is on, and also when it converts to nothing, so an empty
// "deg" gives \sqrt{x} rather than \sqrt[]{x}.
OMML_RULE void radical(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  const std::optional<std::string> hide = property(node, "radPr", "degHide");
  latex_push_raw(out, "\\sqrt");
  if (!(hide && omml_is_on(*hide))) {
    const LatexBuilder degree = child_latex(node, "deg", OmmlMode::Normal, depth);
    if (!degree.latex.empty()) {
      latex_push(out, "[");
      latex_push_builder(out, degree);
      latex_push(out, "]");
    }
  }
  latex_push_group(out, child_latex(node, "e", OmmlMode::Normal, depth));
}

OMML_RULE void accent(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  // The accent character is the first code point of chr, with the code default when chr is absent;
  // a character accent_command does not map falls back to \hat.
  const char32_t c = first_code_point(property(node, "accPr", "chr")).value_or(0x0302);
  latex_push_command(out, accent_command(c).value_or("\\hat"),
                     child_latex(node, "e", OmmlMode::Normal, depth));
}

OMML_RULE void bar(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  const bool top = is_top_position(property(node, "barPr", "pos"));
  latex_push_command(out, top ? "\\overline" : "\\underline",
                     child_latex(node, "e", OmmlMode::Normal, depth));
}

// Keeps the caller's mode for the body. A box inside a function name therefore still renders its
// runs as function names.
OMML_RULE void group_in_mode(const XmlNode& node, LatexBuilder& out, OmmlMode mode, unsigned depth) {
  latex_push_group(out, child_latex(node, "e", mode, depth));
}

OMML_RULE void command_group(const XmlNode& node, LatexBuilder& out, std::string_view command,
                             unsigned depth) {
  latex_push_command(out, command, child_latex(node, "e", OmmlMode::Normal, depth));
}

// Only an explicit show that is off hides the body in \phantom. When show is absent or on, the
// body renders like a box.
OMML_RULE void phantom(const XmlNode& node, LatexBuilder& out, OmmlMode mode, unsigned depth) {
  const std::optional<std::string> show = property(node, "phantPr", "show");
  if (show && !omml_is_on(*show)) {
    command_group(node, out, "\\phantom", depth);
  } else {
    group_in_mode(node, out, mode, depth);
  }
}

OMML_RULE void group_character(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  const char32_t c = first_code_point(property(node, "groupChrPr", "chr")).value_or(0x23DF);
  const LatexBuilder body = child_latex(node, "e", OmmlMode::Normal, depth);
  // A character that accent_command maps is written as an accent over the body, whatever its pos.
  if (const std::optional<std::string_view> command = accent_command(c)) {
    latex_push_command(out, *command, body);
    return;
  }
  latex_push_raw(out, is_top_position(property(node, "groupChrPr", "pos")) ? "\\overset" : "\\underset");
  LatexBuilder symbol;
  latex_escape_math(symbol, c);
  latex_push_group(out, symbol);
  latex_push_group(out, body);
}

OMML_RULE void function_application(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  if (const XmlNode* name = math_xml::child(node, omml_namespace, "fName")) {
    // fName is walked straight into out in FunctionName mode. A run there that
    // function_name_command recognizes becomes a command, and a limit there becomes a subscript or
    // superscript.
    walk(*name, out, OmmlMode::FunctionName, depth + 1);
  }
  latex_push_group(out, child_latex(node, "e", OmmlMode::Normal, depth));
}

OMML_RULE void limit(const XmlNode& node, LatexBuilder& out, OmmlMode mode, bool lower,
                     unsigned depth) {
  const LatexBuilder body = child_latex(node, "e", mode, depth);
  const LatexBuilder lim = child_latex(node, "lim", OmmlMode::Normal, depth);
  if (mode == OmmlMode::FunctionName) {
    latex_push_builder(out, body);
    latex_push_char(out, lower ? U'_' : U'^');
    latex_push_group(out, lim);
  } else {
    latex_push_raw(out, lower ? "\\underset" : "\\overset");
    latex_push_group(out, lim);
    latex_push_group(out, body);
  }
}

// Bit flags, so SubSup passes Sub | Sup (3) and gets both scripts.
enum Script : std::uint8_t { Sub = 1, Sup = 2 };

OMML_RULE void script(const XmlNode& node, LatexBuilder& out, unsigned which, unsigned depth) {
  // The subscript is always written before the superscript: an sSubSup gives base_{sub}^{sup}.
  latex_push_operand(out, child_latex(node, "e", OmmlMode::Normal, depth));
  if (which & Sub) {
    latex_push_char(out, U'_');
    latex_push_group(out, child_latex(node, "sub", OmmlMode::Normal, depth));
  }
  if (which & Sup) {
    latex_push_char(out, U'^');
    latex_push_group(out, child_latex(node, "sup", OmmlMode::Normal, depth));
  }
}

// An empty group {} carries the scripts in front of the base, as {}_{sub}^{sup}{e}. Both scripts
// are written even when they are empty.
OMML_RULE void pre_script(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  latex_push(out, "{}_");
  latex_push_group(out, child_latex(node, "sub", OmmlMode::Normal, depth));
  latex_push_char(out, U'^');
  latex_push_group(out, child_latex(node, "sup", OmmlMode::Normal, depth));
  latex_push_group(out, child_latex(node, "e", OmmlMode::Normal, depth));
}

OMML_RULE void matrix(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  latex_push(out, "\\begin{matrix}");
  bool first_row = true;
  for (const XmlNode& row : node.children) {
    if (!is_math(row, "mr")) continue;
    // Rows that follow the first start with " \\", and each cell is preceded by " " or " & ", so
    // the cells of a row line up as columns.
    if (!first_row) latex_push(out, " \\\\");
    first_row = false;
    bool first_cell = true;
    for (const XmlNode& cell : row.children) {
      if (!is_math(cell, "e")) continue;
      latex_push_raw(out, first_cell ? " " : " & ");
      first_cell = false;
      LatexBuilder content;
      // A cell is a grandchild of the matrix node (m, then mr, then e), hence depth + 2.
      walk(cell, content, OmmlMode::Normal, depth + 2);
      latex_push_builder(out, content);
    }
  }
  latex_push(out, " \\end{matrix}");
}

OMML_RULE void equation_array(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  std::vector<LatexBuilder> rows;
  std::size_t position = 0;
  // next_eq_array_row advances position and returns the next row, and nullopt ends the loop.
  while (std::optional<LatexBuilder> row = omml_detail::next_eq_array_row(node, position, depth)) {
    rows.push_back(std::move(*row));
  }
  // If any row carries an "&" alignment point, the whole array uses aligned; otherwise it uses
  // gathered.
  const bool aligned = std::any_of(rows.begin(), rows.end(), [](const LatexBuilder& row) {
    return row.latex.find('&') != std::string::npos;
  });
  const std::string_view name = aligned ? "aligned" : "gathered";
  latex_push(out, "\\begin{" + std::string(name) + "}");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) latex_push(out, " \\\\");
    latex_push_raw(out, " ");
    latex_push_builder(out, rows[i]);
  }
  latex_push(out, " \\end{" + std::string(name) + "}");
}

std::optional<std::string_view> run_style(const XmlNode& run) {
  // The scr setting is checked first and wins, so a run with both scr "script" and sty "b" gets
  // only \mathcal. Each setting takes its word or its digit form. An unknown scr value falls
  // through to sty, and any other case returns nullopt.
  if (const std::optional<std::string> scr = omml_run_property(run.children, "scr")) {
    if (*scr == "script" || *scr == "1") return "\\mathcal";
    if (*scr == "fraktur" || *scr == "2") return "\\mathfrak";
    if (*scr == "double-struck" || *scr == "3") return "\\mathbb";
    if (*scr == "sans-serif" || *scr == "4") return "\\mathsf";
    if (*scr == "monospace" || *scr == "5") return "\\mathtt";
  }
  if (const std::optional<std::string> sty = omml_run_property(run.children, "sty")) {
    if (*sty == "p" || *sty == "0") return "\\mathrm";
    if (*sty == "b" || *sty == "1") return "\\mathbf";
    if (*sty == "bi" || *sty == "3") return "\\boldsymbol";
  }
  return std::nullopt;
}

// If the run has "t" children, their texts are joined and returned as they are, blank or not. Only
// without them are direct text nodes used, and a blank result there counts as no text.
std::string run_text(const XmlNode& run) {
  std::string text;
  bool has_t = false;
  for (const XmlNode& child : run.children) {
    if (!is_math(child, "t")) continue;
    has_t = true;
    text += math_xml::text_content(child);
  }
  if (has_t) return text;
  for (const XmlNode& child : run.children) {
    if (child.is_text()) text += child.text();
  }
  if (math_text::is_blank(text)) text.clear();
  return text;
}

OMML_RULE void run(const XmlNode& node, LatexBuilder& out, OmmlMode mode) {
  const std::string text = run_text(node);
  // An empty run writes nothing at all, not even its style command.
  if (text.empty()) return;
  const std::optional<std::string> normal_text = omml_run_property(node.children, "nor");
  // A run with nor on is escaped as text, and it skips function names, Greek letters and styles.
  if (normal_text && omml_is_on(*normal_text)) {
    latex_escape_text(out, text);
    return;
  }
  if (mode == OmmlMode::FunctionName) {
    if (const std::optional<std::string> command = function_name_command(text)) {
      latex_push_raw(out, *command);
      return;
    }
  }
  LatexBuilder body;
  if (mode == OmmlMode::EquationRow) {
    // "&" marks an alignment point of the row.
    std::string_view rest = text;
    for (;;) {
      const std::size_t amp = rest.find('&');
      // substr(0, npos) takes the whole rest once no "&" remains. "a&=b" thus passes "a", then " &
      // ", then "=b" through greek_letter_command.
      greek_letter_command(body, rest.substr(0, amp));
      if (amp == std::string_view::npos) break;
      latex_push(body, " & ");
      rest.remove_prefix(amp + 1);
    }
  } else {
    greek_letter_command(body, text);
  }
  // The style command wraps the whole body, alignment points included.
  if (const std::optional<std::string_view> style = run_style(node)) {
    latex_push_command(out, *style, body);
  } else {
    latex_push_builder(out, body);
  }
}

enum class Kind : std::uint8_t {
  Other, Delimiters, Fraction, Radical, Accent, Bar, Box, BorderBox, Phantom, GroupChar, Function,
  LimLow, LimUpp, Sub, Sup, SubSup, Pre, Nary, Matrix, EqArray, Run, Text,
};

Kind kind_of(std::string_view name) {
  struct Entry {
    std::string_view name;
    Kind kind;
  };
  // lower_bound needs this table sorted by name, and the static_assert enforces it at compile
  // time, so an entry added out of order stops the build.
  static constexpr Entry table[] = {
      {"acc", Kind::Accent},      {"bar", Kind::Bar},         {"borderBox", Kind::BorderBox},
      {"box", Kind::Box},         {"d", Kind::Delimiters},    {"eqArr", Kind::EqArray},
      {"f", Kind::Fraction},      {"func", Kind::Function},   {"groupChr", Kind::GroupChar},
      {"limLow", Kind::LimLow},   {"limUpp", Kind::LimUpp},   {"m", Kind::Matrix},
      {"nary", Kind::Nary},       {"phant", Kind::Phantom},   {"r", Kind::Run},
      {"rad", Kind::Radical},     {"sPre", Kind::Pre},        {"sSub", Kind::Sub},
      {"sSubSup", Kind::SubSup},  {"sSup", Kind::Sup},        {"t", Kind::Text},
  };
  static_assert(std::is_sorted(std::begin(table), std::end(table),
                               [](const Entry& a, const Entry& b) { return a.name < b.name; }));
  const auto it = std::lower_bound(std::begin(table), std::end(table), name,
                                   [](const Entry& e, std::string_view n) { return e.name < n; });
  // lower_bound returns the first entry not less than name, so an exact compare is still needed;
  // names not in the table map to Other.
  return it != std::end(table) && it->name == name ? it->kind : Kind::Other;
}

// A foreign element with one of these local names is dropped together with all its content.
bool is_skipped_foreign(std::string_view name) {
  return name == "del" || name == "rPr" || name == "pPr" || name == "moveFrom";
}

// One element child of a walked node, at `depth`.
void convert_child(const XmlNode& node, LatexBuilder& out, OmmlMode mode, unsigned depth) {
  if (!math_xml::in_namespace(node, omml_namespace)) {
    // Any other foreign element is transparent. Its children are converted at this same depth
    // chain and in the caller's mode.
    if (!is_skipped_foreign(node.name)) walk(node, out, mode, depth);
    return;
  }
  switch (kind_of(node.name)) {
    case Kind::Delimiters: return delimiters(node, out, depth);
    case Kind::Fraction: return fraction(node, out, depth);
    case Kind::Radical: return radical(node, out, depth);
    case Kind::Accent: return accent(node, out, depth);
    case Kind::Bar: return bar(node, out, depth);
    case Kind::Box: return group_in_mode(node, out, mode, depth);
    case Kind::BorderBox: return command_group(node, out, "\\boxed", depth);
    case Kind::Phantom: return phantom(node, out, mode, depth);
    case Kind::GroupChar: return group_character(node, out, depth);
    case Kind::Function: return function_application(node, out, depth);
    case Kind::LimLow: return limit(node, out, mode, true, depth);
    case Kind::LimUpp: return limit(node, out, mode, false, depth);
    case Kind::Sub: return script(node, out, Sub, depth);
    case Kind::Sup: return script(node, out, Sup, depth);
    case Kind::SubSup: return script(node, out, Sub | Sup, depth);
    case Kind::Pre: return pre_script(node, out, depth);
    case Kind::Nary: return omml_detail::nary_to_latex(node, out, depth);
    case Kind::Matrix: return matrix(node, out, depth);
    case Kind::EqArray: return equation_array(node, out, depth);
    case Kind::Run: return run(node, out, mode);
    // A bare "t" outside a run gets only the Greek-letter mapping, with no style, nor or alignment
    // handling.
    case Kind::Text: return greek_letter_command(out, math_xml::text_content(node));
    case Kind::Other:
      // Property elements ("oMathParaPr", "ctrlPr", ...) say nothing to LaTeX;
      // containers met out of place ("e", "num", "oMath", ...) are walked into.
      if (!node.name.ends_with("Pr")) walk(node, out, mode, depth);
      return;
  }
}

}  // namespace

namespace omml_detail {

void walk(const XmlNode& node, LatexBuilder& out, OmmlMode mode, unsigned depth) {
  // At max_depth the node's content is dropped silently, and the elements above it still convert.
  if (depth >= max_depth) return;
  for (const XmlNode& child : node.children) {
    // Only element children are converted here; text nodes are read only by run_text.
    if (child.is_element()) convert_child(child, out, mode, depth + 1);
  }
}

}  // namespace omml_detail

void omml_element_to_latex(const XmlNode& node, LatexBuilder& out, OmmlMode mode) {
  // Writes into the caller's builder at depth 0, with no normalization.
  walk(node, out, mode, 0);
}

std::vector<std::string> omml_to_latex(const XmlNode& node) {
  std::vector<std::string> formulas;
  std::size_t position = 0;
  // next_omath_latex advances position and yields one formula string at a time until it returns
  // nullopt.
  while (std::optional<std::string> latex = omml_detail::next_omath_latex(node, position, 0)) {
    formulas.push_back(std::move(*latex));
  }
  // If no formula is found, the whole node is walked and normalized as a single formula. A result
  // that is empty after normalizing gives an empty vector.
  if (formulas.empty()) {
    LatexBuilder out;
    walk(node, out, OmmlMode::Normal, 0);
    std::string latex = normalize_latex(out.latex);
    if (!latex.empty()) formulas.push_back(std::move(latex));
  }
  return formulas;
}

}  // namespace converter
