#pragma once
// Names with a number at the end, for tests that need many distinct ones.

#include <cstddef>
#include <string>

namespace test_support {

// "p" and 3 give "p3".
inline std::string numbered(const char* prefix, std::size_t n) {
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}

}  // namespace test_support
