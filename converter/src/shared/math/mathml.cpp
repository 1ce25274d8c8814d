/*
 * Converts a MathML element tree into LaTeX written to a LatexBuilder. convert looks an element's
 * name up in a sorted table and hands it to one rule per element kind; rules convert their
 * children by calling back into convert, usually through node_latex or push_node, with the depth
 * raised by one, and anything deeper than max_depth is dropped. A child's LaTeX is built in a
 * fresh builder first so a rule can test it, brace it or wrap it in a command before pushing it.
 * Names not in the table convert their element children in order.
 */
#include "shared/math/mathml.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_limits.h"
#include "shared/math/latex_escape.h"
#include "shared/math/latex_tables.h"
#include "shared/math/math_text.h"
#include "shared/math/math_xml.h"

// Every rule that recurses lives in a function of its own, kept out of line,
// so that one level of nesting costs only the frame of the rule in use: a
// tree as deep as the XML parser allows must convert on a small stack.
#define MATHML_RULE [[gnu::noinline]] static

namespace converter {

namespace {

using math_xml::attr;
using math_xml::text_content;
using math_text::trim_white_space;

// Elements deeper than the XML parser can produce come only from other tree
// builders; they are dropped rather than risk the stack.
constexpr unsigned max_depth = static_cast<unsigned>(limits::max_xml_depth);

// Declared ahead because the rules below and convert call each other.
void convert(const XmlNode& node, LatexBuilder& builder, unsigned depth);

// index counts element children only; text nodes are skipped. Null when there are too few
// elements.
const XmlNode* element_child(const XmlNode& node, std::size_t index) {
  for (const XmlNode& child : node.children) {
    if (!child.is_element()) continue;
    if (index == 0) return &child;
    --index;
  }
  return nullptr;
}

// Accepts null and compares the local name only, not the namespace.
bool has_name(const XmlNode* node, std::string_view name) {
  return node != nullptr && node->name == name;
}

// mathml_node_to_latex: one node into a fresh builder.
LatexBuilder node_latex(const XmlNode& node, unsigned depth) {
  LatexBuilder out;
  // The depth is passed unchanged; callers add one for the child level.
  convert(node, out, depth);
  return out;
}

void push_node(LatexBuilder& builder, const XmlNode& node, unsigned depth) {
  const LatexBuilder part = node_latex(node, depth);
  latex_push(builder, part.latex);
}

// Only element children are converted, each one level deeper; text directly inside the node is
// ignored.
MATHML_RULE void push_children(LatexBuilder& builder, const XmlNode& node, unsigned depth) {
  for (const XmlNode& child : node.children) {
    if (child.is_element()) push_node(builder, child, depth + 1);
  }
}

// mathml_children_to_latex
LatexBuilder children_latex(const XmlNode& node, unsigned depth) {
  LatexBuilder out;
  push_children(out, node, depth);
  return out;
}

// A script: the marker, then the converted node in braces.
void push_script(LatexBuilder& builder, char32_t marker, const XmlNode* node, unsigned depth) {
  // An absent script writes nothing, not even its marker.
  if (node == nullptr) return;
  latex_push_char(builder, marker);
  latex_push_group(builder, node_latex(*node, depth));
}

std::string_view trim_line_breaks(std::string_view text) {
  while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

bool is_tex_encoding(std::string_view value) {
  // Trimmed and lowered for ASCII letters, so " TeX " and "LaTeX" both match.
  std::string lower(trim_white_space(value));
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower == "application/x-tex" || lower == "tex" || lower == "latex" ||
         lower == "application/x-latex";
}

// Empty text passes every test.
bool all_code_points(std::string_view text, bool (*test)(char32_t)) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!test(math_text::next_code_point(text, pos))) return false;
  }
  return true;
}

bool is_identifier_letter(char32_t c) {
  // Beyond ASCII letters, code points from U+00AA up that ICU calls alphabetic; digits and symbols
  // fail.
  return math_text::is_ascii_letter(c) || (c >= 0xAA && math_text::is_alphabetic(c));
}

// An mi or mo holding a word that names a function (lim, sin, foo).
bool is_function_name_token(const XmlNode& node) {
  if (node.name != "mi" && node.name != "mo") return false;
  const std::string text = text_content(node);
  const std::string_view word = trim_white_space(text);
  // A single code point never counts, so "x" is not a function name even when the table would
  // match it.
  return math_text::count_code_points(word, 2) > 1 && function_name_command(word).has_value();
}

bool is_zero_thickness(std::string_view value) {
  const std::string_view v = trim_white_space(value);
  // Only exactly "0" or "0px" after trimming; "0em" or "0.0" keep the bar.
  return v == "0" || v == "0px";
}

