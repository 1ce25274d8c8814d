#pragma once
// The binary CMap format: numbers of 7-bit groups, fixed-size hex numbers,
// strings, and the records of a UCS2 file whose destinations are Unicode.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/expected.h"
#include "fonts/unicode_cmap.h"

namespace morvath {

inline constexpr std::string_view bcmap_eof_error = "unexpected EOF in bcmap";
inline constexpr std::string_view bcmap_header_error = "unexpected EOF in bcmap header";

struct BcmapCursor {
  kolvex::ByteView bytes;
  std::size_t pos = 0;
  bool at_end() const { return pos >= bytes.size(); }
};

// A value written out big-endian in `size` bytes (1 to 16).
struct BcmapHex {
  std::array<std::uint8_t, 16> bytes{};
  std::uint8_t size = 0;
  // The low 16 bits: the code a mapping is keyed by.
  std::uint16_t low16() const;
  // This plus `delta` (of the same size) with carry; a carry out of the
  // first byte is dropped.
  BcmapHex plus(const BcmapHex& delta) const;
};

// One number of 7-bit groups, accumulated in 32 bits (higher bits lost).
kolvex::Expected<std::uint32_t, std::string> read_bcmap_number(BcmapCursor& cursor);
// A number as `size` + 1 bytes (size 0 to 15); higher bits dropped.
kolvex::Expected<BcmapHex, std::string> read_bcmap_hex_number(BcmapCursor& cursor, unsigned size);
// A length, then that many numbers taken modulo 256; must be valid UTF-8.
kolvex::Expected<std::string, std::string> read_bcmap_string(BcmapCursor& cursor);

// Odd length: Latin-1 bytes; even: UTF-16BE units with surrogates dropped.
// None when nothing results.
std::optional<std::string> bcmap_dest_text(kolvex::ByteView bytes);

// A UCS2 file's own mappings and the usecmap name it gives, if any.
struct Ucs2Bcmap {
  UnicodeCMap map;
  std::optional<std::string> usecmap;
};
kolvex::Expected<Ucs2Bcmap, std::string> read_ucs2_bcmap(kolvex::ByteView bytes);

// The file's mappings over those of the UCS2 CMap its usecmap names (read
// from the binary-CMap folder, files of at most `max_file_bytes`).
kolvex::Expected<UnicodeCMap, std::string> parse_bcmap(kolvex::ByteView bytes, std::uint64_t max_file_bytes);

}  // namespace morvath
