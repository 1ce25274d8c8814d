#include "content/content_geometry.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace morvath::content {

Matrix multiply_matrix(const Matrix& m1, const Matrix& m2) {
  return {m1.a * m2.a + m1.b * m2.c,        m1.a * m2.b + m1.b * m2.d,        m1.c * m2.a + m1.d * m2.c,
          m1.c * m2.b + m1.d * m2.d,        m1.e * m2.a + m1.f * m2.c + m2.e, m1.e * m2.b + m1.f * m2.d + m2.f};
}

Matrix cm_matrix(const OperationList& list, const Operation& op, float diagonal) {
  std::array<float, 6> v{diagonal, 0, 0, diagonal, 0, 0};
  for (std::size_t i = 0; i < v.size() && i < op.operand_count; ++i) {
    float number = 0;
    if (list.operand(op, i).number(number)) v[i] = number;
  }
  return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

UnitBox transform_unit_square(const Matrix& m) {
  const float xs[4] = {m.e, m.a + m.e, m.c + m.e, m.a + m.c + m.e};
  const float ys[4] = {m.f, m.b + m.f, m.d + m.f, m.b + m.d + m.f};
  float min_x = xs[0], max_x = xs[0], min_y = ys[0], max_y = ys[0];
  for (int i = 1; i < 4; ++i) {
    min_x = std::fmin(min_x, xs[i]);
    max_x = std::fmax(max_x, xs[i]);
    min_y = std::fmin(min_y, ys[i]);
    max_y = std::fmax(max_y, ys[i]);
  }
  return {min_x, min_y, max_x - min_x, max_y - min_y};
}

namespace {

// Past this length a string's widths are summed per byte value.
constexpr std::size_t long_string = 512;

}  // namespace

float string_advance_width(std::string_view bytes, const FontMetrics& metrics, float font_size, float char_spacing,
                           float word_spacing) {
  return string_advance_width(bytes, metrics, nullptr, font_size, char_spacing, word_spacing);
}

ByteWidths byte_widths(const FontMetrics& metrics) {
  ByteWidths out;
  out.fill(metrics.default_width);
  for (const auto& [code, width] : metrics.widths)
    if (code < out.size()) out[code] = width;
  return out;
}

float string_advance_width(std::string_view bytes, const FontMetrics& metrics, const ByteWidths* byte_table,
                           float font_size, float char_spacing, float word_spacing) {
  // Two-byte codes are never read through the byte table.
  const ByteWidths* table = metrics.composite ? nullptr : byte_table;
  if (table != nullptr && bytes.size() <= long_string)
    return byte_string_advance(bytes, metrics, *table, font_size, char_spacing, word_spacing);
  const auto width_of = [&](std::uint16_t code) -> std::uint64_t {
    if (table != nullptr) return (*table)[code];
    const auto found = metrics.widths.find(code);
    return found == metrics.widths.end() ? metrics.default_width : found->second;
  };
  // Integer sums: the table, the map and the per-value counts give the
  // same float.
  std::uint64_t widths = 0;
  std::uint64_t codes = 0;
  std::uint64_t spaces = 0;
  if (metrics.composite) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const auto code =
          static_cast<std::uint16_t>((static_cast<std::uint8_t>(bytes[i]) << 8) | static_cast<std::uint8_t>(bytes[i + 1]));
      widths += width_of(code);
      ++codes;
      if (code == 32) ++spaces;
    }
  } else if (bytes.size() <= long_string) {
    for (const char byte : bytes) {
      const auto code = static_cast<std::uint8_t>(byte);
      widths += width_of(code);
      spaces += code == 32;
    }
    codes = bytes.size();
  } else {
    // A long string: one width lookup per byte value, not per byte.
    std::array<std::uint64_t, 256> counts{};
    // Eight bytes at a time while they repeat the last byte: padding runs
    // of one byte are counted without a look at each.
    constexpr std::uint64_t ones = 0x0101010101010101U;
    std::size_t i = 0;
    std::uint8_t last = 0;
    std::uint64_t last_word = 0;
    while (i < bytes.size()) {
      if (i + 8 <= bytes.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word == last_word) {
          counts[last] += 8;
          i += 8;
          continue;
        }
      }
      last = static_cast<std::uint8_t>(bytes[i++]);
      last_word = last * ones;
      ++counts[last];
    }
    for (std::size_t code = 0; code < counts.size(); ++code) {
      if (counts[code] == 0) continue;
      widths += counts[code] * width_of(static_cast<std::uint16_t>(code));
      codes += counts[code];
    }
    spaces = counts[32];
  }
  return advance_from_sums(widths, codes, spaces, metrics.scale, font_size, char_spacing, word_spacing);
}

float matrix_scale(const Matrix& m) {
  const float first = std::sqrt(m.a * m.a + m.b * m.b);
  const float second = std::sqrt(m.c * m.c + m.d * m.d);
  return std::fmax(first, second);
}

}  // namespace morvath::content
