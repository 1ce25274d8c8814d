#pragma once
// Reads fuzz input bytes for the geometry fuzz targets: single bytes, and
// coordinates that are mostly small grid values, so that items meet, but
// can also be any raw float (NaN and infinities too). Past the end every
// read gives zero.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace morvath::fuzz {

struct FuzzBytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;

  bool has(std::size_t n) const { return size - pos >= n; }
  std::uint8_t byte() { return has(1) ? data[pos++] : 0; }

  // One byte below `raw_from` picks that byte times `scale`; any other byte
  // is followed by four raw bytes of a float.
  float number(float scale, std::uint8_t raw_from = 240) {
    const std::uint8_t tag = byte();
    if (tag < raw_from) return static_cast<float>(tag) * scale;
    float f = 0;
    if (has(4)) {
      std::memcpy(&f, data + pos, 4);
      pos += 4;
    }
    return f;
  }

  // A byte with its low bit set is followed by four bytes of a raw float,
  // high byte first; any other byte b gives (b >> 1) * step + offset.
  float flagged_number(float step, float offset) {
    const std::uint8_t mode = byte();
    if (mode & 1) {
      std::uint32_t bits = 0;
      for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
    return static_cast<float>(mode >> 1) * step + offset;
  }
};

}  // namespace morvath::fuzz
