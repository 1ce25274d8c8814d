#pragma once
// The LaTeX output buffer shared by the math converters, with the rule that
// keeps a control word apart from a letter written after it.

#include <string>
#include <string_view>

namespace converter {

struct LatexBuilder {
  std::string latex;
  // The last piece ended in a control word: a following ASCII letter needs a
  // space first (\alpha b, not \alphab).
  bool after_control_word = false;
};

// True for text ending in a backslash and one or more ASCII letters that are
// not the whole text (\alpha, x\to); false for x, 2x and "".
bool ends_with_control_word(std::string_view text);

// Appends a piece, with a space first when it starts with an ASCII letter
// after a control word. An empty piece changes nothing.
void latex_push(LatexBuilder& builder, std::string_view text);

// Appends a piece with no space test.
void latex_push_raw(LatexBuilder& builder, std::string_view text);

// Appends one character (space test as latex_push); clears the flag.
void latex_push_char(LatexBuilder& builder, char32_t c);

// command{argument}
void latex_push_command(LatexBuilder& builder, std::string_view command, const LatexBuilder& argument);

// {argument}
void latex_push_group(LatexBuilder& builder, const LatexBuilder& argument);

// A script base: bare when it is one character or one control word, else
// braced ("{}" when empty).
void latex_push_operand(LatexBuilder& builder, const LatexBuilder& argument);

// Appends a finished sub-formula as one piece; the flag is the sub-formula's.
void latex_push_builder(LatexBuilder& builder, const LatexBuilder& part);

// Trims white space at both ends and collapses runs of U+0020 spaces. A
// control space ("\ ") at the end goes as a whole: no lone backslash is
// left at the end.
std::string normalize_latex(std::string_view text);

}  // namespace converter
