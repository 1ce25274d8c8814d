#include "fonts/sfnt/reader_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "fonts/sfnt/big_endian.h"
#include "fonts/sfnt/font_file.h"

namespace morvath::sfnt {
namespace {

constexpr std::array<std::uint32_t, 4> read_tags = {make_tag('c', 'm', 'a', 'p'), make_tag('p', 'o', 's', 't'),
                                                    make_tag('m', 'a', 'x', 'p'), make_tag('O', 'S', '/', '2')};
void put_u16(kolvex::Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_u32(kolvex::Bytes& out, std::uint32_t v) {
  put_u16(out, static_cast<std::uint16_t>(v >> 16));
  put_u16(out, static_cast<std::uint16_t>(v));
}

struct Found {
  std::uint32_t tag;
  kolvex::ByteView bytes;
};

// The cut program: the version, then a record and the bytes of each table.
std::optional<kolvex::Bytes> assemble(std::uint32_t version, const std::array<Found, read_tags.size()>& found,
                                      std::size_t count) {
  std::uint64_t size = offset_table_size;
  for (std::size_t i = 0; i < count; ++i) size += table_record_size + found[i].bytes.size();
  // Offsets are 32-bit; such a program is read whole.
  if (size > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

  kolvex::Bytes out;
  out.reserve(static_cast<std::size_t>(size));
  put_u32(out, version);
  put_u16(out, static_cast<std::uint16_t>(count));
  // Search range, entry selector and range shift: no reader of ours uses them.
  put_u16(out, 0);
  put_u16(out, 0);
  put_u16(out, 0);
  std::uint64_t offset = offset_table_size + table_record_size * count;
  for (std::size_t i = 0; i < count; ++i) {
    put_u32(out, found[i].tag);
    put_u32(out, 0);  // checksum
    put_u32(out, static_cast<std::uint32_t>(offset));
    put_u32(out, static_cast<std::uint32_t>(found[i].bytes.size()));
    offset += found[i].bytes.size();
  }
  for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), found[i].bytes.begin(), found[i].bytes.end());
  return out;
}

bool is_read_tag(std::uint32_t tag) { return std::find(read_tags.begin(), read_tags.end(), tag) != read_tags.end(); }

// Reserving beyond this for a program kept whole is not worth a stream's word.
constexpr std::uint64_t max_expected_bytes = std::uint64_t{64} << 20;

}  // namespace

std::optional<kolvex::Bytes> reader_tables(kolvex::ByteView program) {
  const auto font = FontFile::parse(program);
  if (!font || font->version() == version_cff) return std::nullopt;
  std::array<Found, read_tags.size()> found{};
  std::size_t count = 0;
  for (const std::uint32_t tag : read_tags) {
    const auto table = font->table(tag);
    if (table) found[count++] = {tag, *table};
  }
  return assemble(font->version(), found, count);
}

ReaderTablesCollector::ReaderTablesCollector(kolvex::Bytes& buffer, std::uint64_t expected_size)
    : buffer_(buffer), expected_size_(std::min(expected_size, max_expected_bytes)) {
  buffer_.clear();
}

void ReaderTablesCollector::write(kolvex::ByteView piece) {
  const std::uint64_t at = size_;
  if (mode_ != Mode::Cut) {
    buffer_.insert(buffer_.end(), piece.begin(), piece.end());
    size_ += piece.size();
    if (mode_ == Mode::Directory && size_ >= wanted_) look_at_directory();
    return;
  }
  const std::uint64_t end = at + piece.size();
  while (next_range_ < ranges_.size()) {
    const Range& r = ranges_[next_range_];
    if (r.start >= end) break;
    const std::uint64_t from = std::max(r.start, at);
    const std::uint64_t to = std::min(r.end, end);
    buffer_.insert(buffer_.end(), piece.begin() + static_cast<std::ptrdiff_t>(from - at),
                   piece.begin() + static_cast<std::ptrdiff_t>(to - at));
    if (r.end > end) break;
    ++next_range_;
  }
  size_ = end;
}

// Follows FontFile::parse as far as the bytes so far go.
void ReaderTablesCollector::look_at_directory() {
  const kolvex::ByteView data(buffer_);
  std::uint64_t start = 0;
  auto version = read_u32(data, 0);
  if (!version) {
    wanted_ = 4;
    return;
  }
  if (*version == collection_tag) {
    const auto fonts = read_u32(data, 8);
    if (!fonts) {
      wanted_ = 12;
      return;
    }
    if (*fonts == 0) return keep_whole();
    const auto first = read_u32(data, 12);
    if (!first) {
      wanted_ = 16;
      return;
    }
    start = *first;
    version = read_u32(data, start);
    if (!version) {
      wanted_ = start + 4;
      return;
    }
  }
  if (!is_font_version(*version) || *version == version_cff) return keep_whole();
  const auto count = read_u16(data, start + 4);
  if (!count) {
    wanted_ = start + 6;
    return;
  }
  const std::uint64_t directory_end = start + offset_table_size + std::uint64_t{*count} * table_record_size;
  if (data.size() < directory_end) {
    wanted_ = directory_end;
    return;
  }
  version_ = *version;
  // The largest record of each read tag: a cut that could pass 32-bit
  // offsets is left to reader_tables on the whole program.
  std::array<std::uint64_t, read_tags.size()> longest{};
  std::array<bool, read_tags.size()> seen{};
  records_.clear();
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::uint64_t at = start + offset_table_size + i * table_record_size;
    const TableRecord record{*read_u32(data, at), *read_u32(data, at + 8), *read_u32(data, at + 12)};
    if (!is_read_tag(record.tag)) continue;
    records_.push_back(record);
    const auto slot = static_cast<std::size_t>(std::find(read_tags.begin(), read_tags.end(), record.tag) - read_tags.begin());
    seen[slot] = true;
    longest[slot] = std::max<std::uint64_t>(longest[slot], record.length);
  }
  std::uint64_t most = offset_table_size;
  for (std::size_t i = 0; i < read_tags.size(); ++i)
    if (seen[i]) most += table_record_size + longest[i];
  if (most > std::numeric_limits<std::uint32_t>::max()) return keep_whole();
  cut_to_ranges(directory_end);
}