// Separator characters of an mfenced: every non-white-space character.
std::u32string parse_fence_separators(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = math_text::next_code_point(text, pos);
    if (!math_text::is_white_space(c)) out.push_back(c);
  }
  return out;
}

std::string_view fence(std::string_view text) {
  // An empty open or close attribute gives "." for an invisible \left. or \right.; otherwise only
  // the first code point is used.
  if (text.empty()) return ".";
  std::size_t pos = 0;
  return delimiter_command(math_text::next_code_point(text, pos));
}

// ---- token elements ------------------------------------------------------

MATHML_RULE void semantics(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  // The first annotation whose encoding names TeX wins: its trimmed text is written as it stands,
  // made valid UTF-8, and the presentation markup is skipped.
  for (const XmlNode& child : node.children) {
    if (!child.is_element() || child.name != "annotation") continue;
    const std::string* encoding = attr(child, "encoding");
    if (encoding == nullptr || !is_tex_encoding(*encoding)) continue;
    const std::string text = text_content(child);
    const std::string_view tex = trim_white_space(text);
    if (!tex.empty()) {
      latex_push(builder, math_text::valid_utf8(tex));
      return;
    }
    // A blank TeX annotation ends the search for annotations; annotations in other encodings were
    // skipped with continue.
    break;
  }
  // Otherwise only the first element child that is not an annotation is converted; the rest are
  // ignored.
  for (const XmlNode& child : node.children) {
    if (child.is_element() && child.name != "annotation" && child.name != "annotation-xml") {
      convert(child, builder, depth + 1);
      return;
    }
  }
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
  // "normal" maps to \mathrm only for one code point; names not listed give no wrapper, so the
  // text is written plain.
  if (variant == "normal" && single) return "\\mathrm";
  return std::nullopt;
}

MATHML_RULE void identifier(const XmlNode& node, LatexBuilder& builder) {
  const std::string content = text_content(node);
  const std::string_view text = trim_white_space(content);
  if (text.empty()) return;
  const std::string* variant = attr(node, "mathvariant");
  // Counting stops at two, enough to tell one code point from several.
  const bool single = math_text::count_code_points(text, 2) == 1;
  LatexBuilder letters;
  // A multi-letter identifier made of letters, with no variant or "normal": ASCII words are handed
  // to function_name_command, other words are wrapped in \mathrm after greek_letter_command.
  if (!single && (variant == nullptr || *variant == "normal") &&
      all_code_points(text, is_identifier_letter)) {
    if (all_code_points(text, math_text::is_ascii_letter)) {
      latex_push_raw(builder, function_name_command(text).value_or(std::string()));
    } else {
      greek_letter_command(letters, text);
      latex_push_command(builder, "\\mathrm", letters);
    }
    return;
  }
  // The text is built in its own builder so a variant command can take it as argument; without one
  // it is pushed unwrapped.
  greek_letter_command(letters, text);
  const std::optional<std::string_view> command =
      variant == nullptr ? std::nullopt : variant_command(*variant, single);
  if (command) {
    latex_push_command(builder, *command, letters);
  } else {
    latex_push(builder, letters.latex);
  }
}

// mathml_operator
MATHML_RULE void operator_token(const XmlNode& node, LatexBuilder& builder) {
  const std::string content = text_content(node);
  const std::string_view text = trim_white_space(content);
  // Words of two or more ASCII letters, such as "lim", go to function_name_command; everything
  // else, single letters included, goes through greek_letter_command.
  if (math_text::count_code_points(text, 2) > 1 && all_code_points(text, math_text::is_ascii_letter)) {
    latex_push_raw(builder, function_name_command(text).value_or(std::string()));
    return;
  }
  greek_letter_command(builder, text);
}

MATHML_RULE void text_token(const XmlNode& node, LatexBuilder& builder) {
  const std::string content = text_content(node);
  // White-space-only mtext writes nothing; otherwise only line breaks are trimmed, so spaces at
  // the edges survive.
  if (trim_white_space(content).empty()) return;
  latex_escape_text(builder, trim_line_breaks(content));
}

MATHML_RULE void string_literal(const XmlNode& node, LatexBuilder& builder) {
  const std::string* lquote = attr(node, "lquote");
  const std::string* rquote = attr(node, "rquote");
  const std::string content = text_content(node);
  // Double quotes by default; lquote and rquote replace them even when empty. Quotes are escaped
  // together with the content.
  std::string text = lquote ? *lquote : std::string("\"");
  text += trim_line_breaks(content);
  text += rquote ? *rquote : std::string("\"");
  latex_escape_text(builder, text);
}

