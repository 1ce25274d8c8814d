#include "content/first_word.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "content/reading_order.h"

namespace morvath::content {

void FirstWordMeter::add_string_slow(std::string_view bytes, std::string_view text, float advance) {
  if (metrics_ == nullptr || bytes.size() > first_word_max_string_bytes) {
    state_ = State::Unknown;
    return;
  }
  // Characters up to the white space after the word (where the word
  // starts, when it starts here), then only counted.
  std::size_t pos = 0;
  std::size_t chars = 0;
  std::size_t start = 0;
  bool started = state_ == State::InWord;
  bool ends = false;
  std::size_t end = 0;
  bool ascii = true;
  while (pos < text.size() && !ends) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    char32_t c = byte;
    if (byte < 0x80) {
      ++pos;
    } else {
      ascii = false;
      c = kolvex::next_utf8_char(text, pos);
    }
    if (kolvex::is_white_space(c)) {
      if (started) {
        ends = true;
        end = chars;
      }
    } else if (!started) {
      started = true;
      start = chars;
    }
    ++chars;
  }
  // The rest: ASCII eight bytes at a time, a character a byte.
  constexpr std::uint64_t high_bits = 0x8080808080808080U;
  while (ascii && pos + 8 <= text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + pos, 8);
    if ((word & high_bits) != 0) break;
    pos += 8;
    chars += 8;
  }
  for (; pos < text.size(); ++pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    ascii = ascii && byte < 0x80;
    if ((byte & 0xC0) != 0x80) ++chars;
  }
  // Text turned round into reading order starts at the glyphs' far end.
  if (!ascii && reads_right_to_left(text)) {
    state_ = State::Unknown;
    return;
  }
  if (!started) return;  // blank: the word starts further on
  if (ends && end == start) {
    state_ = State::Done;
    return;
  }
  if (start == 0 && !ends) {
    advance_ += advance;
    state_ = State::InWord;
    return;
  }
  const std::size_t code_bytes = metrics_->composite ? 2 : 1;
  if (chars * code_bytes != bytes.size()) {
    state_ = State::Unknown;
    return;
  }
  const std::size_t count = (ends ? end : chars) - start;
  advance_ += measure(bytes.substr(start * code_bytes, count * code_bytes));
  state_ = ends ? State::Done : State::InWord;
}

void FirstWordMeter::add_move(float advance, bool word_break) {
  if (state_ != State::InWord) return;
  if (word_break) {
    state_ = State::Done;
  } else {
    advance_ += advance;
  }
}

}  // namespace morvath::content