void ReaderTablesCollector::keep_whole() {
  mode_ = Mode::Whole;
  if (expected_size_ <= buffer_.capacity()) return;
  try {
    kolvex::Bytes bigger;
    bigger.reserve(static_cast<std::size_t>(expected_size_));
    bigger.insert(bigger.end(), buffer_.begin(), buffer_.end());
    buffer_.swap(bigger);
  } catch (...) {
    // Only a hint: the buffer grows as it would have.
  }
}

void ReaderTablesCollector::cut_to_ranges(std::uint64_t directory_end) {
  ranges_.clear();
  ranges_.push_back({0, directory_end, 0});
  for (const TableRecord& r : records_)
    if (r.length > 0) ranges_.push_back({r.offset, std::uint64_t{r.offset} + r.length, 0});
  std::sort(ranges_.begin(), ranges_.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
  std::size_t merged = 0;
  for (std::size_t i = 1; i < ranges_.size(); ++i) {
    if (ranges_[i].start <= ranges_[merged].end) {
      ranges_[merged].end = std::max(ranges_[merged].end, ranges_[i].end);
    } else {
      ranges_[++merged] = ranges_[i];
    }
  }
  ranges_.resize(merged + 1);
  // Where each range goes in the buffer; the bytes so far move down to it.
  std::uint64_t at = 0;
  std::size_t kept_size = 0;
  next_range_ = ranges_.size();
  for (std::size_t i = 0; i < ranges_.size(); ++i) {
    Range& r = ranges_[i];
    r.at = at;
    at += r.end - r.start;
    if (r.start >= size_) {
      if (next_range_ == ranges_.size()) next_range_ = i;
      continue;
    }
    const std::uint64_t to = std::min(r.end, size_);
    std::memmove(buffer_.data() + r.at, buffer_.data() + r.start, static_cast<std::size_t>(to - r.start));
    kept_size = static_cast<std::size_t>(r.at + (to - r.start));
    if (r.end > size_ && next_range_ == ranges_.size()) next_range_ = i;
  }
  buffer_.resize(kept_size);
  mode_ = Mode::Cut;
}

std::optional<kolvex::ByteView> ReaderTablesCollector::kept(std::uint64_t offset, std::uint64_t length) const {
  if (offset > size_ || length > size_ - offset) return std::nullopt;
  if (length == 0) return kolvex::ByteView();
  // The range holding the table: the last one starting at or before it.
  const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), offset,
                                      [](std::uint64_t o, const Range& r) { return o < r.start; });
  if (after == ranges_.begin()) return std::nullopt;
  const Range& r = *(after - 1);
  if (offset + length > r.end) return std::nullopt;
  return kolvex::ByteView(buffer_).subspan(static_cast<std::size_t>(r.at + (offset - r.start)),
                                           static_cast<std::size_t>(length));
}

std::optional<kolvex::Bytes> ReaderTablesCollector::finish() {
  if (mode_ != Mode::Cut) return reader_tables(buffer_);
  std::array<Found, read_tags.size()> found{};
  std::size_t count = 0;
  for (const std::uint32_t tag : read_tags) {
    for (const TableRecord& r : records_) {
      if (r.tag != tag) continue;
      // FontFile leaves out tables that lie outside the data.
      const auto table = kept(r.offset, r.length);
      if (!table) continue;
      found[count++] = {tag, *table};
      break;
    }
  }
  return assemble(version_, found, count);
}

}  // namespace morvath::sfnt
