#include "formats/sheets/xls/biff_records.h"

#include <bit>
#include <cstring>

#include "conversion_limits.h"

namespace converter {
namespace {

Result<void> count_record(std::uint64_t& counter) {
  ++counter;
  if (counter > limits::max_records) {
    return unexpected(ConvertError::resource_limit(
        limits::name::max_records, "workbook stream exceeds " + std::to_string(limits::max_records) + " records"));
  }
  return {};
}

// The header at the offset when the whole record lies in the stream.
std::optional<BiffRecord> frame_at(ByteView stream, std::size_t offset) {
  if (offset > stream.size() || stream.size() - offset < 4) return std::nullopt;
  const std::size_t size = biff_u16(stream, offset + 2);
  if (stream.size() - offset - 4 < size) return std::nullopt;
  return BiffRecord{biff_u16(stream, offset), stream.subspan(offset + 4, size), offset + 4 + size};
}

}  // namespace

Result<std::optional<BiffRecord>> biff_next_record(ByteView stream, std::size_t offset, std::uint64_t& counter) {
  auto record = frame_at(stream, offset);
  if (!record) return std::optional<BiffRecord>();
  TRY(count_record(counter));
  return record;
}

Result<BiffGathered> biff_gather_continues(ByteView stream, ByteView payload, std::size_t after,
                                           std::uint64_t& counter) {
  BiffGathered out;
  out.slices.push_back(payload);
  out.next = after;
  while (auto record = frame_at(stream, out.next)) {
    if (record->record_type != biff_continue) break;
    TRY(count_record(counter));
    out.slices.push_back(record->payload);
    out.next = record->next;
  }
  return out;
}

bool BiffCursor::move_to_data() {
  while (offset_ >= current().size()) {
    if (index_ + 1 >= slices_->size()) return false;
    ++index_;
    offset_ = 0;
  }
  return true;
}

std::optional<std::uint8_t> BiffCursor::read_u8() {
  if (!move_to_data()) return std::nullopt;
  return current()[offset_++];
}

std::optional<std::uint16_t> BiffCursor::read_u16() {
  if (!move_to_data() || left_in_slice() < 2) return std::nullopt;
  const auto v = biff_u16(current(), offset_);
  offset_ += 2;
  return v;
}

std::optional<std::uint32_t> BiffCursor::read_u32() {
  if (!move_to_data() || left_in_slice() < 4) return std::nullopt;
  const auto v = biff_u32(current(), offset_);
  offset_ += 4;
  return v;
}

bool BiffCursor::skip(std::uint64_t n) {
  while (n > 0) {
    if (!move_to_data()) return false;
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, left_in_slice()));
    offset_ += step;
    n -= step;
  }
  return true;
}

std::optional<BiffCursor> biff_slices_from(const BiffSlices& slices, std::size_t start) {
  if (slices.empty() || slices[0].size() < start) return std::nullopt;
  return BiffCursor(slices, 0, start);
}

double biff_f64(ByteView b, std::size_t off) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[off + static_cast<std::size_t>(i)];
  return std::bit_cast<double>(bits);
}

double biff_rk_value(std::uint32_t rk) {
  double value = 0;
  if (rk & 2u) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & ~3u) << 32);
  }
  if (rk & 1u) value /= 100;
  return value;
}

}  // namespace converter
