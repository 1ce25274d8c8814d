#pragma once
// ASCII-only case folding, for names and keywords of file formats, which
// compare without regard to case in ASCII but never beyond it.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace kolvex {

inline char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

inline bool equals_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

inline bool starts_with_ascii_ci(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equals_ascii_ci(s.substr(0, prefix.size()), prefix);
}

inline bool contains_ascii_ci(std::string_view text, std::string_view fragment) {
  return std::search(text.begin(), text.end(), fragment.begin(), fragment.end(),
                     [](char a, char b) { return ascii_lower(a) == ascii_lower(b); }) != text.end() ||
         fragment.empty();
}

}  // namespace kolvex
