#include "content/reading_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Whether the bytes at pos are those of `last`, a character of at most
// four bytes.
bool repeats(std::string_view text, std::size_t pos, std::string_view last) {
  if (text.size() - pos < last.size()) return false;
  for (std::size_t i = 0; i < last.size(); ++i)
    if (text[pos + i] != last[i]) return false;
  return true;
}

}  // namespace

bool reads_right_to_left(std::string_view text) {
  std::size_t right = 0;
  std::size_t other = 0;
  std::size_t pos = 0;
  // Long strings repeat a character: while the same bytes come again, the
  // last well-formed character is counted again without reading it.
  std::string_view last;
  std::size_t* last_count = nullptr;
  while (pos < text.size()) {
    if (!last.empty() && repeats(text, pos, last)) {
      pos += last.size();
      std::size_t times = 1;
      // Bytes that repeat those just before them are crossed a block at a
      // time; the block holds whole characters of any length.
      constexpr std::size_t block = 4092;
      while (text.size() - pos >= block && std::memcmp(text.data() + pos, text.data() + pos - last.size(), block) == 0) {
        pos += block;
        times += block / last.size();
      }
      if (last_count != nullptr) *last_count += times;
      continue;
    }
    const std::size_t start = pos;
    const char32_t c = kolvex::next_utf8_char(text, pos);
    if (kolvex::is_arabic_presentation_form(c)) return false;
    last_count = nullptr;
    if (kolvex::is_right_to_left(c)) {
      last_count = &right;
    } else if (kolvex::is_alphabetic(c)) {
      last_count = &other;
    }
    if (last_count != nullptr) ++*last_count;
    last = c == U'\uFFFD' ? std::string_view() : text.substr(start, pos - start);
  }
  return right > 0 && right > other;
}

bool has_presentation_form(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size())
    if (kolvex::is_arabic_presentation_form(kolvex::next_utf8_char(text, pos))) return true;
  return false;
}

std::size_t GlyphStarts::next(std::size_t at) const {
  if (at >= size_) return size_;
  std::size_t word = at / 64;
  std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (at % 64));
  while (bits == 0) {
    if (++word == words_.size()) return size_;
    bits = words_[word];
  }
  return std::min(size_, word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
}

std::size_t GlyphStarts::previous(std::size_t before) const {
  if (before == 0) return 0;
  const std::size_t at = std::min(before, size_) - 1;
  std::size_t word = at / 64;
  std::uint64_t bits = words_[word] & (~std::uint64_t{0} >> (63 - at % 64));
  while (bits == 0) {
    if (word == 0) return 0;
    bits = words_[--word];
  }
  return word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(bits));
}

std::string reading_order(std::string_view text, const GlyphStarts& starts) {
  // Left-to-right glyphs, with neutral ones (points, spaces) between two of
  // them: "2.5", "New York".
  std::vector<bool> forward;
  std::size_t last_strong = 0;  // one past the last non-neutral glyph
  // Long strings repeat few characters: each one's direction is kept.
  std::array<std::pair<char32_t, Direction>, 64> seen{};
  for (std::size_t at = starts.next(0); at < text.size();) {
    const std::size_t end = starts.next(at + 1);
    const std::string_view glyph = text.substr(at, end - at);
    at = end;
    const std::size_t i = forward.size();
    forward.push_back(false);
    std::size_t pos = 0;
    const char32_t c = kolvex::next_utf8_char(glyph, pos);
    auto& slot = seen[c % seen.size()];
    if (slot.first != c) slot = {c, direction_of(glyph)};
    const Direction d = slot.second;
    if (d == Direction::Neutral) continue;
    if (d == Direction::LeftToRight) {
      forward[i] = true;
      if (last_strong != 0 && forward[last_strong - 1])
        std::fill(forward.begin() + static_cast<std::ptrdiff_t>(last_strong),
                  forward.begin() + static_cast<std::ptrdiff_t>(i), true);
    }
    last_strong = i + 1;
  }
  // Runs from the right end: right-to-left runs glyph by glyph backwards,
  // left-to-right runs as drawn.
  std::string out;
  out.reserve(text.size());
  std::size_t end = forward.size();
  std::size_t end_byte = text.size();
  while (end > 0) {
    std::size_t start = end - 1;
    const bool run_forward = forward[start];
    while (start > 0 && forward[start - 1] == run_forward) --start;
    if (run_forward) {
      std::size_t from = end_byte;
      for (std::size_t i = start; i < end; ++i) from = starts.previous(from);
      out.append(text.substr(from, end_byte - from));
      end_byte = from;
    } else {
      for (std::size_t i = start; i < end; ++i) {
        const std::size_t from = starts.previous(end_byte);
        out.append(text.substr(from, end_byte - from));
        end_byte = from;
      }
    }
    end = start;
  }
  return out;
}

GlyphStarts character_starts(std::string_view text) {
  GlyphStarts starts(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    starts.set(pos);
    kolvex::next_utf8_char(text, pos);
  }
  return starts;
}

}  // namespace morvath::content
