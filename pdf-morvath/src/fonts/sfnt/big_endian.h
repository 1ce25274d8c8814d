#pragma once
// Bounds-checked big-endian reads: a read past the end gives none, never
// touches memory outside the view.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.h"

namespace morvath::sfnt {

inline bool fits(kolvex::ByteView data, std::uint64_t offset, std::uint64_t length) {
  return offset <= data.size() && length <= data.size() - offset;
}

inline std::optional<std::uint16_t> read_u16(kolvex::ByteView data, std::uint64_t offset) {
  if (!fits(data, offset, 2)) return std::nullopt;
  return static_cast<std::uint16_t>(data[offset] << 8 | data[offset + 1]);
}

inline std::optional<std::uint32_t> read_u32(kolvex::ByteView data, std::uint64_t offset) {
  if (!fits(data, offset, 4)) return std::nullopt;
  return static_cast<std::uint32_t>(data[offset]) << 24 | static_cast<std::uint32_t>(data[offset + 1]) << 16 |
         static_cast<std::uint32_t>(data[offset + 2]) << 8 | data[offset + 3];
}

// The bytes [offset, offset + length), or none when they do not all exist.
inline std::optional<kolvex::ByteView> sub_view(kolvex::ByteView data, std::uint64_t offset, std::uint64_t length) {
  if (!fits(data, offset, length)) return std::nullopt;
  return data.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

constexpr std::uint32_t make_tag(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 | static_cast<unsigned char>(d);
}

}  // namespace morvath::sfnt
