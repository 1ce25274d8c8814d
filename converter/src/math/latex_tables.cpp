/*
 * Maps single Unicode code points to LaTeX math text through constant tables, and recognises
 * function names and n-ary operator elements for the math converters. The symbol, accent and
 * delimiter lookups all go through look_up, a binary search. Each table's sort order is therefore
 * a requirement, and it is checked at compile time. The three lookups differ only in the table
 * searched and in what a miss returns. big_operator_command builds on symbol_command, so its
 * answer follows whatever the symbol table maps a character to.
 */
#include "math/latex_tables.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "math/math_text.h"
#include "containers/xml/xml_query.h"

namespace converter {

namespace {

// One row of a code-point table. The text views a string literal, so the tables need no storage of
// their own.
struct Entry {
  char32_t c;
  std::string_view text;
};

// Rows must stay in strictly increasing code-point order and the count must stay 245, or the
// static_assert below stops the build. Several code points may share one text: 0x2002 and 0x2003
// both give \;. Some rows give a plain letter, such as 0x0391 giving A.
constexpr Entry symbol_table[] = {
    {0x00AC, "\\neg"},
    {0x00B0, "^{\\circ}"},
    {0x00B1, "\\pm"},
    {0x00B7, "\\cdot"},
    {0x00D7, "\\times"},
    {0x00F7, "\\div"},
    {0x0391, "A"},
    {0x0392, "B"},
    {0x0393, "\\Gamma"},
    {0x0394, "\\Delta"},
    {0x0395, "E"},
    {0x0396, "Z"},
    {0x0397, "H"},
    {0x0398, "\\Theta"},
    {0x0399, "I"},
    {0x039A, "K"},
    {0x039B, "\\Lambda"},
    {0x039C, "M"},
    {0x039D, "N"},
    {0x039E, "\\Xi"},
    {0x039F, "O"},
    {0x03A0, "\\Pi"},
    {0x03A1, "P"},
    {0x03A3, "\\Sigma"},
    {0x03A4, "T"},
    {0x03A5, "\\Upsilon"},
    {0x03A6, "\\Phi"},
    {0x03A7, "X"},
    {0x03A8, "\\Psi"},
    {0x03A9, "\\Omega"},
    {0x03B1, "\\alpha"},
    {0x03B2, "\\beta"},
    {0x03B3, "\\gamma"},
    {0x03B4, "\\delta"},
    {0x03B5, "\\varepsilon"},
    {0x03B6, "\\zeta"},
    {0x03B7, "\\eta"},
    {0x03B8, "\\theta"},
    {0x03B9, "\\iota"},
    {0x03BA, "\\kappa"},
    {0x03BB, "\\lambda"},
    {0x03BC, "\\mu"},
    {0x03BD, "\\nu"},
    {0x03BE, "\\xi"},
    {0x03BF, "o"},
    {0x03C0, "\\pi"},
    {0x03C1, "\\rho"},
    {0x03C2, "\\varsigma"},
    {0x03C3, "\\sigma"},
    {0x03C4, "\\tau"},
    {0x03C5, "\\upsilon"},
    {0x03C6, "\\varphi"},
    {0x03C7, "\\chi"},
    {0x03C8, "\\psi"},
    {0x03C9, "\\omega"},
    {0x03D1, "\\vartheta"},
    {0x03D5, "\\phi"},
    {0x03D6, "\\varpi"},
    {0x03F0, "\\varkappa"},
    {0x03F1, "\\varrho"},
    {0x03F4, "\\Theta"},
    {0x03F5, "\\epsilon"},
    {0x2002, "\\;"},
    {0x2003, "\\;"},
    {0x2004, "\\:"},
    {0x2005, "\\:"},
    {0x2006, "\\,"},
    {0x2009, "\\,"},
    {0x200A, "\\,"},
    {0x200B, ""},
    {0x2010, "-"},
    {0x2011, "-"},
    {0x2012, "-"},
    {0x2013, "-"},
    {0x2016, "\\Vert"},
    {0x2020, "\\dagger"},
    {0x2021, "\\ddagger"},
    {0x2026, "\\ldots"},
    {0x2032, "'"},
    {0x2033, "''"},
    {0x2034, "'''"},
    {0x2057, "''''"},
    {0x2061, ""},
    {0x2062, ""},
    {0x2063, ""},
    {0x2064, ""},
    {0x210F, "\\hbar"},
    {0x2113, "\\ell"},
    {0x2118, "\\wp"},
    {0x2127, "\\mho"},
    {0x2135, "\\aleph"},
    {0x2136, "\\beth"},
    {0x2190, "\\leftarrow"},
    {0x2191, "\\uparrow"},
    {0x2192, "\\to"},
    {0x2193, "\\downarrow"},
    {0x2194, "\\leftrightarrow"},
    {0x2195, "\\updownarrow"},
    {0x2196, "\\nwarrow"},
    {0x2197, "\\nearrow"},
    {0x2198, "\\searrow"},
    {0x2199, "\\swarrow"},
    {0x21A6, "\\mapsto"},
    {0x21A9, "\\hookleftarrow"},
    {0x21AA, "\\hookrightarrow"},
    {0x21B6, "\\curvearrowleft"},
    {0x21B7, "\\curvearrowright"},
    {0x21BC, "\\leftharpoonup"},
    {0x21C0, "\\rightharpoonup"},
    {0x21CC, "\\rightleftharpoons"},
    {0x21D0, "\\Leftarrow"},
    {0x21D1, "\\Uparrow"},
    {0x21D2, "\\Rightarrow"},
    {0x21D3, "\\Downarrow"},
    {0x21D4, "\\Leftrightarrow"},
    {0x21D5, "\\Updownarrow"},
    {0x2200, "\\forall"},
    {0x2202, "\\partial"},
    {0x2203, "\\exists"},
    {0x2204, "\\nexists"},
    {0x2205, "\\emptyset"},
    {0x2207, "\\nabla"},
    {0x2208, "\\in"},
    {0x2209, "\\notin"},
    {0x220B, "\\ni"},
    {0x220C, "\\not\\ni"},
    {0x220F, "\\prod"},
    {0x2210, "\\coprod"},
    {0x2211, "\\sum"},
    {0x2212, "-"},
    {0x2213, "\\mp"},
    {0x2216, "\\setminus"},
    {0x2217, "\\ast"},
    {0x2218, "\\circ"},
    {0x2219, "\\cdot"},
    {0x221A, "\\surd"},
    {0x221D, "\\propto"},
    {0x221E, "\\infty"},
    {0x2220, "\\angle"},
    {0x2221, "\\measuredangle"},
    {0x2223, "\\mid"},
    {0x2224, "\\nmid"},
    {0x2225, "\\parallel"},
    {0x2226, "\\nparallel"},
    {0x2227, "\\wedge"},
    {0x2228, "\\vee"},
    {0x2229, "\\cap"},
    {0x222A, "\\cup"},
    {0x222B, "\\int"},
    {0x222C, "\\iint"},
    {0x222D, "\\iiint"},
    {0x222E, "\\oint"},
    {0x222F, "\\oiint"},
    {0x2230, "\\oiiint"},
    {0x2234, "\\therefore"},
    {0x2235, "\\because"},
    {0x223C, "\\sim"},
    {0x2240, "\\wr"},
    {0x2241, "\\nsim"},
    {0x2243, "\\simeq"},
    {0x2245, "\\cong"},
    {0x2248, "\\approx"},
    {0x224D, "\\asymp"},
    {0x2250, "\\doteq"},
    {0x2254, "\\coloneqq"},
    {0x225C, "\\triangleq"},
    {0x225D, "\\overset{\\mathrm{def}}{=}"},
    {0x2260, "\\ne"},
    {0x2261, "\\equiv"},
    {0x2262, "\\not\\equiv"},
    {0x2264, "\\le"},
    {0x2265, "\\ge"},
    {0x226A, "\\ll"},
    {0x226B, "\\gg"},
    {0x227A, "\\prec"},
    {0x227B, "\\succ"},
    {0x227C, "\\preceq"},
    {0x227D, "\\succeq"},
    {0x2282, "\\subset"},
    {0x2283, "\\supset"},
    {0x2284, "\\not\\subset"},
    {0x2286, "\\subseteq"},
    {0x2287, "\\supseteq"},
    {0x2288, "\\nsubseteq"},
    {0x228A, "\\subsetneq"},
    {0x228B, "\\supsetneq"},
    {0x228E, "\\uplus"},
    {0x228F, "\\sqsubset"},
    {0x2290, "\\sqsupset"},
    {0x2291, "\\sqsubseteq"},
    {0x2292, "\\sqsupseteq"},
    {0x2293, "\\sqcap"},
    {0x2294, "\\sqcup"},
    {0x2295, "\\oplus"},
    {0x2296, "\\ominus"},
    {0x2297, "\\otimes"},
    {0x2298, "\\oslash"},
    {0x2299, "\\odot"},
    {0x22A2, "\\vdash"},
    {0x22A3, "\\dashv"},
    {0x22A4, "\\top"},
    {0x22A5, "\\perp"},
    {0x22A8, "\\models"},
    {0x22C0, "\\bigwedge"},
    {0x22C1, "\\bigvee"},
    {0x22C2, "\\bigcap"},
    {0x22C3, "\\bigcup"},
    {0x22C5, "\\cdot"},
    {0x22C6, "\\star"},
    {0x22C8, "\\bowtie"},
    {0x22EE, "\\vdots"},
    {0x22EF, "\\cdots"},
    {0x22F0, "\\iddots"},
    {0x22F1, "\\ddots"},
    {0x2300, "\\emptyset"},
    {0x2308, "\\lceil"},
    {0x2309, "\\rceil"},
    {0x230A, "\\lfloor"},
    {0x230B, "\\rfloor"},
    {0x25A1, "\\square"},
    {0x25B3, "\\triangle"},
    {0x25CA, "\\lozenge"},
    {0x25FB, "\\square"},
    {0x27E8, "\\langle"},
    {0x27E9, "\\rangle"},
    {0x27F5, "\\longleftarrow"},
    {0x27F6, "\\longrightarrow"},
    {0x27F7, "\\longleftrightarrow"},
    {0x27F8, "\\Longleftarrow"},
    {0x27F9, "\\Longrightarrow"},
    {0x27FA, "\\Longleftrightarrow"},
    {0x27FC, "\\longmapsto"},
    {0x2A00, "\\bigodot"},
    {0x2A01, "\\bigoplus"},
    {0x2A02, "\\bigotimes"},
    {0x2A04, "\\biguplus"},
    {0x2A06, "\\bigsqcup"},
    {0x2A0C, "\\iiiint"},
    {0x2A7D, "\\le"},
    {0x2A7E, "\\ge"},
    {0x2AAF, "\\preceq"},
    {0x2AB0, "\\succeq"},
    {0x3008, "\\langle"},
    {0x3009, "\\rangle"},
    {0xFEFF, ""},
};

// Searched apart from symbol_table, so one code point can mean different things in each: 0x2192 is
// \to as a symbol but \vec as an accent. Order and the count of 43 are asserted below.
constexpr Entry accent_table[] = {
    {0x005E, "\\hat"},
    {0x005F, "\\underline"},
    {0x0060, "\\grave"},
    {0x007E, "\\tilde"},
    {0x00A8, "\\ddot"},
    {0x00AF, "\\bar"},
    {0x00B4, "\\acute"},
    {0x02C6, "\\hat"},
    {0x02C7, "\\check"},
    {0x02C9, "\\bar"},
    {0x02D8, "\\breve"},
    {0x02D9, "\\dot"},
    {0x02DA, "\\mathring"},
    {0x02DC, "\\tilde"},
    {0x0300, "\\grave"},
    {0x0301, "\\acute"},
    {0x0302, "\\hat"},
    {0x0303, "\\tilde"},
    {0x0304, "\\bar"},
    {0x0305, "\\overline"},
    {0x0306, "\\breve"},
    {0x0307, "\\dot"},
    {0x0308, "\\ddot"},
    {0x030A, "\\mathring"},
    {0x030C, "\\check"},
    {0x0332, "\\underline"},
    {0x203E, "\\overline"},
    {0x20D6, "\\overleftarrow"},
    {0x20D7, "\\vec"},
    {0x20DB, "\\dddot"},
    {0x20DC, "\\ddddot"},
    {0x20E1, "\\overleftrightarrow"},
    {0x20EE, "\\underleftarrow"},
    {0x20EF, "\\underrightarrow"},
    {0x2190, "\\overleftarrow"},
    {0x2192, "\\vec"},
    {0x2194, "\\overleftrightarrow"},
    {0x23B4, "\\overline"},
    {0x23B5, "\\underline"},
    {0x23DE, "\\overbrace"},
    {0x23DF, "\\underbrace"},
    {0xFE37, "\\overbrace"},
    {0xFE38, "\\underbrace"},
};

// Braces are written as \{ and \}, since bare braces would group in LaTeX rather than fence. Order
// is asserted below, but unlike the other tables the size is not.
constexpr Entry delimiter_table[] = {
    {0x0028, "("},
    {0x0029, ")"},
    {0x002F, "/"},
    {0x005B, "["},
    {0x005C, "\\backslash"},
    {0x005D, "]"},
    {0x007B, "\\{"},
    {0x007C, "|"},
    {0x007D, "\\}"},
    {0x2016, "\\Vert"},
    {0x2191, "\\uparrow"},
    {0x2193, "\\downarrow"},
    {0x2195, "\\updownarrow"},
    {0x21D1, "\\Uparrow"},
    {0x21D3, "\\Downarrow"},
    {0x21D5, "\\Updownarrow"},
    {0x2223, "|"},
    {0x2225, "\\Vert"},
    {0x2308, "\\lceil"},
    {0x2309, "\\rceil"},
    {0x230A, "\\lfloor"},
    {0x230B, "\\rfloor"},
    {0x27E8, "\\langle"},
    {0x27E9, "\\rangle"},
    {0x27EE, "("},
    {0x27EF, ")"},
    {0x3008, "\\langle"},
    {0x3009, "\\rangle"},
};

// Searched with std::binary_search, so it must stay sorted by byte order, which puts the uppercase
// Pr first. Adding a name also means changing the count of 32 asserted below.
constexpr std::string_view known_functions[] = {
    "Pr",  "arccos", "arcsin", "arctan", "arg", "cos", "cosh",   "cot",    "coth", "csc", "deg",
    "det", "dim",    "exp",    "gcd",    "hom", "inf", "ker",    "lg",     "lim",  "liminf",
    "limsup", "ln",  "log",    "max",    "min", "sec", "sin",    "sinh",   "sup",  "tan", "tanh",
};

// Compared with symbol_command's output by a linear std::find, so order does not matter. Each text
// must match the symbol_table string exactly, backslash included.
constexpr std::string_view big_operators[] = {
    "\\sum",    "\\prod",    "\\coprod",  "\\int",      "\\iint",      "\\iiint",     "\\iiiint",
    "\\oint",   "\\oiint",   "\\oiiint",  "\\bigcup",   "\\bigcap",    "\\bigvee",    "\\bigwedge",
    "\\bigoplus", "\\bigotimes", "\\bigodot", "\\biguplus", "\\bigsqcup",
};

// Requires strictly increasing code points. The !(a < b) test rejects equal neighbours as well as
// misplaced rows, since look_up would reach only one of two duplicates.
template <std::size_t N>
constexpr bool sorted_by_code_point(const Entry (&table)[N]) {
  for (std::size_t i = 1; i < N; ++i) {
    if (!(table[i - 1].c < table[i].c)) return false;
  }
  return true;
}

// A row added or removed without updating the count, or inserted out of order, fails here at
// compile time.
static_assert(std::size(symbol_table) == 245 && sorted_by_code_point(symbol_table));
static_assert(std::size(accent_table) == 43 && sorted_by_code_point(accent_table));
static_assert(sorted_by_code_point(delimiter_table));
// The default string_view ordering compares bytes, the same comparison binary_search uses in
// function_name_command.
static_assert(std::size(known_functions) == 32 &&
              std::is_sorted(std::begin(known_functions), std::end(known_functions)));

template <std::size_t N>
std::optional<std::string_view> look_up(const Entry (&table)[N], char32_t c) {
  const Entry* end = table + N;
  const Entry* it = std::lower_bound(table, end, c, [](const Entry& e, char32_t v) { return e.c < v; });
  if (it == end || it->c != c) return std::nullopt;
  return it->text;
}

}  // namespace

// An empty text inside the optional is a hit, distinct from nullopt, so callers must test
// has_value rather than emptiness.
std::optional<std::string_view> symbol_command(char32_t c) { return look_up(symbol_table, c); }

// A miss becomes ".", the null delimiter, so a \left or \right still gets an argument for an
// unknown character.
std::string_view delimiter_command(char32_t c) { return look_up(delimiter_table, c).value_or("."); }

std::optional<std::string_view> accent_command(char32_t c) { return look_up(accent_table, c); }

// Each byte of the trimmed word must pass is_ascii_letter; otherwise the result is nothing. For
// example, "sin" is found in known_functions and becomes \sin, while "foo" is not found and
// becomes \operatorname{foo}.
std::optional<std::string> function_name_command(std::string_view text) {
  const std::string_view word = trim_white_space(text);
  if (word.empty()) return std::nullopt;
  for (const char c : word) {
    if (!is_ascii_letter(static_cast<unsigned char>(c))) return std::nullopt;
  }
  const bool known = std::binary_search(std::begin(known_functions), std::end(known_functions), word);
  // A known word follows a bare backslash. Any other word opens \operatorname{, and only then is
  // the closing brace added.
  std::string command(known ? "\\" : "\\operatorname{");
  command += word;
  if (!known) command += '}';
  return command;
}

// Only an element named mo qualifies, and its trimmed text must be exactly one code point whose
// symbol command is listed in big_operators. An mo holding U+2211 maps to \sum and passes. One
// holding U+2212 maps to - and fails, as does an mo holding two characters.
bool big_operator_command(const XmlNode& node) {
  if (!node.is_element() || node.name != "mo") return false;
  const std::string text = xml_text_content(node.children);
  char32_t c = 0;
  if (!math_text::single_code_point(trim_white_space(text), c)) return false;
  const std::optional<std::string_view> command = symbol_command(c);
  return command && std::find(std::begin(big_operators), std::end(big_operators), *command) !=
                        std::end(big_operators);
}

}  // namespace converter
