#pragma once
// Writing Unicode text as LaTeX: math-mode escaping, \text{...} escaping and
// the styled mathematical alphanumerics (bold, script, double-struck, ...).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "math/latex_builder.h"

namespace converter {

enum class MathStyle : std::uint8_t {
  Italic = 0,
  Bold = 1,
  BoldItalic = 2,
  Script = 3,
  Fraktur = 4,
  DoubleStruck = 5,
  SansSerif = 6,
  Monospace = 7,
};

// \mathit, \mathbf, \boldsymbol, \mathcal, \mathfrak, \mathbb, \mathsf, \mathtt.
std::string_view math_style_command(MathStyle style);

// Consecutive styled letters of one style, gathered to be written as one group.
struct StyledRun {
  MathStyle style = MathStyle::Italic;
  std::string letters;  // the plain letters, Greek letters or digits
};

// One character in math mode.
void latex_escape_math(LatexBuilder& builder, char32_t c);

// \text{...} around the text escaped for text mode.
void latex_escape_text(LatexBuilder& builder, std::string_view text);

// Writes math text character by character; styled alphanumerics such as
// U+1D400 become \mathbf{A}, runs of one style share a group.
void greek_letter_command(LatexBuilder& builder, std::string_view text);

// Writes the pending run, if any, as its style command around its letters,
// and consumes it.
void flush_styled_run(LatexBuilder& builder, std::optional<StyledRun>& run);

}  // namespace converter