MATHML_RULE void space(const XmlNode& node, LatexBuilder& builder) {
  const std::string* width_attr = attr(node, "width");
  // A missing width counts as "0" and so writes nothing.
  std::string_view width = trim_white_space(width_attr ? std::string_view(*width_attr) : "0");
  // Negative for a leading "-" or a name starting with "negative"; every leading "-" is then
  // stripped.
  const bool negative = width.starts_with("-") || width.starts_with("negative");
  while (width.starts_with("-")) width.remove_prefix(1);
  std::size_t len = 0;
  while (len < width.size() && ((width[len] >= '0' && width[len] <= '9') || width[len] == '.')) ++len;
  const std::string_view number = width.substr(0, len);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  const bool parsed = error == std::errc() && end == number.data() + number.size();
  if (parsed && value == 0) return;
  latex_push(builder, negative ? "\\!" : "\\ ");
}

// ---- layout elements -----------------------------------------------------

MATHML_RULE void scripts(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const XmlNode* base = element_child(node, 0);
  // The first element child is the base; without it nothing is written.
  if (base == nullptr) return;
  {
    const LatexBuilder converted = node_latex(*base, depth + 1);
    // Bases that big_operator_command recognises are pushed as converted; any other base goes
    // through latex_push_operand.
    if (big_operator_command(*base)) {
      latex_push(builder, converted.latex);
    } else {
      latex_push_operand(builder, converted);
    }
  }
  // msup takes the second child as superscript; msub and msubsup take it as subscript, and msubsup
  // adds the third child as superscript.
  if (node.name == "msup") {
    push_script(builder, U'^', element_child(node, 1), depth + 1);
  } else {
    push_script(builder, U'_', element_child(node, 1), depth + 1);
    if (node.name == "msubsup") push_script(builder, U'^', element_child(node, 2), depth + 1);
  }
}

enum class Place : std::uint8_t { Over, Under };

// An under- or over-script set against base: an accent command when the
// script is one accent character, else \overset or \underset.
MATHML_RULE LatexBuilder under_over(const XmlNode& script, LatexBuilder base, Place place,
                                    bool no_accent, unsigned depth) {
  LatexBuilder out;
  if (!no_accent) {
    const std::string content = text_content(script);
    char32_t c = 0;
    // A script that is exactly one code point with an accent command makes the base that command's
    // argument.
    if (math_text::single_code_point(trim_white_space(content), c)) {
      if (std::optional<std::string_view> command = accent_command(c)) {
        // Line and brace accents follow the side the script sits on, so an underline character
        // used in mover still gives \overline.
        if (*command == "\\overline" || *command == "\\underline") {
          command = place == Place::Over ? "\\overline" : "\\underline";
        } else if (*command == "\\overbrace" || *command == "\\underbrace") {
          command = place == Place::Over ? "\\overbrace" : "\\underbrace";
        }
        latex_push_command(out, *command, base);
        return out;
      }
    }
  }
  latex_push_raw(out, place == Place::Over ? "\\overset" : "\\underset");
  latex_push_group(out, node_latex(script, depth));
  latex_push_group(out, base);
  return out;
}

bool attr_is(const XmlNode& node, std::string_view name, std::string_view value) {
  const std::string* v = attr(node, name);
  return v != nullptr && *v == value;
}

MATHML_RULE void under_over_element(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const XmlNode* base = element_child(node, 0);
  if (base == nullptr) return;
  const XmlNode* under = nullptr;
  const XmlNode* over = nullptr;
  if (node.name == "mover") {
    over = element_child(node, 1);
  } else {
    under = element_child(node, 1);
    if (node.name == "munderover") over = element_child(node, 2);
  }
  // Big operators and function-name bases take under and over scripts as limits: munder on "lim"
  // gives the lim command, then _{...}.
  if (big_operator_command(*base) || is_function_name_token(*base)) {
    push_node(builder, *base, depth + 1);
    push_script(builder, U'_', under, depth + 1);
    push_script(builder, U'^', over, depth + 1);
    return;
  }
  LatexBuilder result = node_latex(*base, depth + 1);
  if (over != nullptr) {
    result = under_over(*over, std::move(result), Place::Over, attr_is(node, "accent", "false"),
                        depth + 1);
  }
  if (under != nullptr) {
    result = under_over(*under, std::move(result), Place::Under,
                        attr_is(node, "accentunder", "false"), depth + 1);
  }
  latex_push(builder, result.latex);
}

