#pragma once
// What the two CMap text parsers (ToUnicode and code-to-CID) share: the text
// they read, keyword-delimited sections, white-space skipping, the code width
// a code-space section declares and the lengths of the source codes met.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvath::cmap_text {

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string text_of(std::string_view bytes);

// (count + 1) / 2 for the last hex string with digits between the first
// "begincodespacerange" and the "endcodespacerange" after it.
std::optional<std::size_t> declared_code_width(std::string_view text);

// Calls `section` with the text between each `begin` keyword and the `end`
// keyword after it, from the start of the text; a `begin` without its end
// stops the walk, and so does `section` answering false.
void for_each_section(std::string_view text, std::string_view begin, std::string_view end,
                      const std::function<bool(std::string_view)>& section);

// Advances past Unicode White_Space.
void skip_white_space(std::string_view s, std::size_t& pos);

// The characters up to the next `close` (or the end), which is consumed.
std::string_view read_until(std::string_view s, std::size_t& pos, char close);

// The characters up to the next white-space character (consumed) or the end.
std::string_view read_word(std::string_view s, std::size_t& pos);

// The trimmed lengths of the source codes a parser met (zero lengths are not
// recorded); the code-width inference needs only their largest.
struct SourceLengths {
  std::size_t count = 0;
  std::size_t largest = 0;
  void record(std::string_view code);
};

}  // namespace morvath::cmap_text
