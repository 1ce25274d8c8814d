#include "math/mathml.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/ascii_case.h"
#include "conversion_limits.h"
#include "math/latex_escape.h"
#include "math/latex_tables.h"
#include "math/math_text.h"
#include "containers/xml/xml_query.h"

// Stack discipline: a tree as deep as the XML parser allows must convert on a
// small thread stack, also with AddressSanitizer's larger frames. Every rule
// lives in a function of its own, kept out of line, so that one level of
// nesting costs only the frame of the rule in use; the rules that recurse hold
// nothing but the sub-formulas they build, and read attributes and text in
// out-of-line helpers whose frames are gone before the next level is entered.
#define MATHML_RULE [[gnu::noinline]] static
#define MATHML_HELPER [[gnu::noinline]] static

namespace converter {

namespace {


// Elements deeper than the XML parser can produce (its limit, plus empty
// elements one level below it) come only from other tree builders; they are
// dropped rather than risk the stack.
constexpr unsigned max_depth = static_cast<unsigned>(limits::max_xml_depth) + 1;

void convert(const XmlNode& node, LatexBuilder& builder, unsigned depth);

MATHML_HELPER const XmlNode* element_child(const XmlNode& node, std::size_t index) {
  for (const XmlNode& child : node.children) {
    if (!child.is_element()) continue;
    if (index == 0) return &child;
    --index;
  }
  return nullptr;
}

// Fixed pieces and names are passed to the recursive rules' helpers as C
// strings: a string_view argument would be materialised in the caller's
// frame under AddressSanitizer.
MATHML_HELPER void put(LatexBuilder& builder, const char* text) { latex_push(builder, text); }
MATHML_HELPER void put_raw(LatexBuilder& builder, const char* text) { latex_push_raw(builder, text); }
MATHML_HELPER bool named(const XmlNode* node, const char* name) {
  return node != nullptr && node->name == name;
}

// Writing sub-formulas. The rules describe each sub-formula as converted
// into a fresh builder and then appended (bare, or in braces). Converting it
// straight into the output gives the same text: the space rule applies at
// its first piece as it would to the appended whole, and "{" and "}" clear
// the flag as a group does. So sub-formulas are written in place, and only
// those whose text must be seen first (a script base, the base of an accent)
// are built apart; this keeps the recursive frames small.

// One node, appended (mathml_node_to_latex followed by latex_push).
MATHML_RULE void push_node(LatexBuilder& builder, const XmlNode& node, unsigned depth) {
  convert(node, builder, depth);
}

// Every element child, appended in order (mathml_children_to_latex).
MATHML_RULE void push_children(LatexBuilder& builder, const XmlNode& node, unsigned depth) {
  for (const XmlNode& child : node.children) {
    if (child.is_element()) convert(child, builder, depth + 1);
  }
}

// {node}
MATHML_RULE void push_node_group(LatexBuilder& builder, const XmlNode& node, unsigned depth) {
  put(builder, "{");
  convert(node, builder, depth);
  put(builder, "}");
}

// command{children}
MATHML_RULE void push_children_command(LatexBuilder& builder, const char* command,
                                       const XmlNode& node, unsigned depth) {
  put_raw(builder, command);
  put(builder, "{");
  push_children(builder, node, depth);
  put(builder, "}");
}

// A script: the marker, then the converted node in braces; nothing when
// the node is absent (latex_push_script).
MATHML_RULE void push_script(LatexBuilder& builder, char32_t marker, const XmlNode* node, unsigned depth) {
  if (node == nullptr) return;
  latex_push_char(builder, marker);
  push_node_group(builder, *node, depth);
}

std::string_view trim_line_breaks(std::string_view text) {
  while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

bool is_tex_encoding(std::string_view value) {
  const std::string lower = ascii_lower(trim_white_space(value));
  return lower == "application/x-tex" || lower == "tex" || lower == "latex" ||
         lower == "application/x-latex";
}

bool all_code_points(std::string_view text, bool (*test)(char32_t)) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!test(next_utf8_char(text, pos))) return false;
  }
  return true;
}

bool is_identifier_letter(char32_t c) {
  return is_ascii_letter(c) || (c >= 0xAA && is_alphabetic(c));
}