MATHML_RULE void fraction(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const XmlNode* num = element_child(node, 0);
  const XmlNode* den = element_child(node, 1);
  // With fewer than two element children no fraction is written; whatever children exist are
  // converted in a row.
  if (den == nullptr) {
    push_children(builder, node, depth);
    return;
  }
  const LatexBuilder n = node_latex(*num, depth + 1);
  const LatexBuilder d = node_latex(*den, depth + 1);
  const std::string* thickness = attr(node, "linethickness");
  // bevelled="true" gives {n}/{d} and takes precedence over linethickness.
  if (attr_is(node, "bevelled", "true")) {
    latex_push_group(builder, n);
    latex_push(builder, "/");
    latex_push_group(builder, d);
  } else if (thickness != nullptr && is_zero_thickness(*thickness)) {
    latex_push(builder, "{");
    latex_push(builder, n.latex);
    latex_push_raw(builder, "\\atop");
    latex_push(builder, d.latex);
    latex_push(builder, "}");
  } else {
    latex_push_raw(builder, "\\frac");
    latex_push_group(builder, n);
    latex_push_group(builder, d);
  }
}

MATHML_RULE void square_root(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  // All children together form the radicand, in one group.
  latex_push_command(builder, "\\sqrt", children_latex(node, depth));
}

MATHML_RULE void root(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  // \sqrt is written before the base is checked, so an mroot with no element children leaves a
  // bare \sqrt.
  latex_push_raw(builder, "\\sqrt");
  const XmlNode* base = element_child(node, 0);
  if (base == nullptr) return;
  // The second element child becomes the index: \sqrt[index]{base}.
  if (const XmlNode* index = element_child(node, 1)) {
    latex_push(builder, "[");
    push_node(builder, *index, depth + 1);
    latex_push(builder, "]");
  }
  latex_push_group(builder, node_latex(*base, depth + 1));
}

MATHML_RULE void fenced(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const std::string* open = attr(node, "open");
  const std::string* close = attr(node, "close");
  const std::string* separators_attr = attr(node, "separators");
  const std::u32string separators =
      parse_fence_separators(separators_attr ? std::string_view(*separators_attr) : ",");
  latex_push_raw(builder, "\\left");
  // open and close default to "(" and ")".
  latex_push(builder, fence(open ? std::string_view(*open) : "("));
  std::size_t index = 0;
  for (const XmlNode& child : node.children) {
    if (!child.is_element()) continue;
    if (index > 0 && !separators.empty()) {
      // The separator before child k (k from 1) is separators[min(k, size) - 1]: with ",;" and
      // four children the result reads a , b ; c ; d, the last separator repeating.
      latex_escape_math(builder, separators[std::min(index, separators.size()) - 1]);
    }
    push_node(builder, child, depth + 1);
    ++index;
  }
  latex_push_raw(builder, "\\right");
  latex_push(builder, fence(close ? std::string_view(*close) : ")"));
}

std::optional<std::string_view> enclose_command(std::string_view notation) {
  // Only the first word of the notation is used, so "box top" gives \boxed; a missing attribute
  // defaults to "longdiv", which has no command here.
  const std::string_view trimmed = trim_white_space(notation);
  std::size_t pos = 0;
  std::size_t end = 0;
  while (pos < trimmed.size()) {
    if (math_text::is_white_space(math_text::next_code_point(trimmed, pos))) break;
    end = pos;
  }
  // end is the byte after the last code point before the first white space, so word is that first
  // word.
  const std::string_view word = trimmed.substr(0, end);
  if (word == "box" || word == "roundedbox") return "\\boxed";
  if (word == "top") return "\\overline";
  if (word == "bottom" || word == "underline") return "\\underline";
  if (word == "updiagonalstrike" || word == "downdiagonalstrike" || word == "horizontalstrike") {
    return "\\cancel";
  }
  return std::nullopt;
}

MATHML_RULE void enclose(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const LatexBuilder content = children_latex(node, depth);
  const std::string* notation = attr(node, "notation");
  const std::optional<std::string_view> command =
      enclose_command(notation ? std::string_view(*notation) : "longdiv");
  if (command) {
    latex_push_command(builder, *command, content);
  } else {
    // A notation without a command just groups the content.
    latex_push_group(builder, content);
  }
}

MATHML_RULE void phantom(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  latex_push_command(builder, "\\phantom", children_latex(node, depth));
}

