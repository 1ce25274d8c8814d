#pragma once
// A simple font's table from one-byte code to character. A flat array keeps
// the per-byte lookup of string decoding to one load.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace morvath {

class CodeTable {
 public:
  CodeTable() { chars_.fill(absent); }

  void set(std::uint8_t code, char32_t ch) {
    if (chars_[code] == absent) ++count_;
    chars_[code] = ch;
  }
  std::optional<char32_t> get(std::uint8_t code) const {
    const char32_t ch = chars_[code];
    if (ch == absent) return std::nullopt;
    return ch;
  }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }

  friend bool operator==(const CodeTable&, const CodeTable&) = default;

 private:
  static constexpr char32_t absent = 0xFFFFFFFF;
  std::array<char32_t, 256> chars_;
  std::uint16_t count_ = 0;
};

// Font resource name (UTF-8) to the font's code table, for the resources in force.
using SimpleEncodings = std::map<std::string, CodeTable, std::less<>>;

}  // namespace morvath