// An mi or mo holding a word that names a function (lim, sin, foo).
MATHML_HELPER bool is_function_name_token(const XmlNode& node) {
  if (node.name != "mi" && node.name != "mo") return false;
  const std::string text = xml_text_content(node.children);
  const std::string_view word = trim_white_space(text);
  return count_code_points(word, 2) > 1 && function_name_command(word).has_value();
}

bool is_zero_thickness(std::string_view value) {
  const std::string_view v = trim_white_space(value);
  return v == "0" || v == "0px";
}

// Separator characters of an mfenced: every non-white-space character.
std::u32string parse_fence_separators(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = next_utf8_char(text, pos);
    if (!is_white_space(c)) out.push_back(c);
  }
  return out;
}

std::string_view fence(std::string_view text) {
  if (text.empty()) return ".";
  std::size_t pos = 0;
  return delimiter_command(next_utf8_char(text, pos));
}

// ---- token elements ------------------------------------------------------

// Appends the first TeX annotation when it has text; false otherwise.
MATHML_HELPER bool push_tex_annotation(const XmlNode& node, LatexBuilder& builder) {
  for (const XmlNode& child : node.children) {
    if (!child.is_element() || child.name != "annotation") continue;
    const std::optional<std::string_view> encoding = xml_attr(child.attributes, "encoding");
    if (!encoding || !is_tex_encoding(*encoding)) continue;
    const std::string text = xml_text_content(child.children);
    const std::string_view tex = trim_white_space(text);
    if (tex.empty()) return false;
    latex_push(builder, sanitize_utf8(tex));
    return true;
  }
  return false;
}

MATHML_HELPER const XmlNode* presentation_child(const XmlNode& node) {
  for (const XmlNode& child : node.children) {
    if (child.is_element() && child.name != "annotation" && child.name != "annotation-xml") {
      return &child;
    }
  }
  return nullptr;
}

MATHML_RULE void semantics(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  if (push_tex_annotation(node, builder)) return;
  if (const XmlNode* child = presentation_child(node)) convert(*child, builder, depth + 1);
}

std::optional<std::string_view> variant_command(std::string_view variant, bool single) {
  if (variant == "bold") return "\\mathbf";
  if (variant == "bold-italic") return "\\boldsymbol";
  if (variant == "double-struck") return "\\mathbb";
  if (variant == "script" || variant == "bold-script") return "\\mathcal";
  if (variant == "fraktur" || variant == "bold-fraktur") return "\\mathfrak";
  if (variant == "sans-serif" || variant == "bold-sans-serif" || variant == "sans-serif-italic" ||
      variant == "sans-serif-bold-italic") {
    return "\\mathsf";
  }
  if (variant == "monospace") return "\\mathtt";
  if (variant == "normal" && single) return "\\mathrm";
  return std::nullopt;
}

MATHML_RULE void identifier(const XmlNode& node, LatexBuilder& builder) {
  const std::string content = xml_text_content(node.children);
  const std::string_view text = trim_white_space(content);
  if (text.empty()) return;
  const std::optional<std::string_view> variant = xml_attr(node.attributes, "mathvariant");
  const bool single = count_code_points(text, 2) == 1;
  LatexBuilder letters;
  if (!single && (!variant || *variant == "normal") &&
      all_code_points(text, is_identifier_letter)) {
    if (all_code_points(text, is_ascii_letter)) {
      latex_push_raw(builder, function_name_command(text).value_or(std::string()));
    } else {
      greek_letter_command(letters, text);
      latex_push_command(builder, "\\mathrm", letters);
    }
    return;
  }
  greek_letter_command(letters, text);
  const std::optional<std::string_view> command =
      !variant ? std::nullopt : variant_command(*variant, single);
  if (command) {
    latex_push_command(builder, *command, letters);
  } else {
    latex_push(builder, letters.latex);
  }
}

// mathml_operator
MATHML_RULE void operator_token(const XmlNode& node, LatexBuilder& builder) {
  const std::string content = xml_text_content(node.children);
  const std::string_view text = trim_white_space(content);
  if (count_code_points(text, 2) > 1 && all_code_points(text, is_ascii_letter)) {
    latex_push_raw(builder, function_name_command(text).value_or(std::string()));
    return;
  }
  greek_letter_command(builder, text);
}

