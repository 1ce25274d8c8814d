#pragma once
// The BIFF record framing of an Excel 97-2003 workbook stream: records read
// in place, CONTINUE payloads gathered into slice lists, and a cursor that
// walks such a list. One record counter per workbook bounds the work.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.h"
#include "base/little_endian.h"
#include "convert_error.h"

namespace converter {

inline constexpr std::uint16_t biff_continue = 0x003C;

struct BiffRecord {
  std::uint16_t record_type = 0;
  ByteView payload;
  std::size_t next = 0;
};

// The payloads of one logical record: its own, then each CONTINUE's.
using BiffSlices = std::vector<ByteView>;

// The record at the offset; nothing at the end of the stream (a short or
// overrunning header ends it silently). Each record read is counted; past
// max_records the result is ResourceLimit.
Result<std::optional<BiffRecord>> biff_next_record(ByteView stream, std::size_t offset, std::uint64_t& counter);

struct BiffGathered {
  BiffSlices slices;
  std::size_t next = 0;  // the first record that is not a CONTINUE
};

// The record's payload with the payloads of the CONTINUE records that
// directly follow it (`after` is the offset right after the record).
Result<BiffGathered> biff_gather_continues(ByteView stream, ByteView payload, std::size_t after,
                                           std::uint64_t& counter);

// Reads across the slices of one logical record.
class BiffCursor {
 public:
  BiffCursor(const BiffSlices& slices, std::size_t index, std::size_t offset)
      : slices_(&slices), index_(index), offset_(offset) {}

  // Steps past used-up slices to the next non-empty one; false when the
  // data is exhausted.
  bool move_to_data();
  // Bytes left in the current slice.
  std::size_t left_in_slice() const { return current().size() - offset_; }
  ByteView current() const { return (*slices_)[index_]; }
  std::size_t offset() const { return offset_; }
  void advance(std::size_t n) { offset_ += n; }

  // Reads that must lie whole in the current slice (after moving to data).
  std::optional<std::uint8_t> read_u8();
  std::optional<std::uint16_t> read_u16();
  std::optional<std::uint32_t> read_u32();

  // Skips bytes across slices; false when the data ends first.
  bool skip(std::uint64_t n);

 private:
  const BiffSlices* slices_;
  std::size_t index_;
  std::size_t offset_;
};

// A cursor starting `start` bytes into the first slice; nothing when the
// list is empty or its first slice is shorter.
std::optional<BiffCursor> biff_slices_from(const BiffSlices& slices, std::size_t start);

// Little-endian field reads; the caller checks the size first.
inline std::uint16_t biff_u16(ByteView b, std::size_t off) { return kolvex::le_u16(b.data() + off); }
inline std::uint32_t biff_u32(ByteView b, std::size_t off) { return kolvex::le_u32(b.data() + off); }
double biff_f64(ByteView b, std::size_t off);

// An RkNumber's value: a 30-bit integer or the upper half of a double,
// divided by 100 when its low bit is set.
double biff_rk_value(std::uint32_t rk);

}  // namespace converter
