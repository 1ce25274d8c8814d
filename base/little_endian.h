#pragma once
// Little-endian integers in file formats. The pointer forms are for callers
// that have checked the bounds; the `_at` forms never leave the buffer: a
// value that does not lie whole inside it is absent.

#include <cstdint>
#include <optional>

#include "base/bytes.h"

namespace kolvex {

inline std::uint16_t le_u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t le_u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
inline std::uint64_t le_u64(const std::uint8_t* p) { return std::uint64_t{le_u32(p)} | (std::uint64_t{le_u32(p + 4)} << 32); }

inline bool fits(ByteView b, std::uint64_t off, std::uint64_t len) { return off <= b.size() && len <= b.size() - off; }

inline std::optional<std::uint8_t> u8_at(ByteView b, std::uint64_t off) {
  if (!fits(b, off, 1)) return std::nullopt;
  return b[off];
}
inline std::optional<std::uint16_t> le_u16_at(ByteView b, std::uint64_t off) {
  if (!fits(b, off, 2)) return std::nullopt;
  return le_u16(b.data() + off);
}
inline std::optional<std::uint32_t> le_u32_at(ByteView b, std::uint64_t off) {
  if (!fits(b, off, 4)) return std::nullopt;
  return le_u32(b.data() + off);
}

}  // namespace kolvex