MATHML_RULE void text_token(const XmlNode& node, LatexBuilder& builder) {
  const std::string content = xml_text_content(node.children);
  if (trim_white_space(content).empty()) return;
  latex_escape_text(builder, trim_line_breaks(content));
}

MATHML_RULE void string_literal(const XmlNode& node, LatexBuilder& builder) {
  const std::optional<std::string_view> lquote = xml_attr(node.attributes, "lquote");
  const std::optional<std::string_view> rquote = xml_attr(node.attributes, "rquote");
  const std::string content = xml_text_content(node.children);
  std::string text(lquote.value_or("\""));
  text += trim_line_breaks(content);
  text += rquote.value_or("\"");
  latex_escape_text(builder, text);
}

MATHML_RULE void space(const XmlNode& node, LatexBuilder& builder) {
  const std::optional<std::string_view> width_attr = xml_attr(node.attributes, "width");
  std::string_view width = trim_white_space(width_attr.value_or("0"));
  const bool negative = width.starts_with("-") || width.starts_with("negative");
  while (width.starts_with("-")) width.remove_prefix(1);
  std::size_t len = 0;
  while (len < width.size() && ((width[len] >= '0' && width[len] <= '9') || width[len] == '.')) ++len;
  const std::string_view number = width.substr(0, len);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  const bool parsed = error == std::errc() && end == number.data() + number.size();
  if (parsed && value == 0) return;
  put(builder, negative ? "\\!" : "\\ ");
}

// ---- layout elements -----------------------------------------------------

MATHML_HELPER void push_base(LatexBuilder& builder, const XmlNode& base, const LatexBuilder& converted) {
  if (big_operator_command(base)) {
    latex_push(builder, converted.latex);
  } else {
    latex_push_operand(builder, converted);
  }
}

MATHML_RULE void push_script_base(LatexBuilder& builder, const XmlNode& base, unsigned depth) {
  LatexBuilder converted;
  convert(base, converted, depth);
  push_base(builder, base, converted);
}

MATHML_RULE void scripts(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const XmlNode* base = element_child(node, 0);
  if (base == nullptr) return;
  push_script_base(builder, *base, depth + 1);
  if (named(&node, "msup")) {
    push_script(builder, U'^', element_child(node, 1), depth + 1);
  } else {
    push_script(builder, U'_', element_child(node, 1), depth + 1);
    if (named(&node, "msubsup")) push_script(builder, U'^', element_child(node, 2), depth + 1);
  }
}

enum class Place : std::uint8_t { Over, Under };

// The accent command for a script that is one accent character; the line and
// brace accents follow the script's place.
MATHML_HELPER std::optional<std::string_view> script_accent(const XmlNode& script, Place place) {
  const std::string content = xml_text_content(script.children);
  char32_t c = 0;
  if (!math_text::single_code_point(trim_white_space(content), c)) return std::nullopt;
  std::optional<std::string_view> command = accent_command(c);
  if (command == "\\overline" || command == "\\underline") {
    command = place == Place::Over ? "\\overline" : "\\underline";
  } else if (command == "\\overbrace" || command == "\\underbrace") {
    command = place == Place::Over ? "\\overbrace" : "\\underbrace";
  }
  return command;
}

MATHML_HELPER bool attr_is(const XmlNode& node, const char* name, const char* value) {
  const std::optional<std::string_view> v = xml_attr(node.attributes, name);
  return v && *v == value;
}

// Puts an accent command around the base when the script is one accent
// character; false when it is not.
MATHML_HELPER bool wrap_in_accent(const XmlNode& script, LatexBuilder& base, Place place) {
  const std::optional<std::string_view> command = script_accent(script, place);
  if (!command) return false;
  LatexBuilder out;
  latex_push_command(out, *command, base);
  base = std::move(out);
  return true;
}

MATHML_HELPER void open_overset(LatexBuilder& out, Place place) {
  latex_push_raw(out, place == Place::Over ? "\\overset" : "\\underset");
  latex_push(out, "{");
}

MATHML_HELPER void close_overset(LatexBuilder& out, LatexBuilder& base) {
  latex_push(out, "}");
  latex_push_group(out, base);
  base = std::move(out);
}