// mathml_table
MATHML_RULE void table(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  // Rows are element children named mtr or mlabeledtr and cells are mtd; any other child is
  // skipped. Rows are parted by " \\" and cells by " & ".
  latex_push(builder, "\\begin{matrix}");
  bool first_row = true;
  for (const XmlNode& row : node.children) {
    if (!row.is_element() || (row.name != "mtr" && row.name != "mlabeledtr")) continue;
    if (!first_row) latex_push(builder, " \\\\");
    first_row = false;
    bool first_cell = true;
    for (const XmlNode& cell : row.children) {
      if (!cell.is_element() || cell.name != "mtd") continue;
      latex_push(builder, first_cell ? " " : " & ");
      first_cell = false;
      // Two levels deeper, for the row and the cell below the table.
      const LatexBuilder content = children_latex(cell, depth + 2);
      latex_push(builder, content.latex);
    }
  }
  latex_push(builder, " \\end{matrix}");
}

// mathml_script_pair
void script_pair(LatexBuilder& builder, const XmlNode* sub, const XmlNode* sup, unsigned depth) {
  // A "none" placeholder leaves its side empty; a null subscript is ignored by push_script.
  if (!has_name(sub, "none")) push_script(builder, U'_', sub, depth);
  if (sup != nullptr && !has_name(sup, "none")) push_script(builder, U'^', sup, depth);
}

MATHML_RULE void multiscripts(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  const XmlNode* base = nullptr;
  std::vector<const XmlNode*> post;
  std::vector<const XmlNode*> pre;
  bool in_pre = false;
  for (const XmlNode& child : node.children) {
    if (!child.is_element()) continue;
    // The first element child is the base; the first mprescripts switches to prescripts, and any
    // later one is kept as an ordinary script.
    if (base == nullptr) {
      base = &child;
    } else if (!in_pre && child.name == "mprescripts") {
      in_pre = true;
    } else {
      (in_pre ? pre : post).push_back(&child);
    }
  }
  if (base == nullptr) return;
  // Scripts are read in (sub, sup) pairs; an odd last one has no superscript. Each prescript pair
  // is preceded by "{}" so it attaches before the base: pre [a, b] gives {}_{a}^{b}{base}.
  const auto pairs = [&](const std::vector<const XmlNode*>& list, bool braces_first) {
    for (std::size_t i = 0; i < list.size(); i += 2) {
      if (braces_first) latex_push(builder, "{}");
      script_pair(builder, list[i], i + 1 < list.size() ? list[i + 1] : nullptr, depth + 1);
    }
  };
  pairs(pre, true);
  latex_push_group(builder, node_latex(*base, depth + 1));
  pairs(post, false);
}

enum class Kind : std::uint8_t {
  Other, Nothing, Semantics, Mi, Mn, Mo, Mtext, Ms, Mspace, Scripts, UnderOver, Frac, Sqrt, Root,
  Fenced, Enclose, Phantom, Table, Multiscripts,
};

Kind kind_of(std::string_view name) {
  struct Entry {
    std::string_view name;
    Kind kind;
  };
  // Must stay sorted by name: lower_bound depends on it and the static_assert below checks it at
  // compile time.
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
  // Only an exact name match counts; anything else is Other.
  return it != std::end(table) && it->name == name ? it->kind : Kind::Other;
}

void convert(const XmlNode& node, LatexBuilder& builder, unsigned depth) {
  // Non-elements and nodes deeper than max_depth write nothing; the root is depth 0.
  if (!node.is_element() || depth > max_depth) return;
  switch (kind_of(node.name)) {
    case Kind::Nothing: return;
    case Kind::Semantics: return semantics(node, builder, depth);
    case Kind::Mi: return identifier(node, builder);
    // mn goes through greek_letter_command with its untrimmed text content.
    case Kind::Mn: return greek_letter_command(builder, text_content(node));
    case Kind::Mo: return operator_token(node, builder);
    case Kind::Mtext: return text_token(node, builder);
    case Kind::Ms: return string_literal(node, builder);
    case Kind::Mspace: return space(node, builder);
    case Kind::Scripts: return scripts(node, builder, depth);
    case Kind::UnderOver: return under_over_element(node, builder, depth);
    case Kind::Frac: return fraction(node, builder, depth);
    case Kind::Sqrt: return square_root(node, builder, depth);
    case Kind::Root: return root(node, builder, depth);
    case Kind::Fenced: return fenced(node, builder, depth);
    case Kind::Enclose: return enclose(node, builder, depth);
    case Kind::Phantom: return phantom(node, builder, depth);
    case Kind::Table: return table(node, builder, depth);
    case Kind::Multiscripts: return multiscripts(node, builder, depth);
    // Any name not in the table, such as mrow, converts its element children in order.
    case Kind::Other: return push_children(builder, node, depth);
  }
}

}  // namespace

// Conversion starts at depth 0, appending to whatever the builder already holds.
void mathml_to_latex(const XmlNode& node, LatexBuilder& builder) { convert(node, builder, 0); }

}  // namespace converter
