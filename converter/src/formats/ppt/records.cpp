#include "formats/ppt/records.h"

#include "base/little_endian.h"

namespace converter {

std::optional<PptRecord> ppt_record_at(std::span<const std::uint8_t> bytes, std::size_t offset) {
  auto header = read_officeart_header(bytes, offset);
  if (!header) return std::nullopt;
  const std::size_t after = offset + officeart_header_size;
  if (header->rec_len > bytes.size() - after) return std::nullopt;
  return PptRecord{*header, offset, bytes.subspan(after, header->rec_len)};
}

std::optional<PptRecord> ppt_first_child(std::span<const std::uint8_t> payload, std::uint16_t rec_type) {
  std::size_t pos = 0;
  while (auto rec = ppt_record_at(payload, pos)) {
    if (rec->header.rec_type == rec_type) return rec;
    pos = rec->end();
  }
  return std::nullopt;
}

// Callers check the bounds; these read what lies there.
std::uint16_t ppt_u16(std::span<const std::uint8_t> b, std::size_t o) { return kolvex::le_u16(b.data() + o); }
std::uint32_t ppt_u32(std::span<const std::uint8_t> b, std::size_t o) { return kolvex::le_u32(b.data() + o); }

}  // namespace converter
