/*
 * Converts Office Math (OMML) element trees to LaTeX. omml_to_latex gathers one string per formula
 * that next_omath_latex yields; if there are none, it walks the whole node as one formula. walk
 * passes each element child to convert_child, which uses kind_of to pick a rule. A rule builds its
 * sub-formulas in local LatexBuilders, through child_latex or walk, and hands them to a helper
 * that writes the output. Depth rises by one per level so that walk can stop at max_depth, and an
 * OmmlMode travels down only where a rule passes it on; most children are converted in Normal
 * mode.
 */
#include "math/omml.h"

#include <algorithm>
#include <optional>

#include "conversion_limits.h"
#include "math/latex_escape.h"
#include "math/latex_tables.h"
#include "math/math_text.h"
#include "math/math_xml.h"
#include "math/omml_properties.h"
#include "containers/xml/xml_query.h"

// Stack discipline: a tree as deep as the XML parser allows must convert on a
// small thread stack, also with AddressSanitizer's larger frames. The
// functions on the recursive path (the walk, the element rules, the child
// conversions) hold nothing but the sub-formulas they are building; reading
// properties and writing the output happen in out-of-line helpers whose
// frames are gone before the next level is entered.
#define OMML_HELPER [[gnu::noinline]] static
#define OMML_RULE [[gnu::noinline]] static

