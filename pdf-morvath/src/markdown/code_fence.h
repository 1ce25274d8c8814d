#pragma once
// Code fences: a run of grave accents longer than any run inside the code,
// so a code line holding "```" cannot close its block early.

#include <cstddef>
#include <string_view>

namespace morvath::markdown {

// The longest run of '`' in text.
inline std::size_t longest_backtick_run(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (char c : text) {
    run = c == '`' ? run + 1 : 0;
    if (run > longest) longest = run;
  }
  return longest;
}

// The fence for code whose longest backtick run is `longest`: at least three.
inline std::size_t fence_length_for(std::size_t longest) { return longest < 3 ? 3 : longest + 1; }

// The length of a fence line (nothing but three or more '`'), else 0.
inline std::size_t fence_run_length(std::string_view line) {
  if (line.size() < 3) return 0;
  for (char c : line)
    if (c != '`') return 0;
  return line.size();
}

}  // namespace morvath::markdown
