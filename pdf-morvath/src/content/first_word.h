#pragma once
// The advance of shown text's first word, read as the text is shown, for
// the line tests that ask whether that word would have fitted on the line
// above: capitals, acronyms and figures are far wider than a share of the
// text's bytes.

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/text/white_space.h"
#include "content/content_geometry.h"

namespace morvath::content {

// A line's first word lies within its first strings: a longer string is
// not measured (a hundred-megabyte string costs no second pass).
inline constexpr std::size_t first_word_max_string_bytes = 4096;

// A string's first word where it can be read off at once: the whole string
// when it is one word of plain characters (`whole`), or `end` codes up to
// an ASCII space, where the codes are the word's own bytes and so pair with
// its characters whatever follows. `end` 0 where it takes a closer look.
struct PlainFirstWord {
  std::size_t end = 0;
  bool whole = false;
};

inline PlainFirstWord plain_first_word(std::string_view bytes, std::string_view text, bool composite) {
  const std::size_t pos = kolvex::plain_visible_prefix(text);
  if (pos == 0) return {};
  if (pos == text.size()) return {bytes.size(), true};
  if (static_cast<unsigned char>(text[pos]) < 0x80 && !composite && bytes.size() >= pos &&
      std::memcmp(bytes.data(), text.data(), pos) == 0)
    return {pos, false};
  return {};
}

class FirstWordMeter {
 public:
  // No font widths: nothing is measured.
  FirstWordMeter() = default;
  FirstWordMeter(const FontMetrics& metrics, const ByteWidths* widths, float font_size, float char_spacing,
                 float word_spacing)
      : metrics_(&metrics),
        widths_(widths),
        font_size_(font_size),
        char_spacing_(char_spacing),
        word_spacing_(word_spacing) {}

  // A shown string: its codes, their text, and the string's advance in text
  // space. Within a string the word's end is placed only where the codes
  // and the characters pair one to one.
  void add_string(std::string_view bytes, std::string_view text, float advance) {
    if (state_ == State::Done || state_ == State::Unknown) return;
    // Most strings are a word of plain characters, part of one, or open
    // with one.
    if (metrics_ != nullptr && bytes.size() <= first_word_max_string_bytes) {
      const PlainFirstWord plain = plain_first_word(bytes, text, metrics_->composite);
      if (plain.whole) {
        advance_ += advance;
        state_ = State::InWord;
        return;
      }
      if (plain.end > 0) {
        advance_ += measure(std::string_view(bytes.data(), plain.end));
        state_ = State::Done;
        return;
      }
    }
    add_string_slow(bytes, text, advance);
  }
  // A move between strings, in text space; `word_break` where it parts words.
  void add_move(float advance, bool word_break);

  // From the first visible character to the white space after it, in text
  // space; none where the text was not measured or shows no word.
  std::optional<float> advance() const {
    if (state_ != State::InWord && state_ != State::Done) return std::nullopt;
    return advance_;
  }

 private:
  enum class State : unsigned char { Before, InWord, Done, Unknown };

  void add_string_slow(std::string_view bytes, std::string_view text, float advance);
  float measure(std::string_view bytes) const {
    if (widths_ != nullptr && !metrics_->composite)
      return byte_string_advance(bytes, *metrics_, *widths_, font_size_, char_spacing_, word_spacing_);
    return string_advance_width(bytes, *metrics_, widths_, font_size_, char_spacing_, word_spacing_);
  }

  const FontMetrics* metrics_ = nullptr;
  const ByteWidths* widths_ = nullptr;
  float font_size_ = 0;
  float char_spacing_ = 0;
  float word_spacing_ = 0;
  State state_ = State::Before;
  float advance_ = 0;
};

}  // namespace morvath::content
