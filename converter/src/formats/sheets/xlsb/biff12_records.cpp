#include "formats/sheets/xlsb/biff12_records.h"

#include <vector>

#include "base/text/utf16.h"
#include "conversion_limits.h"
#include "formats/sheets/xls/biff_strings.h"

namespace converter {

ConvertError xlsb_truncated_payload() { return malformed_error_no_part("truncated record payload"); }

Result<std::optional<Biff12Record>> xlsb_next_record(Biff12Reader& reader) {
  const ByteView part = reader.part;
  std::size_t at = reader.position;
  if (at >= part.size()) return std::optional<Biff12Record>();
  ++reader.records_read;
  if (reader.records_read > limits::max_records) {
    return unexpected(
        ConvertError::resource_limit(limits::name::max_records, "record stream exceeds the record budget"));
  }
  const auto truncated = [] { return unexpected(malformed_error_no_part("truncated record header")); };

  std::uint16_t type = part[at] & 0x7F;
  if (part[at++] & 0x80) {
    if (at >= part.size()) return truncated();
    type = static_cast<std::uint16_t>(type | (part[at++] & 0x7F) << 7);
  }
  std::uint32_t size = 0;
  for (int i = 0;; ++i) {
    if (at >= part.size()) return truncated();
    const std::uint8_t b = part[at++];
    size |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
    if (!(b & 0x80)) break;
    if (i == 3) return unexpected(malformed_error_no_part("record size runs past four bytes"));
  }
  if (size > part.size() - at) return unexpected(malformed_error_no_part("record payload runs past the part"));
  reader.position = at + size;
  return std::optional<Biff12Record>(Biff12Record{type, part.subspan(at, size)});
}

Result<std::string> xlsb_read_wide_string(ByteView payload, std::size_t& cursor) {
  if (cursor > payload.size() || payload.size() - cursor < 4) return unexpected(xlsb_truncated_payload());
  const std::uint64_t count = xlsb_u32(payload, cursor);
  if ((payload.size() - cursor - 4) / 2 < count) return unexpected(xlsb_truncated_payload());
  const ByteView units = payload.subspan(cursor + 4, 2 * static_cast<std::size_t>(count));
  cursor += 4 + units.size();
  return kolvex::utf16le_to_utf8_lossy(units);
}

}  // namespace converter
