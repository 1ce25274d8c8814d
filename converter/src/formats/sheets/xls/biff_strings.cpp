#include "formats/sheets/xls/biff_strings.h"

#include <algorithm>

#include "base/text/utf16.h"
#include "base/text/utf8.h"

namespace converter {
namespace {

// Appends `count` characters of the slice from `offset` (8- or 16-bit).
void take_units(ByteView slice, std::size_t offset, std::size_t count, bool high_byte,
                std::vector<char16_t>& units) {
  const std::size_t at = units.size();
  units.resize(at + count);
  char16_t* out = units.data() + at;
  const std::uint8_t* in = slice.subspan(offset, high_byte ? 2 * count : count).data();
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = high_byte ? static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8)) : static_cast<char16_t>(in[i]);
  }
}

// UTF-8 of the units; ASCII, the common case, is copied as it is.
std::string units_to_utf8(const std::vector<char16_t>& units) {
  std::string out(units.size(), '\0');
  char* to = out.data();
  const char16_t* from = units.data();
  char16_t any = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    any |= from[i];
    to[i] = static_cast<char>(from[i]);
  }
  if (any < 0x80) return out;
  return kolvex::utf16_to_utf8_lossy({units.data(), units.size()});
}

// A string's character count, one byte or two as the record's layout says.
std::optional<std::size_t> read_char_count(BiffCursor& cursor, bool eight_bit_count) {
  if (eight_bit_count) {
    const auto n = cursor.read_u8();
    if (!n) return std::nullopt;
    return std::size_t{*n};
  }
  const auto n = cursor.read_u16();
  if (!n) return std::nullopt;
  return std::size_t{*n};
}

}  // namespace

std::optional<std::string> biff_read_chars(BiffCursor& cursor, bool eight_bit_count, bool rich) {
  const auto count = read_char_count(cursor, eight_bit_count);
  if (!count) return std::nullopt;
  std::size_t remaining = *count;
  const auto flags = cursor.read_u8();
  if (!flags) return std::nullopt;
  bool high_byte = (*flags & 0x01) != 0;
  std::uint32_t runs = 0;
  std::uint32_t ext_size = 0;
  if (rich) {
    if (*flags & 0x08) {
      const auto n = cursor.read_u16();
      if (!n) return std::nullopt;
      runs = *n;
    }
    if (*flags & 0x04) {
      const auto n = cursor.read_u32();
      if (!n) return std::nullopt;
      ext_size = *n;
    }
  }

  std::vector<char16_t> units;
  units.reserve(remaining);
  while (remaining > 0) {
    if (cursor.left_in_slice() == 0) {
      // A continued string starts each new slice with its own flags byte.
      if (!cursor.move_to_data()) return std::nullopt;
      high_byte = (cursor.current()[cursor.offset()] & 0x01) != 0;
      cursor.advance(1);
    }
    const std::size_t available = high_byte ? cursor.left_in_slice() / 2 : cursor.left_in_slice();
    if (available == 0) return std::nullopt;
    const std::size_t take = std::min(available, remaining);
    take_units(cursor.current(), cursor.offset(), take, high_byte, units);
    cursor.advance(high_byte ? 2 * take : take);
    remaining -= take;
  }
  // Formatting runs, then the phonetic block; a short tail is tolerated.
  if (cursor.skip(std::uint64_t{4} * runs)) cursor.skip(ext_size);
  return units_to_utf8(units);
}

std::optional<std::string> biff_read_xl_string(BiffCursor& cursor, kolvex::TextDecoder& decoder, bool biff8,
                                               bool eight_bit_count) {
  if (biff8) return biff_read_chars(cursor, eight_bit_count, false);
  const auto count = read_char_count(cursor, eight_bit_count);
  if (!count) return std::nullopt;
  std::size_t remaining = *count;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(remaining);
  while (remaining > 0) {
    if (!cursor.move_to_data()) return std::nullopt;
    const std::size_t take = std::min(remaining, cursor.left_in_slice());
    const ByteView part = cursor.current().subspan(cursor.offset(), take);
    bytes.insert(bytes.end(), part.begin(), part.end());
    cursor.advance(take);
    remaining -= take;
  }
  return decoder.decode(bytes);
}

std::optional<std::string> biff_decode_string(const BiffSlices& slices) {
  if (slices.empty() || slices[0].size() < 12) return std::nullopt;
  std::size_t remaining = biff_u16(slices[0], 10);
  std::vector<char16_t> units;
  units.reserve(remaining);
  for (std::size_t i = 1; i < slices.size() && remaining > 0; ++i) {
    const ByteView slice = slices[i];
    if (slice.empty()) return std::nullopt;
    const bool high_byte = (slice[0] & 0x01) != 0;
    const std::size_t available = high_byte ? (slice.size() - 1) / 2 : slice.size() - 1;
    const std::size_t take = std::min(available, remaining);
    take_units(slice, 1, take, high_byte, units);
    remaining -= take;
  }
  return units_to_utf8(units);
}

}  // namespace converter
