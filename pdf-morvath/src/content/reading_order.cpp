#include "content/reading_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/text/char_class.h"
#include "base/text/script.h"
#include "base/text/utf8.h"

namespace morvath::content {

namespace {

enum class Direction : std::uint8_t { Neutral, LeftToRight, RightToLeft };

// By the glyph's first character: digits (Arabic-Indic ones too) and
// letters of left-to-right scripts run left to right.
Direction direction_of(std::string_view glyph) {
  if (glyph.empty()) return Direction::Neutral;
  std::size_t pos = 0;
  const char32_t c = kolvex::next_utf8_char(glyph, pos);
  if (kolvex::is_numeric(c)) return Direction::LeftToRight;
  if (kolvex::is_right_to_left(c)) return Direction::RightToLeft;
  if (kolvex::is_alphabetic(c)) return Direction::LeftToRight;
  return Direction::Neutral;
}

}  // namespace

bool reads_right_to_left(std::string_view text) {
  std::size_t right = 0;
  std::size_t other = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = kolvex::next_utf8_char(text, pos);
    if (kolvex::is_arabic_presentation_form(c)) return false;
    if (kolvex::is_right_to_left(c)) {
      ++right;
    } else if (kolvex::is_alphabetic(c)) {
      ++other;
    }
  }
  return right > 0 && right > other;
}

std::string reading_order(const std::vector<std::string>& glyphs) {
  const std::size_t n = glyphs.size();
  // Left-to-right glyphs, with neutral ones (points, spaces) between two of
  // them: "2.5", "New York".
  std::vector<bool> forward(n, false);
  std::size_t last_strong = n;  // index of the last non-neutral glyph
  for (std::size_t i = 0; i < n; ++i) {
    const Direction d = direction_of(glyphs[i]);
    if (d == Direction::Neutral) continue;
    if (d == Direction::LeftToRight) {
      forward[i] = true;
      if (last_strong != n && forward[last_strong])
        std::fill(forward.begin() + static_cast<std::ptrdiff_t>(last_strong) + 1,
                  forward.begin() + static_cast<std::ptrdiff_t>(i), true);
    }
    last_strong = i;
  }
  // Runs from the right end: right-to-left runs glyph by glyph backwards,
  // left-to-right runs as drawn.
  std::string out;
  std::size_t end = n;
  while (end > 0) {
    std::size_t start = end - 1;
    const bool run_forward = forward[start];
    while (start > 0 && forward[start - 1] == run_forward) --start;
    if (run_forward) {
      for (std::size_t i = start; i < end; ++i) out += glyphs[i];
    } else {
      for (std::size_t i = end; i > start; --i) out += glyphs[i - 1];
    }
    end = start;
  }
  return out;
}

std::vector<std::string> characters_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t from = pos;
    kolvex::next_utf8_char(text, pos);
    out.emplace_back(text.substr(from, pos - from));
  }
  return out;
}

}  // namespace morvath::content
