/*
 * Appends LaTeX pieces to a LatexBuilder and tracks whether the text ends in a control word, so
 * that an ASCII letter written next gets a separating space. Each push recomputes or inherits
 * after_control_word. Group and command pushes clear the flag because they end in a closing brace.
 * normalize_latex is a separate pass over a finished formula.
 */
#include "math/latex_builder.h"

#include "math/math_text.h"

namespace converter {

namespace {

bool is_ascii_letter_byte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool starts_with_ascii_letter(std::string_view text) {
  return !text.empty() && is_ascii_letter_byte(text.front());
}

void space_before_letter(LatexBuilder& builder, std::string_view text) {
  if (builder.after_control_word && starts_with_ascii_letter(text)) builder.latex.push_back(' ');
}

// A backslash followed by one or more ASCII letters and nothing else.
bool is_lone_control_word(std::string_view text) {
  if (text.size() < 2 || text.front() != '\\') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!is_ascii_letter_byte(text[i])) return false;
  }
  return true;
}

}  // namespace

// Walks back over the trailing ASCII letters. For "\alpha" it stops at 1 with a backslash before
// it, so the result is true. For "abc" it reaches 0, and for "" or "x1" nothing is stripped, so
// both give false.
bool ends_with_control_word(std::string_view text) {
  std::size_t i = text.size();
  while (i > 0 && is_ascii_letter_byte(text[i - 1])) --i;
  if (i == text.size() || i == 0) return false;
  return text[i - 1] == '\\';
}

void latex_push(LatexBuilder& builder, std::string_view text) {
  if (text.empty()) return;
  space_before_letter(builder, text);
  builder.latex.append(text);
  builder.after_control_word = ends_with_control_word(text);
}

// Unlike latex_push, this never inserts a space, even after a control word. An empty piece still
// recomputes the flag, which clears it.
void latex_push_raw(LatexBuilder& builder, std::string_view text) {
  builder.latex.append(text);
  builder.after_control_word = ends_with_control_word(text);
}

void latex_push_char(LatexBuilder& builder, char32_t c) {
  if (builder.after_control_word && is_ascii_letter(c)) builder.latex.push_back(' ');
  append_utf8(builder.latex, c);
  builder.after_control_word = false;
}

void latex_push_command(LatexBuilder& builder, std::string_view command, const LatexBuilder& argument) {
  builder.latex.append(command);
  latex_push_group(builder, argument);
}

void latex_push_group(LatexBuilder& builder, const LatexBuilder& argument) {
  builder.latex.push_back('{');
  builder.latex.append(argument.latex);
  builder.latex.push_back('}');
  builder.after_control_word = false;
}

void latex_push_operand(LatexBuilder& builder, const LatexBuilder& argument) {
  const std::string_view text = argument.latex;
  // "x" or "\alpha" goes in bare and keeps its own flag. "x+1" becomes "{x+1}". An empty argument
  // counts zero code points and is not a control word, so it becomes "{}".
  if (count_code_points(text, 2) == 1 || is_lone_control_word(text)) {
    latex_push_builder(builder, argument);
  } else {
    latex_push_group(builder, argument);
  }
}

// Taking the part's flag, not recomputing it, lets a sub-formula ending in a control word still
// force a space before a following letter.
void latex_push_builder(LatexBuilder& builder, const LatexBuilder& part) {
  if (part.latex.empty()) return;
  space_before_letter(builder, part.latex);
  builder.latex.append(part.latex);
  builder.after_control_word = part.after_control_word;
}

std::string normalize_latex(std::string_view text) {
  std::string_view trimmed = trim_white_space(text);
  // A formula must not end in a lone backslash: it would escape whatever
  // follows it (the closing "$"). Trimming leaves one behind when the text
  // ends in a control space ("\\ "); a space at the end of a formula is
  // nothing, so the backslash goes too.
  for (;;) {
    std::size_t backslashes = 0;
    while (backslashes < trimmed.size() && trimmed[trimmed.size() - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) break;
    trimmed = trim_white_space(trimmed.substr(0, trimmed.size() - 1));
  }
  std::string out;
  out.reserve(trimmed.size());
  for (const char c : trimmed) {
    // Only U+0020 runs collapse, so two spaces become one, while inner tabs or other white space
    // are kept as they are.
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace converter