namespace converter {

namespace {

using omml_detail::child_latex;
using omml_detail::walk;

// Elements deeper than the XML parser can produce (its limit, plus empty
// elements one level below it) come only from other tree builders; they are
// dropped rather than risk the stack.
constexpr unsigned max_depth = static_cast<unsigned>(limits::max_xml_depth) + 1;

// Every element gets exactly one kind: Skip drops the element with its subtree, and Walk converts
// its element children in the caller's mode with no markup of its own.
enum class Kind : std::uint8_t {
  Skip, Walk, Delimiters, Fraction, Radical, Accent, Bar, Box, BorderBox, Phantom, GroupChar,
  Function, LimLow, LimUpp, Sub, Sup, SubSup, Pre, Nary, Matrix, EqArray, Run, Text,
};

// Elements outside the OMML namespace are either skipped or walked. OMML names are found by binary
// search in the table. For example "sSubSup" gives SubSup, "ctrlPr" (not in the table, ends in
// "Pr") gives Skip, and "num" gives Walk.
OMML_HELPER Kind kind_of(const XmlNode& node) {
  if (!math_xml::in_namespace(node, omml_namespace)) {
    // Deleted and moved-away content and WordprocessingML properties carry no
    // math; every other wrapper ("ins", "smartTag", ...) is walked into.
    const std::string_view name = node.name;
    const bool skipped = name == "del" || name == "rPr" || name == "pPr" || name == "moveFrom";
    return skipped ? Kind::Skip : Kind::Walk;
  }
  struct Entry {
    std::string_view name;
    Kind kind;
  };
  static constexpr Entry table[] = {
      {"acc", Kind::Accent},      {"bar", Kind::Bar},         {"borderBox", Kind::BorderBox},
      {"box", Kind::Box},         {"d", Kind::Delimiters},    {"eqArr", Kind::EqArray},
      {"f", Kind::Fraction},      {"func", Kind::Function},   {"groupChr", Kind::GroupChar},
      {"limLow", Kind::LimLow},   {"limUpp", Kind::LimUpp},   {"m", Kind::Matrix},
      {"nary", Kind::Nary},       {"phant", Kind::Phantom},   {"r", Kind::Run},
      {"rad", Kind::Radical},     {"sPre", Kind::Pre},        {"sSub", Kind::Sub},
      {"sSubSup", Kind::SubSup},  {"sSup", Kind::Sup},        {"t", Kind::Text},
  };
  // lower_bound needs the table sorted by byte order, so an entry added out of order fails to
  // compile. Uppercase sorts first, so "sPre" precedes "sSub", and "sSubSup" precedes "sSup".
  static_assert(std::is_sorted(std::begin(table), std::end(table),
                               [](const Entry& a, const Entry& b) { return a.name < b.name; }));
  const std::string_view name = node.name;
  const auto it = std::lower_bound(std::begin(table), std::end(table), name,
                                   [](const Entry& e, std::string_view n) { return e.name < n; });
  // lower_bound returns the first entry not less than the name, which may be a later name, so
  // equality must be checked too.
  if (it != std::end(table) && it->name == name) return it->kind;
  // Property elements ("oMathParaPr", "ctrlPr", ...) say nothing to LaTeX;
  // containers met out of place ("e", "num", "oMath", ...) are walked into.
  return name.ends_with("Pr") ? Kind::Skip : Kind::Walk;
}

// An absent property compares unequal, so the result is false whatever `value` is.
OMML_HELPER bool property_is(const XmlNode& node, std::string_view container, std::string_view name,
                             std::string_view value) {
  const std::optional<std::string> v = omml_property(node.children, container, name);
  return v && *v == value;
}

// An on/off property; `absent` is its meaning when it is missing.
OMML_HELPER bool property_on(const XmlNode& node, std::string_view container, std::string_view name,
                             bool absent) {
  const std::optional<std::string> v = omml_property(node.children, container, name);
  return v ? omml_is_on(*v) : absent;
}

// The first character of a property; `fallback` when absent or empty.
OMML_HELPER char32_t property_char(const XmlNode& node, std::string_view container,
                                   std::string_view name, char32_t fallback) {
  return first_code_point(omml_property(node.children, container, name)).value_or(fallback);
}

// Callers loop until this returns null, keeping `position` between calls so that each call yields
// the next child with that name.
const XmlNode* next_math_child(const XmlNode& node, std::size_t& position, std::string_view name) {
  return omml_detail::next_math_child(node.children, position, name);
}

// ---- delimiters ----------------------------------------------------------

struct Fences {
  // Each member holds LaTeX delimiter text, ready to follow \left, \middle or \right.
  std::string_view begin;
  std::string_view separator;  // empty: a comma separates
  std::string_view end;
};

// The fence for a delimiter property: the default when absent, "." when
// present but empty.
std::string_view fence(const std::optional<std::string>& value, char32_t fallback) {
  // For example, an absent begChr gives the command for '(', an empty one gives ".", LaTeX's
  // invisible delimiter, and "[" gives the command for '['.
  if (!value) return delimiter_command(fallback);
  if (value->empty()) return ".";
  return delimiter_command(first_code_point(value).value_or(fallback));
}

// A sepChr that is present but empty becomes an empty view, which push_separator writes as a
// comma. An absent sepChr gives the '|' default, so with no dPr at all the fences are '(', '|' and
// ')'.
OMML_HELPER Fences delimiter_fences(const XmlNode& node) {
  const std::optional<std::string> separator = omml_property(node.children, "dPr", "sepChr");
  return {
      fence(omml_property(node.children, "dPr", "begChr"), U'('),
      separator && separator->empty() ? std::string_view() : fence(separator, U'|'),
      fence(omml_property(node.children, "dPr", "endChr"), U')'),
  };
}

OMML_HELPER void push_fence(LatexBuilder& out, std::string_view command, std::string_view fence) {
  latex_push_raw(out, command);
  latex_push(out, fence);
}

OMML_HELPER void push_separator(LatexBuilder& out, std::string_view separator) {
  if (separator.empty()) {
    latex_push(out, ",");
  } else {
    push_fence(out, "\\middle", separator);
  }
}

// Each "e" is walked one level below this element in its own builder, and consecutive parts are
// joined by the separator. With the defaults, two parts a and b come out roughly as \left( a
// \middle| b \right).
OMML_RULE void delimiters(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  const Fences fences = delimiter_fences(node);
  push_fence(out, "\\left", fences.begin);
  std::size_t position = 0;
  bool first = true;
  while (const XmlNode* e = next_math_child(node, position, "e")) {
    if (!first) push_separator(out, fences.separator);
    first = false;
    LatexBuilder part;
    walk(*e, part, OmmlMode::Normal, depth + 1);
    latex_push_builder(out, part);
  }
  push_fence(out, "\\right", fences.end);
}

// ---- fractions, radicals, accents, bars, boxes ---------------------------

enum class FractionType : std::uint8_t { Bar, Linear, Skewed, NoBar };

// An absent or unrecognised type gives the ordinary barred fraction.
OMML_HELPER FractionType fraction_type(const XmlNode& node) {
  const std::optional<std::string> type = omml_property(node.children, "fPr", "type");
  if (type && *type == "lin") return FractionType::Linear;
  if (type && *type == "skw") return FractionType::Skewed;
  if (type && *type == "noBar") return FractionType::NoBar;
  return FractionType::Bar;
}

// Linear writes {num}/{den}, and Skewed writes an empty base with the numerator as superscript and
// the denominator as subscript. NoBar wraps the \atop in its own braces, because \atop is infix
// and would otherwise take in everything around it in the enclosing group.
OMML_HELPER void write_fraction(LatexBuilder& out, FractionType type, const LatexBuilder& num,
                                const LatexBuilder& den) {
  switch (type) {
    case FractionType::Linear:
      latex_push_group(out, num);
      latex_push(out, "/");
      latex_push_group(out, den);
      return;
    case FractionType::Skewed:
      latex_push(out, "{}^");
      latex_push_group(out, num);
      latex_push(out, "/_");
      latex_push_group(out, den);
      return;
    case FractionType::NoBar:
      latex_push(out, "{");
      latex_push_builder(out, num);
      latex_push_raw(out, "\\atop");
      latex_push_builder(out, den);
      latex_push(out, "}");
      return;
    case FractionType::Bar:
      latex_push_raw(out, "\\frac");
      latex_push_group(out, num);
      latex_push_group(out, den);
      return;
  }
}

OMML_RULE void fraction(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  const FractionType type = fraction_type(node);
  const LatexBuilder num = child_latex(node, "num", OmmlMode::Normal, depth);
  const LatexBuilder den = child_latex(node, "den", OmmlMode::Normal, depth);
  write_fraction(out, type, num, den);
}

// An empty degree gives a bare \sqrt, so "deg" elements that convert to nothing add no empty
// optional argument.
OMML_HELPER void write_degree(LatexBuilder& out, const LatexBuilder& degree) {
  latex_push_raw(out, "\\sqrt");
  if (degree.latex.empty()) return;
  latex_push(out, "[");
  latex_push_builder(out, degree);
  latex_push(out, "]");
}

// The block ends the degree builder's life before the radicand is converted. A missing degHide
// counts as off, so the degree is shown.
OMML_RULE void radical(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  {
    LatexBuilder degree;
    if (!property_on(node, "radPr", "degHide", false)) {
      degree = child_latex(node, "deg", OmmlMode::Normal, depth);
    }
    write_degree(out, degree);
  }
  // The radicand always follows as a braced group, so \sqrt takes it as its argument.
  latex_push_group(out, child_latex(node, "e", OmmlMode::Normal, depth));
}

// The default character applies when chr is absent or empty; a character with no known accent
// command becomes \hat.
OMML_HELPER std::string_view accent_for(const XmlNode& node) {
  const char32_t c = property_char(node, "accPr", "chr", 0x0302);
  return accent_command(c).value_or("\\hat");
}

OMML_HELPER std::string_view bar_command(const XmlNode& node) {
  // Only pos "top" gives an overline; an absent or other pos gives an underline.
  return property_is(node, "barPr", "pos", "top") ? "\\overline" : "\\underline";
}

// command{first "e"}
OMML_RULE void command_group(const XmlNode& node, LatexBuilder& out, std::string_view command,
                             unsigned depth) {
  latex_push_command(out, command, child_latex(node, "e", OmmlMode::Normal, depth));
}

// {first "e"}, the "e" in the given mode.
OMML_RULE void group_in_mode(const XmlNode& node, LatexBuilder& out, OmmlMode mode, unsigned depth) {
  latex_push_group(out, child_latex(node, "e", mode, depth));
}

// A missing show counts as on, and the content is then written as a plain group in the caller's
// mode. Only an explicit off hides it with \phantom, which keeps its space, and the content is
// then converted in Normal mode.
OMML_RULE void phantom(const XmlNode& node, LatexBuilder& out, OmmlMode mode, unsigned depth) {
  if (property_on(node, "phantPr", "show", true)) {
    group_in_mode(node, out, mode, depth);
  } else {
    command_group(node, out, "\\phantom", depth);
  }
}

// A character that accent_command knows is applied as a command on the body. Otherwise the escaped
// character is stacked over the body, or under it unless pos is "top". The default character is
// used when chr is absent or empty.
OMML_HELPER void write_group_character(LatexBuilder& out, const XmlNode& node, const LatexBuilder& body) {
  const char32_t c = property_char(node, "groupChrPr", "chr", 0x23DF);
  if (const std::optional<std::string_view> command = accent_command(c)) {
    latex_push_command(out, *command, body);
    return;
  }
  const bool top = property_is(node, "groupChrPr", "pos", "top");
  latex_push_raw(out, top ? "\\overset" : "\\underset");
  LatexBuilder symbol;
  latex_escape_math(symbol, c);
  latex_push_group(out, symbol);
  latex_push_group(out, body);
}

OMML_RULE void group_character(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  const LatexBuilder body = child_latex(node, "e", OmmlMode::Normal, depth);
  write_group_character(out, node, body);
}

// ---- functions, limits and scripts ---------------------------------------

OMML_RULE void function_application(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  if (const XmlNode* name = omml_detail::math_child(node.children, "fName")) {
    walk(*name, out, OmmlMode::FunctionName, depth + 1);
  }
  latex_push_group(out, child_latex(node, "e", OmmlMode::Normal, depth));
}

OMML_HELPER void write_limit(LatexBuilder& out, OmmlMode mode, bool lower, const LatexBuilder& body,
                             const LatexBuilder& lim) {
  if (mode == OmmlMode::FunctionName) {
    // Inside a function name the limit is a script of the name: \lim_{n}.
    latex_push_builder(out, body);
    latex_push_char(out, lower ? U'_' : U'^');
    latex_push_group(out, lim);
  } else {
    latex_push_raw(out, lower ? "\\underset" : "\\overset");
    latex_push_group(out, lim);
    latex_push_group(out, body);
  }
}

// The body keeps the caller's mode, so a limLow inside fName still converts its "lim" run through
// function_name_command. The limit itself is always converted in Normal mode.
OMML_RULE void limit(const XmlNode& node, LatexBuilder& out, OmmlMode mode, bool lower,
                     unsigned depth) {
  const LatexBuilder body = child_latex(node, "e", mode, depth);
  const LatexBuilder lim = child_latex(node, "lim", OmmlMode::Normal, depth);
  write_limit(out, mode, lower, body, lim);
}

// marker{first child named `name`}
OMML_RULE void script_part(const XmlNode& node, LatexBuilder& out, char32_t marker,
                           std::string_view name, unsigned depth) {
  latex_push_char(out, marker);
  latex_push_group(out, child_latex(node, name, OmmlMode::Normal, depth));
}

// The subscript is written before the superscript, so sSubSup gives base_{sub}^{sup}.
OMML_RULE void script(const XmlNode& node, LatexBuilder& out, bool sub, bool sup, unsigned depth) {
  latex_push_operand(out, child_latex(node, "e", OmmlMode::Normal, depth));
  if (sub) script_part(node, out, U'_', "sub", depth);
  if (sup) script_part(node, out, U'^', "sup", depth);
}

// The empty group {} carries the prescripts, so {}_{a}^{b} is followed by the base, as in
// {}_{a}^{b}{x}.
OMML_RULE void pre_script(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  latex_push(out, "{}_");
  latex_push_group(out, child_latex(node, "sub", OmmlMode::Normal, depth));
  script_part(node, out, U'^', "sup", depth);
  latex_push_group(out, child_latex(node, "e", OmmlMode::Normal, depth));
}

// ---- matrices and equation arrays ----------------------------------------

OMML_RULE void matrix_row(const XmlNode& row, LatexBuilder& out, unsigned depth) {
  std::size_t position = 0;
  bool first = true;
  while (const XmlNode* cell = next_math_child(row, position, "e")) {
    latex_push_raw(out, first ? " " : " & ");
    first = false;
    LatexBuilder content;
    walk(*cell, content, OmmlMode::Normal, depth + 1);
    latex_push_builder(out, content);
  }
}

// Rows ("mr") are joined with " \\" and converted one level below the matrix, so their cells sit
// two levels below it.
OMML_RULE void matrix(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  latex_push(out, "\\begin{matrix}");
  std::size_t position = 0;
  bool first = true;
  while (const XmlNode* row = next_math_child(node, position, "mr")) {
    if (!first) latex_push(out, " \\\\");
    first = false;
    matrix_row(*row, out, depth + 1);
  }
  latex_push(out, " \\end{matrix}");
}

// With no rows this writes an empty gathered environment. A single '&' in any row turns the whole
// array into aligned.
OMML_HELPER void write_equation_array(LatexBuilder& out, const std::vector<LatexBuilder>& rows) {
  // Alignment points, whoever wrote the "&", make the rows aligned.
  const bool aligned = std::any_of(rows.begin(), rows.end(), [](const LatexBuilder& row) {
    return row.latex.find('&') != std::string::npos;
  });
  const std::string name = aligned ? "aligned" : "gathered";
  latex_push(out, "\\begin{" + name + "}");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) latex_push(out, " \\\\");
    latex_push_raw(out, " ");
    latex_push_builder(out, rows[i]);
  }
  latex_push(out, " \\end{" + name + "}");
}