// mathml_under_over: sets the script against the base B, in place: an accent
// command around B when the script is one accent character (unless
// `no_accent`), else \overset or \underset, the script and B.
MATHML_RULE void under_over(const XmlNode& script, LatexBuilder& base, Place place, bool no_accent,
                            unsigned depth) {
  if (!no_accent && wrap_in_accent(script, base, place)) return;
  LatexBuilder out;
  open_overset(out, place);
  convert(script, out, depth);
  close_overset(out, base);
}

// A big operator or a function name as base takes its scripts as limits:
// \sum_{i=1}^{n}, \lim_{x\to0}.
MATHML_HELPER bool takes_limits(const XmlNode& base) {
  return big_operator_command(base) || is_function_name_token(base);
}

MATHML_RULE void limits_form(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  push_node(builder, *element_child(node, 0), depth);
  if (named(&node, "mover")) return push_script(builder, U'^', element_child(node, 1), depth);
  push_script(builder, U'_', element_child(node, 1), depth);
  if (named(&node, "munderover")) push_script(builder, U'^', element_child(node, 2), depth);
}

// The over-script first, then the under-script, each set against the base.
MATHML_RULE void set_under_over_scripts(const XmlNode& node, LatexBuilder& base, unsigned depth) {
  if (named(&node, "mover")) {
    if (const XmlNode* over = element_child(node, 1)) {
      under_over(*over, base, Place::Over, attr_is(node, "accent", "false"), depth);
    }
    return;
  }
  if (named(&node, "munderover")) {
    if (const XmlNode* over = element_child(node, 2)) {
      under_over(*over, base, Place::Over, attr_is(node, "accent", "false"), depth);
    }
  }
  if (const XmlNode* under = element_child(node, 1)) {
    under_over(*under, base, Place::Under, attr_is(node, "accentunder", "false"), depth);
  }
}

MATHML_HELPER void push_latex(LatexBuilder& builder, const LatexBuilder& part) {
  latex_push(builder, part.latex);
}

MATHML_RULE void under_over_element(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const XmlNode* base = element_child(node, 0);
  if (base == nullptr) return;
  if (takes_limits(*base)) return limits_form(node, builder, depth + 1);
  LatexBuilder result;
  convert(*base, result, depth + 1);
  set_under_over_scripts(node, result, depth + 1);
  push_latex(builder, result);
}

enum class FractionStyle : std::uint8_t { Bar, Bevelled, NoBar };

MATHML_HELPER FractionStyle fraction_style(const XmlNode& node) {
  if (attr_is(node, "bevelled", "true")) return FractionStyle::Bevelled;
  const std::optional<std::string_view> thickness = xml_attr(node.attributes, "linethickness");
  if (thickness && is_zero_thickness(*thickness)) return FractionStyle::NoBar;
  return FractionStyle::Bar;
}

MATHML_RULE void fraction(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const XmlNode* num = element_child(node, 0);
  const XmlNode* den = element_child(node, 1);
  if (den == nullptr) return push_children(builder, node, depth);
  switch (fraction_style(node)) {
    case FractionStyle::Bevelled:  // {N}/{D}
      push_node_group(builder, *num, depth + 1);
      put(builder, "/");
      push_node_group(builder, *den, depth + 1);
      return;
    case FractionStyle::NoBar:  // {N\atop D}
      put(builder, "{");
      push_node(builder, *num, depth + 1);
      put_raw(builder, "\\atop");
      push_node(builder, *den, depth + 1);
      put(builder, "}");
      return;
    case FractionStyle::Bar:  // \frac{N}{D}
      put_raw(builder, "\\frac");
      push_node_group(builder, *num, depth + 1);
      push_node_group(builder, *den, depth + 1);
      return;
  }
}

MATHML_RULE void root(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  put_raw(builder, "\\sqrt");
  const XmlNode* base = element_child(node, 0);
  if (base == nullptr) return;
  if (const XmlNode* index = element_child(node, 1)) {
    put(builder, "[");
    push_node(builder, *index, depth + 1);
    put(builder, "]");
  }
  push_node_group(builder, *base, depth + 1);
}

struct FenceSetup {
  std::string_view open;
  std::string_view close;
  std::u32string separators;
};

