#pragma once
// The strings a page of prose shows: a few words each, the same every run.

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace bench_support {

// Strings of 2 to 11 words until their text adds up to `total_chars`.
inline std::vector<std::string> prose_strings(std::size_t total_chars) {
  const char* words[] = {"the", "decoder", "of", "a", "font", "maps", "codes", "to", "text", "and", "page",
                         "with", "Markdown", "2024", "table", "(see", "below)", "is", "from", "this"};
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345; };
  std::vector<std::string> strings;
  std::size_t size = 0;
  while (size < total_chars) {
    std::string text;
    const std::size_t word_count = 2 + next() % 10;
    for (std::size_t w = 0; w < word_count; ++w) {
      if (w) text += ' ';
      text += words[(next() >> 8) % std::size(words)];
    }
    size += text.size();
    strings.push_back(std::move(text));
  }
  return strings;
}

}  // namespace bench_support