// Callers pass only an engaged optional, which the loop condition in equation_array ensures; the
// row is moved out, not copied.
OMML_HELPER void add_row(std::vector<LatexBuilder>& rows, std::optional<LatexBuilder>& row) {
  rows.push_back(std::move(*row));
}

// All rows are collected before anything is written, because the environment name depends on every
// row.
OMML_RULE void equation_array(const XmlNode& node, LatexBuilder& out, unsigned depth) {
  std::vector<LatexBuilder> rows;
  std::size_t position = 0;
  while (std::optional<LatexBuilder> row = omml_detail::next_eq_array_row(node, position, depth)) {
    add_row(rows, row);
  }
  write_equation_array(out, rows);
}

// ---- runs ----------------------------------------------------------------

std::optional<std::string_view> run_style(const XmlNode& run) {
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

// Text from "t" children is concatenated. Only when there is none are the run's direct text nodes
// used, and a blank result from that fallback becomes empty. Blank text inside "t" is kept.
std::string run_text(const XmlNode& run) {
  std::string text;
  bool has_t = false;
  for (const XmlNode& child : run.children) {
    if (!math_xml::is_element(child, omml_namespace, "t")) continue;
    has_t = true;
    text += xml_text_content(child.children);
  }
  if (has_t) return text;
  for (const XmlNode& child : run.children) {
    if (child.is_text()) text += child.text();
  }
  if (is_blank(text)) text.clear();
  return text;
}

// An empty run writes nothing. A run with "nor" on is escaped as text, ignoring both mode and
// style. In FunctionName mode a text with a known function command is written as that command
// alone, with no style applied.
OMML_HELPER void run(const XmlNode& node, LatexBuilder& out, OmmlMode mode) {
  const std::string text = run_text(node);
  if (text.empty()) return;
  const std::optional<std::string> normal_text = omml_run_property(node.children, "nor");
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
    // For example, "x&=y" gives "x", " & ", "=y". substr with npos takes the rest, and a trailing
    // '&' leaves an empty last piece.
    for (;;) {
      const std::size_t amp = rest.find('&');
      greek_letter_command(body, rest.substr(0, amp));
      if (amp == std::string_view::npos) break;
      latex_push(body, " & ");
      rest.remove_prefix(amp + 1);
    }
  } else {
    greek_letter_command(body, text);
  }
  if (const std::optional<std::string_view> style = run_style(node)) {
    latex_push_command(out, *style, body);
  } else {
    latex_push_builder(out, body);
  }
}

