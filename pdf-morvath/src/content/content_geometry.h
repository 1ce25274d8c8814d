#pragma once
// Matrices, image boxes and string advances, shared by the page and form
// interpreters. Matrices are [a b c d e f] mapping (x, y) to
// (x·a + y·c + e, x·b + y·d + f).

#include <array>
#include <cstdint>
#include <string_view>

#include "content/content_tokenizer.h"
#include "fonts/font_metrics.h"

namespace morvath::content {

struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool operator==(const Matrix&) const = default;
};

// m1 × m2: m1 applied first.
Matrix multiply_matrix(const Matrix& m1, const Matrix& m2);

// The matrix a cm operator names, from its first six operands (the caller
// checks there are six): one that is not a number reads as `diagonal` for
// a and d, as 0 for the others. The page's run reads 1 there, a form's 0.
Matrix cm_matrix(const OperationList& list, const Operation& op, float diagonal);

struct UnitBox {
  float x = 0, y = 0, width = 0, height = 0;
};

// The axis-aligned box of the unit square under `m`; never a negative size.
UnitBox transform_unit_square(const Matrix& m);

// The advance of a shown string in text space: widths (the default for codes
// the table lacks) times the font's scale and size, plus char spacing per code
// and word spacing per space code (32).
float string_advance_width(std::string_view bytes, const FontMetrics& metrics, float font_size, float char_spacing,
                           float word_spacing);

// A simple font's width for each byte code, the default where the table has
// none: one lookup per code instead of one per shown byte.
using ByteWidths = std::array<std::uint16_t, 256>;
ByteWidths byte_widths(const FontMetrics& metrics);
// The same advance, through the font's byte widths when it has them.
float string_advance_width(std::string_view bytes, const FontMetrics& metrics, const ByteWidths* widths,
                           float font_size, float char_spacing, float word_spacing);

// The advance from the sums of a string's widths, codes and space codes.
inline float advance_from_sums(std::uint64_t widths, std::uint64_t codes, std::uint64_t spaces, float scale,
                               float font_size, float char_spacing, float word_spacing) {
  return font_size * (static_cast<float>(widths) * scale) + char_spacing * static_cast<float>(codes) +
         word_spacing * static_cast<float>(spaces);
}

// The advance of a short string in a simple font, through its byte widths:
// a word is measured in place.
inline float byte_string_advance(std::string_view bytes, const FontMetrics& metrics, const ByteWidths& widths,
                                 float font_size, float char_spacing, float word_spacing) {
  std::uint64_t sum = 0;
  std::uint64_t spaces = 0;
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    sum += widths[code];
    spaces += code == 32;
  }
  return advance_from_sums(sum, bytes.size(), spaces, metrics.scale, font_size, char_spacing, word_spacing);
}

// The larger of the two axis scales of `m` (the first when the second is
// not a number).
float matrix_scale(const Matrix& m);

// The text matrix and the line matrix of a BT block, and the moves both
// interpreters make on them.
struct TextCursor {
  Matrix text;
  Matrix line;

  // T*, ' and ": a leading of 0 stands for 1.2 times the font size.
  void next_line(float leading, float font_size) {
    const float step = leading == 0 ? 1.2F * font_size : leading;
    line.e -= step * line.c;
    line.f -= step * line.d;
    text = line;
  }
  // Td and TD.
  void move(float tx, float ty) {
    line.e += tx * line.a + ty * line.c;
    line.f += tx * line.b + ty * line.d;
    text = line;
  }
  // After a string or a TJ adjustment, in text space.
  void advance(float w) {
    text.e += w * text.a;
    text.f += w * text.b;
  }
};

}  // namespace morvath::content
