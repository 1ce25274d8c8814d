/*
 * Turns the bytes of a delimited file into UTF-8 text. A UTF-16 byte-order mark picks a decoder,
 * and a UTF-8 mark is dropped. Valid UTF-8 is then borrowed without a copy, and other text is
 * sanitized or decoded as windows-1252. decode_csv_text is the owning form of csv_text.
 */
#include "formats/csv/csv_decode.h"

#include "base/text/encoding.h"
#include "base/text/utf8.h"

namespace converter {
namespace {

// A label that encoding_for_label does not know falls back to sanitizing the bytes as UTF-8 rather
// than failing.
std::string decode_as(ByteView bytes, std::string_view label) {
  if (auto enc = encoding_for_label(label)) return decode_to_utf8(bytes, *enc);
  return kolvex::sanitize_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool begins(ByteView b, std::uint8_t x, std::uint8_t y) { return b.size() >= 2 && b[0] == x && b[1] == y; }
bool begins_utf8_bom(ByteView b) { return b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF; }

}  // namespace

CsvText csv_text(ByteView bytes) {
  CsvText out;
  if (begins(bytes, 0xFE, 0xFF)) {
    out.decoded = decode_as(bytes.subspan(2), "utf-16be");
    return out;
  }
  if (begins(bytes, 0xFF, 0xFE)) {
    out.decoded = decode_as(bytes.subspan(2), "utf-16le");
    return out;
  }
  // Only the UTF-8 mark is stripped before the validity check; the UTF-16 marks have already
  // returned above.
  if (begins_utf8_bom(bytes)) bytes = bytes.subspan(3);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (kolvex::is_valid_utf8(text)) {
    out.borrowed = text;
    return out;
  }
  // A second mark after the first one still names the encoding.
  if (begins_utf8_bom(bytes)) {
    out.decoded = kolvex::sanitize_utf8(text.substr(3));
  } else if (begins(bytes, 0xFF, 0xFE)) {
    out.decoded = decode_as(bytes.subspan(2), "utf-16le");
  } else if (begins(bytes, 0xFE, 0xFF)) {
    out.decoded = decode_as(bytes.subspan(2), "utf-16be");
  } else {
    // No mark and not valid UTF-8, so every byte is read as a windows-1252 character.
    out.decoded = decode_as(bytes, "windows-1252");
  }
  return out;
}

std::string decode_csv_text(ByteView bytes) {
  CsvText text = csv_text(bytes);
  // The borrowed view points into the caller's bytes, so it is copied here to give an owning
  // string.
  if (text.borrowed) return std::string(*text.borrowed);
  return std::move(text.decoded);
}

}  // namespace converter
