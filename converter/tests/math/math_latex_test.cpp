/*
 * Exercises the LaTeX output layer shared by the math converters. It covers LatexBuilder's
 * control-word flag and push helpers, end-of-formula normalization, escaping of single code points
 * in math mode and of strings in text mode, styled-alphanumeric conversion, and lookups for
 * function names, delimiters, symbols, accents and big operators. Most tests loop over tables of
 * input and expected output and label each failure with its input. Non-ASCII characters are built
 * from code point numbers with math_test::u8.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "math_test_tree.h"
#include "math/latex_builder.h"
#include "math/latex_escape.h"
#include "math/latex_tables.h"

namespace {

using namespace converter;
using math_test::u8;

// Makes a builder that already holds latex, with the control-word flag set by hand, for use as a
// command argument or operand.
LatexBuilder built(std::string latex, bool after_control_word = false) {
  return LatexBuilder{std::move(latex), after_control_word};
}

TEST(LatexBuilder, SpaceOnlyBetweenControlWordAndLetter) {
  struct Case {
    std::string first, second, expected;
  };
  // A space is inserted only when the first piece ends in a control word and the second starts
  // with a letter. Digits, backslashes and non-word endings such as \{ join directly.
  const std::vector<Case> cases = {
      {"\\alpha", "x", "\\alpha x"},
      {"\\alpha", "2", "\\alpha2"},
      {"\\alpha", "\\beta", "\\alpha\\beta"},
      {"x\\to", "y", "x\\to y"},
      {"x", "y", "xy"},
      {"\\{", "a", "\\{a"},
      {"\\alpha", "", "\\alpha"},
  };
  for (const Case& c : cases) {
    LatexBuilder b;
    latex_push(b, c.first);
    latex_push(b, c.second);
    EXPECT_EQ(b.latex, c.expected) << c.first << " + " << c.second;
  }
  // An empty piece leaves the flag alone.
  LatexBuilder b;
  // The empty push must not clear the flag set by \alpha, so b still gets its separating space.
  // Afterwards the flag is false because the text ends in a letter.
  latex_push(b, "\\alpha");
  latex_push(b, "");
  latex_push_char(b, U'b');
  EXPECT_EQ(b.latex, "\\alpha b");
  EXPECT_FALSE(b.after_control_word);
}

TEST(LatexBuilder, EndsWithControlWord) {
  // True only when the text ends in a backslash followed by one or more letters; a bare backslash
  // or a trailing group does not count.
  EXPECT_TRUE(ends_with_control_word("\\alpha"));
  EXPECT_TRUE(ends_with_control_word("x\\to"));
  EXPECT_FALSE(ends_with_control_word("x"));
  EXPECT_FALSE(ends_with_control_word("2x"));
  EXPECT_FALSE(ends_with_control_word(""));
  EXPECT_FALSE(ends_with_control_word("\\"));
  EXPECT_FALSE(ends_with_control_word("\\alpha{}"));
}

TEST(LatexBuilder, CommandGroupAndOperand) {
  LatexBuilder b;
  latex_push_raw(b, "\\alpha");
  // The argument is wrapped in braces, and because the output then ends in }, the flag is cleared.
  latex_push_command(b, "\\mathbf", built("x"));
  EXPECT_EQ(b.latex, "\\alpha\\mathbf{x}");
  EXPECT_FALSE(b.after_control_word);
  // An empty group still writes {}.
  latex_push_group(b, built(""));
  EXPECT_EQ(b.latex, "\\alpha\\mathbf{x}{}");

  struct Case {
    LatexBuilder operand;
    std::string expected;
  };
  // A single code point, even a multi-byte one, or a builder flagged as ending in a control word
  // is pushed bare. Anything else, including a control word followed by a digit and the empty
  // string, is braced.
  const std::vector<Case> cases = {
      {built(u8(0x3B1)), u8(0x3B1)},  // one character, two bytes
      {built("\\alpha", true), "\\alpha"},
      {built("\\alpha2"), "{\\alpha2}"},
      {built("ab"), "{ab}"},
      {built(""), "{}"},
      {built("x+1"), "{x+1}"},
  };
  for (const Case& c : cases) {
    LatexBuilder out;
    latex_push_operand(out, c.operand);
    EXPECT_EQ(out.latex, c.expected);
  }
  // A bare operand after a control word keeps the space rule and passes its flag on.
  LatexBuilder out;
  latex_push_raw(out, "\\beta");
  // A bare x after \beta gets a space, and pushing a flagged operand copies its true flag to out.
  latex_push_operand(out, built("x"));
  EXPECT_EQ(out.latex, "\\beta x");
  latex_push_operand(out, built("\\alpha", true));
  EXPECT_TRUE(out.after_control_word);
}

TEST(NormalizeLatex, TrimsAndCollapsesSpacesOnly) {
  // Runs of spaces collapse to one and the ends are trimmed, while the inner tab stays. Code
  // points 0x3000 and 0xA0 are trimmed at the ends, but 0xA0 inside the text is kept with the
  // spaces around it.
  EXPECT_EQ(normalize_latex("  a   b \t c  "), "a b \t c");
  EXPECT_EQ(normalize_latex("    "), "");
  EXPECT_EQ(normalize_latex(u8(0x3000) + "x" + u8(0xA0)), "x");
  EXPECT_EQ(normalize_latex("a  " + u8(0xA0) + " b"), "a " + u8(0xA0) + " b");
}

TEST(NormalizeLatex, LeavesNoLoneBackslashAtTheEnd) {
  // Trailing control spaces are removed together with their backslashes, repeatedly, so the result
  // never ends in a lone backslash. A double backslash and a control space followed by text
  // remain.
  EXPECT_EQ(normalize_latex("a\\ "), "a");            // control space at the end
  EXPECT_EQ(normalize_latex("a\\  \\ \n"), "a");
  EXPECT_EQ(normalize_latex("\\ "), "");
  EXPECT_EQ(normalize_latex("a\\\\ "), "a\\\\");    // a line break stays
  EXPECT_EQ(normalize_latex("a\\ b "), "a\\ b");
  EXPECT_EQ(normalize_latex("\\ a"), "\\ a");
}

// Splits UTF-8 input into code points and passes each one to latex_escape_math, then returns the
// collected builder text.
std::string escaped_math(const std::string& text) {
  LatexBuilder b;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Test inputs are valid UTF-8; decode through the builder's own path.
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    // The sequence length comes from the lead byte: one byte below 0x80, two below 0xE0, three
    // below 0xF0, and four otherwise.
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload bits: 0xFF >> 3 = 0x1F for two bytes, 0x0F for three
    // and 0x07 for four. Each continuation byte then shifts in six more bits.
    char32_t c = len == 1 ? lead : lead & (0xFF >> (len + 1));
    for (std::size_t i = 1; i < len; ++i) c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    latex_escape_math(b, c);
    pos += len;
  }
  return b.latex;
}

TEST(LatexEscape, MathMode) {
  struct Case {
    std::string input, expected;
  };
  // The cases cover specials escaped with a backslash, characters replaced by commands, characters
  // dropped entirely, blank characters turned into a space, and characters passed through
  // unchanged.
  const std::vector<Case> cases = {
      {"{", "\\{"},
      {"#$%&_}", "\\#\\$\\%\\&\\_\\}"},
      {"\\a", "\\backslash a"},
      {"~", "\\sim"},
      {"^", "\\char`^"},
      {u8(0x2062), ""},
      {u8(0xFEFF), ""},
      {"\t", " "},
      {u8(0x2028), " "},
      {u8(0x85), " "},
      {"\x07", ""},
      {u8(0x9F), ""},
      {u8(0xA0), "\\ "},
      {u8(0x3B1) + "b", "\\alpha b"},
      {u8(0x391) + "b", "Ab"},
      {u8(0x2006), "\\,"},
      {u8(0xB0), "^{\\circ}"},
      {u8(0x2260), "\\ne"},
      {u8(0x2254), "\\coloneqq"},
      {u8(0x225D), "\\overset{\\mathrm{def}}{=}"},
      {u8(0x2033), "''"},
      {"<", "<"},
      {u8(0x4E2D), u8(0x4E2D)},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped_math(c.input), c.expected) << c.input;
}

TEST(LatexEscape, TextMode) {
  struct Case {
    std::string input, expected;
  };
  // The whole string is wrapped in \text{} and specials use text commands. 0xA0 becomes ~, the tab
  // and 0x3000 become spaces, and the control byte is dropped. Empty input still yields \text{}.
  const std::vector<Case> cases = {
      {"50% ~ $5", "\\text{50\\% \\textasciitilde{} \\$5}"},
      {std::string("a") + u8(0xA0) + "b", "\\text{a~b}"},
      {"a_b", "\\text{a\\_b}"},
      {"\\^{}#&", "\\text{\\textbackslash{}\\textasciicircum{}\\{\\}\\#\\&}"},
      {"a\tb\x01" + u8(0x3000), "\\text{a b }"},
      {"", "\\text{}"},
  };
  for (const Case& c : cases) {
    LatexBuilder b;
    latex_escape_text(b, c.input);
    EXPECT_EQ(b.latex, c.expected) << c.input;
  }
}

TEST(GreekLetterCommand, StyledAlphanumerics) {
  struct Case {
    std::string input, expected;
  };
  // Adjacent characters of one style share a single command, and a change of style starts a new
  // one. Plain and italic forms come out unstyled, and other characters are escaped or passed
  // through.
  const std::vector<Case> cases = {
      {u8(0x1D400) + u8(0x1D401), "\\mathbf{AB}"},
      {u8(0x1D400) + u8(0x1D5D5), "\\mathbf{A}\\mathsf{B}"},
      {u8(0x1D7D9), "\\mathbb{1}"},
      {u8(0x1D6C2), "\\mathbf{\\alpha}"},                 // bold small alpha
      {u8(0x1D6C2) + u8(0x1D6C3), "\\mathbf{\\alpha\\beta}"},
      {u8(0x1D465), "x"},                                 // italic x is plain
      {u8(0x1D400) + u8(0x1D465) + u8(0x1D400), "\\mathbf{A}x\\mathbf{A}"},
      {u8(0x211D), "\\mathbb{R}"},
      {u8(0x2102) + u8(0x211D), "\\mathbb{CR}"},
      {u8(0x210B) + u8(0x212F), "\\mathcal{He}"},
      {u8(0x211C), "\\mathfrak{R}"},
      {u8(0x210E), "h"},
      {u8(0x2113), "\\ell"},                             // in the letterlike range, not styled
      {"ab", "ab"},
      {u8(0x1D434), "A"},                                 // italic capital A
      {u8(0x1D468), "\\boldsymbol{A}"},
      {u8(0x1D4D0), "\\mathcal{A}"},                      // bold script
      {u8(0x1D56C), "\\mathfrak{A}"},                     // bold fraktur
      {u8(0x1D5EE), "\\mathsf{a}"},                       // sans-serif bold small a
      {u8(0x1D68A), "\\mathtt{a}"},                       // monospace small a
      {u8(0x1D6A3), "\\mathtt{z}"},                       // last Latin letter
      {u8(0x1D6A4), u8(0x1D6A4)},                         // dotless i: plain
      {u8(0x1D6A8), "\\mathbf{A}"},                       // bold capital Alpha
      {u8(0x1D6B9), "\\mathbf{\\Theta}"},                 // bold capital theta symbol
      {u8(0x1D6C1), "\\mathbf{\\nabla}"},
      {u8(0x1D6DB), "\\mathbf{\\partial}"},
      {u8(0x1D6E1), "\\mathbf{\\varpi}"},
      {u8(0x1D6FC), "\\alpha"},                           // italic alpha is plain
      {u8(0x1D7C9), "\\mathsf{\\varpi}"},                 // last Greek
      {u8(0x1D7CA), u8(0x1D7CA)},
      {u8(0x1D7CE), "\\mathbf{0}"},
      {u8(0x1D7FF), "\\mathtt{9}"},
      {u8(0x1D7E2) + u8(0x1D7EC), "\\mathsf{00}"},        // sans-serif and its bold share a style
      {"a{" + u8(0x1D400), "a\\{\\mathbf{A}"},
  };
  for (const Case& c : cases) {
    LatexBuilder b;
    greek_letter_command(b, c.input);
    EXPECT_EQ(b.latex, c.expected) << c.input;
  }
}

TEST(GreekLetterCommand, InvalidUtf8BecomesReplacementCharacter) {
  LatexBuilder b;
  // Five bytes: a, a truncated two-byte sequence, (, and a four-byte lead with only one
  // continuation. The first broken sequence gives one U+FFFD and the second gives two.
  greek_letter_command(b, std::string("a\xC3(\xF0\x9F", 5));
  EXPECT_EQ(b.latex, std::string("a") + u8(0xFFFD) + "(" + u8(0xFFFD) + u8(0xFFFD));
}

TEST(FlushStyledRun, WritesPendingRunOnce) {
  LatexBuilder b;
  std::optional<StyledRun> run;
  // An empty run writes nothing. A pending run is written inside its style command and then reset,
  // so a second flush cannot repeat it.
  flush_styled_run(b, run);
  EXPECT_EQ(b.latex, "");
  run = StyledRun{MathStyle::DoubleStruck, "R"};
  flush_styled_run(b, run);
  EXPECT_EQ(b.latex, "\\mathbb{R}");
  EXPECT_FALSE(run.has_value());
  const std::vector<std::string> commands = {"\\mathit",  "\\mathbf", "\\boldsymbol", "\\mathcal",
                                             "\\mathfrak", "\\mathbb", "\\mathsf",     "\\mathtt"};
  // The loop expects MathStyle values 0 through 7 to map to these commands in this order.
  for (std::uint8_t i = 0; i < commands.size(); ++i) {
    EXPECT_EQ(math_style_command(static_cast<MathStyle>(i)), commands[i]);
  }
}

TEST(LatexTables, FunctionNames) {
  // Known names map to their commands after trimming, and other letter-only names become
  // \operatorname. Empty, blank, digit-containing and space-containing names give nullopt, as does
  // the two-byte character.
  EXPECT_EQ(function_name_command(" sin "), "\\sin");
  EXPECT_EQ(function_name_command("Pr"), "\\Pr");
  EXPECT_EQ(function_name_command("liminf"), "\\liminf");
  EXPECT_EQ(function_name_command("Sin"), "\\operatorname{Sin}");
  EXPECT_EQ(function_name_command("x2"), std::nullopt);
  EXPECT_EQ(function_name_command(""), std::nullopt);
  EXPECT_EQ(function_name_command("  "), std::nullopt);
  EXPECT_EQ(function_name_command("s in"), std::nullopt);
  EXPECT_EQ(function_name_command(u8(0x3B1)), std::nullopt);
}

TEST(LatexTables, Delimiters) {
  struct Case {
    char32_t c;
    std::string expected;
  };
  // Characters without a delimiter form, such as < and a, give the null delimiter ".".
  const std::vector<Case> cases = {
      {U'(', "("}, {0x27EE, "("}, {U')', ")"},  {U'[', "["},  {U'{', "\\{"}, {U'}', "\\}"},
      {U'\\', "\\backslash"}, {U'|', "|"},     {0x2223, "|"}, {0x2016, "\\Vert"},
      {0x2225, "\\Vert"},     {0x21D5, "\\Updownarrow"},      {0x230B, "\\rfloor"},
      {0x27E8, "\\langle"},   {0x3009, "\\rangle"},           {U'<', "."},   {U'a', "."},
  };
  for (const Case& c : cases) EXPECT_EQ(delimiter_command(c.c), c.expected) << static_cast<unsigned>(c.c);
}

TEST(LatexTables, SymbolsAndAccents) {
  // A mapped code point gives its command, 0x2061 maps to an empty string, and unmapped code
  // points give nullopt.
  EXPECT_EQ(symbol_command(0x2211), "\\sum");
  EXPECT_EQ(symbol_command(0x2A0C), "\\iiiint");
  EXPECT_EQ(symbol_command(0x2061), "");
  EXPECT_EQ(symbol_command(0x2231), std::nullopt);
  EXPECT_EQ(symbol_command(U'a'), std::nullopt);
  EXPECT_EQ(symbol_command(0x3B5), "\\varepsilon");
  EXPECT_EQ(symbol_command(0x3F5), "\\epsilon");

  EXPECT_EQ(accent_command(0x0302), "\\hat");
  EXPECT_EQ(accent_command(0x2192), "\\vec");
  EXPECT_EQ(accent_command(U'_'), "\\underline");
  EXPECT_EQ(accent_command(0xFE37), "\\overbrace");
  EXPECT_EQ(accent_command(0x20EF), "\\underrightarrow");
  EXPECT_EQ(accent_command(U'A'), std::nullopt);
}

TEST(LatexTables, BigOperators) {
  using math_test::tree;
  // Only an mo element, prefixed or not, whose trimmed text is exactly one listed operator counts,
  // even when the text sits inside a child element. mi, two operators or an unlisted character are
  // rejected.
  EXPECT_TRUE(big_operator_command(tree("<mo> &#x2211; </mo>")));
  EXPECT_TRUE(big_operator_command(tree("<mml:mo>&#x2A06;</mml:mo>")));
  EXPECT_TRUE(big_operator_command(tree("<mo><x:y>&#x222B;</x:y></mo>")));
  EXPECT_FALSE(big_operator_command(tree("<mi>&#x2211;</mi>")));
  EXPECT_FALSE(big_operator_command(tree("<mo>&#x2211;&#x2211;</mo>")));
  EXPECT_FALSE(big_operator_command(tree("<mo>+</mo>")));
  EXPECT_FALSE(big_operator_command(tree("<mo>&#x2231;</mo>")));
  EXPECT_FALSE(big_operator_command(tree("<mo>&#x2A03;</mo>")));
}

}  // namespace