// A "t" met outside a run is converted as it stands, with no style or mode.
OMML_HELPER void free_text(const XmlNode& node, LatexBuilder& out) {
  greek_letter_command(out, xml_text_content(node.children));
}

// One element child of a walked node, at `depth`.
OMML_RULE void convert_child(const XmlNode& node, LatexBuilder& out, OmmlMode mode, unsigned depth) {
  switch (kind_of(node)) {
    case Kind::Skip: return;
    case Kind::Walk: return walk(node, out, mode, depth);
    case Kind::Delimiters: return delimiters(node, out, depth);
    case Kind::Fraction: return fraction(node, out, depth);
    case Kind::Radical: return radical(node, out, depth);
    case Kind::Accent: return command_group(node, out, accent_for(node), depth);
    case Kind::Bar: return command_group(node, out, bar_command(node), depth);
    case Kind::Box: return group_in_mode(node, out, mode, depth);
    case Kind::BorderBox: return command_group(node, out, "\\boxed", depth);
    case Kind::Phantom: return phantom(node, out, mode, depth);
    case Kind::GroupChar: return group_character(node, out, depth);
    case Kind::Function: return function_application(node, out, depth);
    case Kind::LimLow: return limit(node, out, mode, true, depth);
    case Kind::LimUpp: return limit(node, out, mode, false, depth);
    case Kind::Sub: return script(node, out, true, false, depth);
    case Kind::Sup: return script(node, out, false, true, depth);
    case Kind::SubSup: return script(node, out, true, true, depth);
    case Kind::Pre: return pre_script(node, out, depth);
    case Kind::Nary: return omml_detail::nary_to_latex(node, out, depth);
    case Kind::Matrix: return matrix(node, out, depth);
    case Kind::EqArray: return equation_array(node, out, depth);
    case Kind::Run: return run(node, out, mode);
    case Kind::Text: return free_text(node, out);
  }
}

}  // namespace