MATHML_HELPER FenceSetup fence_setup(const XmlNode& node) {
  const std::optional<std::string_view> open = xml_attr(node.attributes, "open");
  const std::optional<std::string_view> close = xml_attr(node.attributes, "close");
  const std::optional<std::string_view> separators = xml_attr(node.attributes, "separators");
  return {fence(open.value_or("(")), fence(close.value_or(")")),
          parse_fence_separators(separators.value_or(","))};
}

MATHML_HELPER void push_fence(LatexBuilder& builder, const char* command, std::string_view fence) {
  latex_push_raw(builder, command);
  latex_push(builder, fence);
}

// Separator number min(index, count), 1-based: the last one repeats.
MATHML_HELPER void push_fence_separator(LatexBuilder& builder, const std::u32string& separators,
                                        std::size_t index) {
  if (index == 0 || separators.empty()) return;
  latex_escape_math(builder, separators[std::min(index, separators.size()) - 1]);
}

MATHML_RULE void fenced(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const FenceSetup setup = fence_setup(node);
  push_fence(builder, "\\left", setup.open);
  std::size_t index = 0;
  for (const XmlNode& child : node.children) {
    if (!child.is_element()) continue;
    push_fence_separator(builder, setup.separators, index++);
    convert(child, builder, depth + 1);
  }
  push_fence(builder, "\\right", setup.close);
}

// "" when the notation has no command: the content goes in plain braces.
MATHML_HELPER const char* enclose_command(const XmlNode& node) {
  const std::optional<std::string_view> notation = xml_attr(node.attributes, "notation");
  const std::string_view trimmed = trim_white_space(notation.value_or("longdiv"));
  std::size_t pos = 0;
  std::size_t end = 0;
  while (pos < trimmed.size()) {
    if (is_white_space(next_utf8_char(trimmed, pos))) break;
    end = pos;
  }
  const std::string_view word = trimmed.substr(0, end);
  if (word == "box" || word == "roundedbox") return "\\boxed";
  if (word == "top") return "\\overline";
  if (word == "bottom" || word == "underline") return "\\underline";
  if (word == "updiagonalstrike" || word == "downdiagonalstrike" || word == "horizontalstrike") {
    return "\\cancel";
  }
  return "";
}

// The notation's command around the content, or the content in plain braces.
MATHML_RULE void enclose(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  push_children_command(builder, enclose_command(node), node, depth);
}

MATHML_HELPER bool is_table_row(const XmlNode& node) {
  return node.is_element() && (node.name == "mtr" || node.name == "mlabeledtr");
}

MATHML_HELPER bool is_table_cell(const XmlNode& node) { return node.is_element() && node.name == "mtd"; }

MATHML_RULE void table_row(const XmlNode& row, LatexBuilder& builder, unsigned depth) {
  bool first_cell = true;
  for (const XmlNode& cell : row.children) {
    if (!is_table_cell(cell)) continue;
    put(builder, first_cell ? " " : " & ");
    first_cell = false;
    push_children(builder, cell, depth + 1);
  }
}

// mathml_table
MATHML_RULE void table(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  put(builder, "\\begin{matrix}");
  bool first_row = true;
  for (const XmlNode& row : node.children) {
    if (!is_table_row(row)) continue;
    if (!first_row) put(builder, " \\\\");
    first_row = false;
    table_row(row, builder, depth + 1);
  }
  put(builder, " \\end{matrix}");
}

// The scripts of an mmultiscripts as (subscript, superscript) pairs: those
// before the first mprescripts, or those after it. An odd count leaves the
// last pair without a superscript; a "none" script is left out.
MATHML_RULE void script_pairs(LatexBuilder& builder, const XmlNode& node, bool prescripts,
                              unsigned depth) {
  bool seen_base = false;
  bool in_prescripts = false;
  const XmlNode* sub = nullptr;
  for (const XmlNode& child : node.children) {
    if (!child.is_element()) continue;
    if (!seen_base) {
      seen_base = true;
      continue;
    }
    if (!in_prescripts && named(&child, "mprescripts")) {
      if (!prescripts) break;
      in_prescripts = true;
      continue;
    }
    if (in_prescripts != prescripts) continue;
    if (sub == nullptr) {
      sub = &child;
      continue;
    }
    if (prescripts) put(builder, "{}");
    if (!named(sub, "none")) push_script(builder, U'_', sub, depth);
    if (!named(&child, "none")) push_script(builder, U'^', &child, depth);
    sub = nullptr;
  }
  if (sub != nullptr) {
    if (prescripts) put(builder, "{}");
    if (!named(sub, "none")) push_script(builder, U'_', sub, depth);
  }
}

