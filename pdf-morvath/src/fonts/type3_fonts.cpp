#include "fonts/type3_fonts.h"

#include <cmath>
#include <limits>

#include "base/numeric.h"
#include "base/text/utf8.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

namespace {

constexpr float ordinary_low = 0.25F;
constexpr float ordinary_high = 4.0F;

// Anything but an integer or a real counts as 0; values past the float
// range become infinite rather than an undefined conversion.
float number_at(const PdfObject& array, std::size_t index) {
  return kolvex::narrow_to_float(array.item(index).number().value_or(0.0));
}

}  // namespace

Type3SizeScales load_type3_font(const FontSet& fonts) {
  Type3SizeScales scales;
  for (const auto& [name, font] : fonts) {
    if (font.get("Subtype").name() != "Type3") continue;
    const PdfObject matrix = font.get("FontMatrix");
    const PdfObject box = font.get("FontBBox");
    if (matrix.kind() != ObjectKind::Array || box.kind() != ObjectKind::Array) continue;
    if (matrix.item_count() < 4 || box.item_count() < 4) continue;
    const float c = number_at(matrix, 2), d = number_at(matrix, 3);
    const float height = std::fabs(number_at(box, 3) - number_at(box, 1));
    const float factor = height * std::sqrt(c * c + d * d);
    if (!std::isfinite(factor) || factor <= 0.0F) continue;
    if (factor >= ordinary_low && factor <= ordinary_high) continue;
    scales[kolvex::sanitize_utf8(name)] = factor;
  }
  return scales;
}

}  // namespace morvath
