#pragma once
// The BIFF12 record stream of one XLSB part: variable-length record types
// and sizes, payloads read in place, and a record budget per part.

#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/little_endian.h"
#include "convert_error.h"

namespace converter {

struct Biff12Record {
  std::uint16_t record_type = 0;
  ByteView payload;
};

struct Biff12Reader {
  ByteView part;
  std::size_t position = 0;
  std::uint64_t records_read = 0;
};

// The next record, nothing at the end of the part, or Malformed for a
// broken header or payload; past max_records records the part fails with
// ResourceLimit.
Result<std::optional<Biff12Record>> xlsb_next_record(Biff12Reader& reader);

// An XLWideString at the cursor (u32 count, UTF-16LE units); the cursor
// moves past it. Malformed "truncated record payload" when it does not fit.
Result<std::string> xlsb_read_wide_string(ByteView payload, std::size_t& cursor);

ConvertError xlsb_truncated_payload();

inline std::uint32_t xlsb_u32(ByteView b, std::size_t off) { return kolvex::le_u32(b.data() + off); }
inline std::uint16_t xlsb_u16(ByteView b, std::size_t off) { return kolvex::le_u16(b.data() + off); }

}  // namespace converter