namespace omml_detail {

// Text children are ignored here. At max_depth nothing is written, so a too-deep subtree yields no
// output instead of deeper recursion.
void walk(const XmlNode& node, LatexBuilder& out, OmmlMode mode, unsigned depth) {
  if (depth >= max_depth) return;
  for (const XmlNode& child : node.children) {
    if (child.is_element()) convert_child(child, out, mode, depth + 1);
  }
}

}  // namespace omml_detail

// Starts at depth 0 with the caller's mode and no normalisation.
void omml_element_to_latex(const XmlNode& node, LatexBuilder& out, OmmlMode mode) {
  walk(node, out, mode, 0);
}

// When next_omath_latex yields nothing, the node is treated as one formula, and an empty
// normalised result is dropped, so the vector may be empty.
std::vector<std::string> omml_to_latex(const XmlNode& node) {
  std::vector<std::string> formulas;
  std::size_t position = 0;
  while (std::optional<std::string> latex = omml_detail::next_omath_latex(node, position, 0)) {
    formulas.push_back(std::move(*latex));
  }
  if (formulas.empty()) {
    LatexBuilder out;
    walk(node, out, OmmlMode::Normal, 0);
    std::string latex = normalize_latex(out.latex);
    if (!latex.empty()) formulas.push_back(std::move(latex));
  }
  return formulas;
}

}  // namespace converter
