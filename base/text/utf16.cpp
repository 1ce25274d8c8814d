#include "base/text/utf16.h"

#include <cstdint>

#include "base/text/utf8.h"

namespace kolvex {
namespace {

constexpr char32_t no_unit = 0x110000;

// Unit(i) reads the i-th of `units` code units.
template <class Unit>
std::string to_utf8(std::size_t units, Unit unit) {
  std::string out;
  out.reserve(units * 2);
  for (std::size_t i = 0; i < units;) {
    const auto c = utf16_char(unit(i), i + 1 < units ? unit(i + 1) : no_unit);
    append_utf8(out, c.code_point);
    i += c.units;
  }
  return out;
}

}  // namespace

std::string utf16_to_utf8_lossy(std::u16string_view units) {
  return to_utf8(units.size(), [&](std::size_t i) -> char32_t { return units[i]; });
}

std::string utf16be_to_utf8_lossy(std::string_view bytes) {
  return to_utf8(bytes.size() / 2, [&](std::size_t i) -> char32_t {
    return (char32_t{static_cast<std::uint8_t>(bytes[2 * i])} << 8) | static_cast<std::uint8_t>(bytes[2 * i + 1]);
  });
}

std::string utf16le_to_utf8_lossy(ByteView bytes) {
  return to_utf8(bytes.size() / 2,
                 [&](std::size_t i) -> char32_t { return bytes[2 * i] | (char32_t{bytes[2 * i + 1]} << 8); });
}

}  // namespace kolvex