MATHML_RULE void multiscripts(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const XmlNode* base = element_child(node, 0);
  if (base == nullptr) return;
  script_pairs(builder, node, true, depth + 1);
  push_node_group(builder, *base, depth + 1);
  script_pairs(builder, node, false, depth + 1);
}

MATHML_RULE void number(const XmlNode& node, LatexBuilder& builder) {
  greek_letter_command(builder, xml_text_content(node.children));
}

enum class Kind : std::uint8_t {
  Other, Nothing, Semantics, Mi, Mn, Mo, Mtext, Ms, Mspace, Scripts, UnderOver, Frac, Sqrt, Root,
  Fenced, Enclose, Phantom, Table, Multiscripts,
};

MATHML_HELPER Kind kind_of(std::string_view name) {
  struct Entry {
    std::string_view name;
    Kind kind;
  };
  static constexpr Entry table[] = {
      {"annotation", Kind::Nothing},     {"annotation-xml", Kind::Nothing},
      {"maligngroup", Kind::Nothing},    {"malignmark", Kind::Nothing},
      {"menclose", Kind::Enclose},       {"mfenced", Kind::Fenced},
      {"mfrac", Kind::Frac},             {"mglyph", Kind::Nothing},
      {"mi", Kind::Mi},                  {"mmultiscripts", Kind::Multiscripts},
      {"mn", Kind::Mn},                  {"mo", Kind::Mo},
      {"mover", Kind::UnderOver},        {"mphantom", Kind::Phantom},
      {"mprescripts", Kind::Nothing},    {"mroot", Kind::Root},
      {"ms", Kind::Ms},                  {"mspace", Kind::Mspace},
      {"msqrt", Kind::Sqrt},             {"msub", Kind::Scripts},
      {"msubsup", Kind::Scripts},        {"msup", Kind::Scripts},
      {"mtable", Kind::Table},           {"mtext", Kind::Mtext},
      {"munder", Kind::UnderOver},       {"munderover", Kind::UnderOver},
      {"none", Kind::Nothing},           {"semantics", Kind::Semantics},
  };
  static_assert(std::is_sorted(std::begin(table), std::end(table),
                               [](const Entry& a, const Entry& b) { return a.name < b.name; }));
  const auto it = std::lower_bound(std::begin(table), std::end(table), name,
                                   [](const Entry& e, std::string_view n) { return e.name < n; });
  return it != std::end(table) && it->name == name ? it->kind : Kind::Other;
}

void convert(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  if (!node.is_element() || depth > max_depth) return;
  switch (kind_of(node.name)) {
    case Kind::Nothing: return;
    case Kind::Semantics: return semantics(node, builder, depth);
    case Kind::Mi: return identifier(node, builder);
    case Kind::Mn: return number(node, builder);
    case Kind::Mo: return operator_token(node, builder);
    case Kind::Mtext: return text_token(node, builder);
    case Kind::Ms: return string_literal(node, builder);
    case Kind::Mspace: return space(node, builder);
    case Kind::Scripts: return scripts(node, builder, depth);
    case Kind::UnderOver: return under_over_element(node, builder, depth);
    case Kind::Frac: return fraction(node, builder, depth);
    case Kind::Sqrt: return push_children_command(builder, "\\sqrt", node, depth);
    case Kind::Root: return root(node, builder, depth);
    case Kind::Fenced: return fenced(node, builder, depth);
    case Kind::Enclose: return enclose(node, builder, depth);
    case Kind::Phantom: return push_children_command(builder, "\\phantom", node, depth);
    case Kind::Table: return table(node, builder, depth);
    case Kind::Multiscripts: return multiscripts(node, builder, depth);
    case Kind::Other: return push_children(builder, node, depth);
  }
}

}  // namespace

void mathml_to_latex(const XmlNode& node, LatexBuilder& builder) { convert(node, builder, 0); }

}  // namespace converter
