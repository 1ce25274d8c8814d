/*
 * Reads binary CMap files whose destinations are Unicode text into a UnicodeCMap. read_ucs2_bcmap
 * skips the header byte and then takes one tag byte at a time. Tags from 0xE0 up carry a dropped
 * string or the usecmap name; the others start a record that read_record decodes with the number
 * readers, each read advancing the shared cursor. Only record types 4 and 5 add mappings. Any
 * short read ends the whole parse with the EOF error. parse_bcmap then lays the file's mappings
 * over the parent CMap when that one loads.
 */
#include "fonts/bcmap.h"

#include <utility>

#include "base/text/utf8.h"
#include "fonts/predefined_cmap.h"

namespace morvath {

using kolvex::Expected;
using kolvex::unexpected;

namespace {

Expected<std::uint8_t, std::string> read_byte(BcmapCursor& cursor) {
  if (cursor.at_end()) return unexpected(std::string(bcmap_eof_error));
  return cursor.bytes[cursor.pos++];
}

Expected<kolvex::ByteView, std::string> read_raw(BcmapCursor& cursor, std::size_t count) {
  // Written as a subtraction so that pos + count cannot overflow. pos never passes the size
  // because every read checks first.
  if (cursor.bytes.size() - cursor.pos < count) return unexpected(std::string(bcmap_eof_error));
  const kolvex::ByteView out = cursor.bytes.subspan(cursor.pos, count);
  cursor.pos += count;
  return out;
}

void append_char(std::string& out, char32_t cp) { kolvex::append_utf8(out, cp); }

}  // namespace

// Example: bytes 12 34 56 of size 3 give 0x3456; a one-byte value is returned as it is.
std::uint16_t BcmapHex::low16() const {
  if (size == 0) return 0;
  if (size == 1) return bytes[0];
  return static_cast<std::uint16_t>(bytes[size - 2] << 8 | bytes[size - 1]);
}

BcmapHex BcmapHex::plus(const BcmapHex& delta) const {
  BcmapHex sum = *this;
  unsigned carry = 0;
  // Adds from the last byte back, carrying into the one before. Example: 00 FF plus 00 01 gives 01
  // 00.
  for (std::size_t i = size; i-- > 0;) {
    const unsigned d = i < delta.size ? delta.bytes[i] : 0;
    const unsigned v = bytes[i] + d + carry;
    sum.bytes[i] = static_cast<std::uint8_t>(v & 0xFF);
    carry = v >> 8;
  }
  return sum;
}

Expected<std::uint32_t, std::string> read_bcmap_number(BcmapCursor& cursor) {
  std::uint32_t value = 0;
  while (true) {
    TRY_ASSIGN(const std::uint8_t b, read_byte(cursor));
    // Each byte adds its low 7 bits, and the first byte with the top bit clear ends the number.
    // Example: 81 00 gives (1 << 7) | 0 = 128.
    value = (value << 7) | (b & 0x7Fu);
    if ((b & 0x80) == 0) return value;
  }
}

Expected<BcmapHex, std::string> read_bcmap_hex_number(BcmapCursor& cursor, unsigned size) {
  BcmapHex hex;
  // Only the low nibble counts, so the value spans 1 to 16 bytes and always fits the array.
  hex.size = static_cast<std::uint8_t>((size & 0x0F) + 1);
  while (true) {
    TRY_ASSIGN(const std::uint8_t b, read_byte(cursor));
    // Shift the whole byte string left by 7 bits and put the group in.
    unsigned carry = b & 0x7Fu;
    // Example for size 1 (two bytes): groups 82 01 give 00 02 after the first byte, then 01 01,
    // that is 2 × 128 + 1 = 257.
    for (std::size_t i = hex.size; i-- > 0;) {
      const unsigned v = (static_cast<unsigned>(hex.bytes[i]) << 7) | carry;
      hex.bytes[i] = static_cast<std::uint8_t>(v & 0xFF);
      carry = v >> 8;
    }
    if ((b & 0x80) == 0) return hex;
  }
}

Expected<std::string, std::string> read_bcmap_string(BcmapCursor& cursor) {
  TRY_ASSIGN(const std::uint32_t length, read_bcmap_number(cursor));
  std::string out;
  for (std::uint32_t i = 0; i < length; ++i) {
    TRY_ASSIGN(const std::uint32_t n, read_bcmap_number(cursor));
    out.push_back(static_cast<char>(n & 0xFF));
  }
  if (!kolvex::is_valid_utf8(out))
    return unexpected("invalid UTF-8 in bcmap string at byte " + std::to_string(kolvex::valid_utf8_prefix(out)));
  return out;
}

std::optional<std::string> bcmap_dest_text(kolvex::ByteView bytes) {
  if (bytes.empty()) return std::nullopt;
  std::string out;
  if (bytes.size() % 2 != 0) {
    for (std::uint8_t b : bytes) append_char(out, b);
    return out;
  }
  // Example: 00 41 00 E9 gives "Aé". D8 3D DE 00 holds only surrogates, leaves nothing and so
  // gives none.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    append_char(out, unit);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

namespace {

// Spreads several characters over the codes from `start`, one each, ending
// at `end`; past 0xFFFF the last code takes the rest in turn.
void spread_characters(UnicodeCMap& map, std::uint16_t start, std::uint16_t end, std::string_view text) {
  std::uint16_t code = start;
  std::size_t i = 0;
  while (i < text.size()) {
    const kolvex::Utf8Char c = kolvex::decode_utf8(text, i);
    map.singles.insert_or_assign(code, std::string(text.substr(i, c.len)));
    i += c.len;
    if (code == end) return;
    if (code != 0xFFFF) ++code;
  }
}

Expected<void, std::string> skip_entries(BcmapCursor& cursor, std::uint32_t count, unsigned size,
                                         bool with_number) {
  // The entries are read only to move the cursor past them to the next tag.
  for (std::uint32_t i = 0; i < count; ++i) {
    TRY(read_bcmap_hex_number(cursor, size));
    TRY(read_bcmap_hex_number(cursor, size));
    if (with_number) TRY(read_bcmap_number(cursor));
  }
  return {};
}

Expected<void, std::string> read_record(BcmapCursor& cursor, std::uint8_t tag, UnicodeCMap& map) {
  // A tag holds the record type in its top three bits and a size in its low four bits.
  const unsigned type = tag >> 5;
  const unsigned size = tag & 0x0F;
  TRY_ASSIGN(const std::uint32_t count, read_bcmap_number(cursor));
  switch (type) {
    case 0:
      return skip_entries(cursor, count, size, false);
    case 1:
    case 2:
    case 3:
      return skip_entries(cursor, count, size, true);
    case 4:
      for (std::uint32_t i = 0; i < count; ++i) {
        // Codes are always read as two-byte numbers; the tag's size sets only the destination
        // length, size + 1 bytes.
        TRY_ASSIGN(const BcmapHex code, read_bcmap_hex_number(cursor, 1));
        TRY_ASSIGN(const kolvex::ByteView dest, read_raw(cursor, size + 1));
        if (auto text = bcmap_dest_text(dest)) map.singles.insert_or_assign(code.low16(), std::move(*text));
      }
      return {};
    case 5:
      for (std::uint32_t i = 0; i < count; ++i) {
        TRY_ASSIGN(const BcmapHex start, read_bcmap_hex_number(cursor, 1));
        TRY_ASSIGN(const BcmapHex delta, read_bcmap_hex_number(cursor, 1));
        TRY_ASSIGN(const kolvex::ByteView dest, read_raw(cursor, size + 1));
        const std::uint16_t first = start.low16();
        // Example: start 0x0041 and delta 0x0019 give last 0x005A.
        const std::uint16_t last = start.plus(delta).low16();
        const auto text = bcmap_dest_text(dest);
        if (!text) continue;
        const kolvex::Utf8Char c = kolvex::decode_utf8(*text, 0);
        // A destination of one character becomes a range entry. A longer text is instead split
        // into single mappings, one character per code.
        if (c.len == text->size())
          map.ranges.push_back({first, last, static_cast<std::uint32_t>(c.cp)});
        else
          spread_characters(map, first, last, *text);
      }
      return {};
    default:
      // Unassigned: its entries are not read at all.
      return {};
  }
}

}  // namespace

Expected<Ucs2Bcmap, std::string> read_ucs2_bcmap(kolvex::ByteView bytes) {
  if (bytes.empty()) return unexpected(std::string(bcmap_header_error));
  Ucs2Bcmap out;
  // Position 1 skips the header byte that the empty check above guards.
  BcmapCursor cursor{bytes, 1};
  while (!cursor.at_end()) {
    const std::uint8_t tag = cursor.bytes[cursor.pos++];
    // For tags 0xE0 and up, kinds other than 0 and 1 read nothing more, so the next byte is taken
    // as a tag.
    if (tag >= 0xE0) {
      const unsigned kind = tag & 0x1F;
      if (kind == 0) {
        TRY(read_bcmap_string(cursor));
      } else if (kind == 1) {
        TRY_ASSIGN(out.usecmap, read_bcmap_string(cursor));
      }
      continue;
    }
    TRY(read_record(cursor, tag, out.map));
  }
  // Ranges are appended in file order, so they are sorted once after the last record.
  sort_cmap_ranges(out.map);
  return out;
}

Expected<UnicodeCMap, std::string> parse_bcmap(kolvex::ByteView bytes, std::uint64_t max_file_bytes) {
  TRY_ASSIGN(Ucs2Bcmap file, read_ucs2_bcmap(bytes));
  if (file.usecmap) {
    // When the named parent is missing or unreadable, the file's own map is returned alone.
    if (auto parent = load_named_ucs2_cmap(*file.usecmap, max_file_bytes))
      return merge_unicode_cmaps(std::move(*parent), std::move(file.map));
  }
  return std::move(file.map);
}

}  // namespace morvath
