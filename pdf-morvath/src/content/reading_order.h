#pragma once
// Right-to-left text comes out of a content stream in drawing order: the
// glyph drawn leftmost first. These put such text back in reading order,
// glyph by glyph, so that a ligature's or a mark's own text stays whole,
// and digits and Latin words inside the run keep their left-to-right order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvath::content {

// Right-to-left letters outnumber the other letters, and the text does not
// hold Arabic presentation forms (whose clean-up reorders them already).
bool reads_right_to_left(std::string_view text);

// The text holds an Arabic presentation form.
bool has_presentation_form(std::string_view text);

// Glyph boundaries within a text: a glyph starts at each byte marked. One
// bit a byte, since a shown string may hold a hundred million glyphs.
class GlyphStarts {
 public:
  explicit GlyphStarts(std::size_t bytes = 0) : words_((bytes + 63) / 64), size_(bytes) {}

  std::size_t size() const { return size_; }
  void resize(std::size_t bytes) {
    words_.resize((bytes + 63) / 64);
    size_ = bytes;
  }
  void set(std::size_t at) { words_[at / 64] |= std::uint64_t{1} << (at % 64); }
  bool test(std::size_t at) const { return (words_[at / 64] >> (at % 64) & 1U) != 0; }
  // The first start at or after `at`, or size() when there is none.
  std::size_t next(std::size_t at) const;
  // The last start before `before`, or 0 when there is none.
  std::size_t previous(std::size_t before) const;

  bool operator==(const GlyphStarts&) const = default;

 private:
  std::vector<std::uint64_t> words_;
  std::size_t size_;
};

// `text`: the glyphs' texts in drawing order, cut by `starts`. The text in
// reading order.
std::string reading_order(std::string_view text, const GlyphStarts& starts);

// The starts that cut a text into its characters, for when glyph boundaries
// are unknown.
GlyphStarts character_starts(std::string_view text);

}  // namespace morvath::content
