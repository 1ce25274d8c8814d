#pragma once
// Little-endian reads that never leave the buffer: a value that does not lie
// whole inside it is absent.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.h"

namespace converter::doc {

using kolvex::ByteView;

inline bool fits(ByteView b, std::uint64_t off, std::uint64_t len) {
  return off <= b.size() && len <= b.size() - off;
}

inline std::optional<std::uint8_t> u8_at(ByteView b, std::uint64_t off) {
  if (!fits(b, off, 1)) return std::nullopt;
  return b[off];
}

inline std::optional<std::uint16_t> u16_at(ByteView b, std::uint64_t off) {
  if (!fits(b, off, 2)) return std::nullopt;
  return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}

inline std::optional<std::uint32_t> u32_at(ByteView b, std::uint64_t off) {
  if (!fits(b, off, 4)) return std::nullopt;
  return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
         (static_cast<std::uint32_t>(b[off + 2]) << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}

// For callers that have already checked the bounds.
inline std::uint16_t u16_unchecked(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t u32_unchecked(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace converter::doc
