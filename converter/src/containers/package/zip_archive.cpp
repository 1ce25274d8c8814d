/*
 * Parses a ZIP archive held in memory and reads its entries under a size limit.
 * read_directory_info finds the end record, and a ZIP64 record when its locator is present, bounds
 * the central directory and derives the shift caused by bytes in front of the archive. open walks
 * that directory into entries and a name index, adding the shift to each local header offset.
 * locate_data finds an entry's data through its local header, and read views, copies or inflates
 * it, then checks the CRC-32, adding every produced byte to the caller's counter.
 */
#include "containers/package/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "base/fresh_memory.h"
#include "base/little_endian.h"

namespace converter {
namespace {

constexpr std::uint32_t sig_local = 0x04034B50;
constexpr std::uint32_t sig_central = 0x02014B50;
constexpr std::uint32_t sig_end = 0x06054B50;
constexpr std::uint32_t sig_zip64_end = 0x06064B50;
constexpr std::uint32_t sig_zip64_locator = 0x07064B50;
constexpr std::size_t end_size = 22;
constexpr std::size_t central_size = 46;
constexpr std::size_t local_size = 30;
constexpr std::size_t zip64_end_size = 56;
constexpr std::size_t zip64_locator_size = 20;

using kolvex::le_u16;
using kolvex::le_u32;
using kolvex::le_u64;

kolvex::Unexpected<std::string> err(std::string s) { return kolvex::unexpected(std::move(s)); }

std::uint32_t crc_of(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  return static_cast<std::uint32_t>(crc32_z(crc, p, n));
}

// A vector whose capacity is asked for exactly n bytes up front rather than grown by doubling.
std::vector<std::uint8_t> exact_buffer(std::size_t n) {
  std::vector<std::uint8_t> v;
  v.reserve(n);
  kolvex::prepare_for_filling(v.data(), v.capacity());
  v.resize(n);
  return v;
}

struct Inflated {
  std::vector<std::uint8_t> bytes;
  bool ended = false;  // the stream ended within the limit
};

// Deflate cannot expand data by more than about 1032 to 1.
constexpr std::uint64_t max_deflate_ratio = 1032;

// Inflates raw Deflate until the stream ends or more than `limit` bytes are
// out, whichever comes first. The declared size is only a hint: when it is
// plausible the output goes straight into a buffer of that size, which is
// kept as is when the stream fills it exactly. Otherwise, and once the hint
// proves short, the output goes to chunks that grow with the data and then
// into one buffer of exactly the size produced; output over the limit is
// dropped unkept. `produced` counts every byte that came out, kept or not,
// even when the stream then fails.
kolvex::Expected<Inflated, std::string> inflate_capped(const std::uint8_t* data, std::uint64_t csize,
                                                       std::size_t limit, std::uint64_t declared_size,
                                                       std::uint64_t& produced_total) {
  // One byte beyond the limit is room enough to show that the stream is longer than allowed.
  const std::size_t cap = limit + 1;
  Inflated result;
  // Returns an ended, empty result without starting zlib.
  if (csize == 0 && declared_size == 0) {  // an empty entry written without a stream
    result.ended = true;
    return result;
  }
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return err("cannot initialise inflate");
  // inflateEnd runs on every return path once inflateInit2 has succeeded.
  struct Guard {
    z_stream* z;
    ~Guard() { inflateEnd(z); }
  } guard{&zs};

  const std::uint8_t* in = data;
  std::uint64_t in_left = csize;
  // Fills out[0, size) from where `filled` stands; stops early at the end of
  // the stream.
  auto fill = [&](std::uint8_t* out, std::size_t size, std::size_t& filled) -> kolvex::Expected<void, std::string> {
    // Input and output are handed to zlib in pieces of at most 2^30 bytes, because avail_in and
    // avail_out are 32-bit uInt fields.
    while (filled < size) {
      if (zs.avail_in == 0 && in_left > 0) {
        const std::uint64_t step = std::min<std::uint64_t>(in_left, 1u << 30);
        zs.next_in = const_cast<Bytef*>(in);
        zs.avail_in = static_cast<uInt>(step);
        in += step;
        in_left -= step;
      }
      const std::size_t room = std::min<std::size_t>(size - filled, 1u << 30);
      zs.next_out = out + filled;
      zs.avail_out = static_cast<uInt>(room);
      const int rc = inflate(&zs, Z_NO_FLUSH);
      // Counted before the return code is checked, so bytes produced by a stream that then turns
      // out corrupt still reach produced_total.
      filled += room - zs.avail_out;
      produced_total += room - zs.avail_out;
      if (rc == Z_STREAM_END) {
        result.ended = true;
        return {};
      }
      if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) return err("corrupt deflate stream");
      if (rc == Z_MEM_ERROR) return err("out of memory while inflating");
      // All input used with output room left and no end marker means the stream was truncated.
      if (zs.avail_in == 0 && in_left == 0 && zs.avail_out != 0) return err("deflate stream cut short");
    }
    return {};
  };

  std::size_t produced = 0;
  // The hint is used only when it fits the limit and the ratio bound: with csize 10, a declared
  // size of 1,000,000 exceeds 10 * 1032 = 10,320, so output goes straight to chunks.
  if (declared_size > 0 && declared_size <= limit && declared_size <= csize * max_deflate_ratio) {
    result.bytes = exact_buffer(static_cast<std::size_t>(declared_size));
    if (auto ok = fill(result.bytes.data(), result.bytes.size(), produced); !ok) return kolvex::unexpected(ok.error());
    if (result.ended) {
      result.bytes.resize(produced);
      return result;
    }
    // Full: the stream may still end without further output.
    std::uint8_t probe = 0;
    // A one-byte probe tells a stream that ends exactly at the declared size apart from one that
    // runs longer.
    std::size_t extra = 0;
    if (auto ok = fill(&probe, 1, extra); !ok) return kolvex::unexpected(ok.error());
    if (result.ended && extra == 0) return result;
    produced += extra;
    // A declared size equal to the limit plus one byte more is already over it, so the data is
    // dropped and reported as not ended.
    if (produced > limit) {
      result.ended = false;
      result.bytes = {};
      return result;
    }
    // Longer than declared: the rest goes through the chunks below, after
    // what is already out.
    result.bytes.push_back(probe);
  }

  struct Chunk {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size;
  };
  std::vector<Chunk> chunks;
  // Chunks start at 64 KiB and double up to 16 MiB, each cut to what is left before cap. With
  // limit 100, the first chunk holds 101 bytes; if the stream fills it, produced is 101 and the
  // output is dropped.
  std::size_t next_chunk = 1 << 16;
  while (!result.ended && produced < cap) {
    const std::size_t size = std::min(next_chunk, cap - produced);
    next_chunk = std::min<std::size_t>(next_chunk * 2, std::size_t{16} << 20);
    Chunk chunk{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]), 0};
    if (auto ok = fill(chunk.data.get(), size, chunk.size); !ok) return kolvex::unexpected(ok.error());
    produced += chunk.size;
    chunks.push_back(std::move(chunk));
  }
  if (produced > limit) {
    result.ended = false;
    result.bytes = {};
    return result;
  }
  // Any prefix from the declared-size buffer is copied first, then the chunks in order, each freed
  // once copied so both copies are not held at the end.
  std::vector<std::uint8_t> whole = exact_buffer(produced);
  std::size_t at = result.bytes.size();
  if (at) std::memcpy(whole.data(), result.bytes.data(), at);
  result.bytes = {};
  for (auto& c : chunks) {
    if (c.size) std::memcpy(whole.data() + at, c.data.get(), c.size);
    at += c.size;
    c.data.reset();
  }
  result.bytes = std::move(whole);
  return result;
}

}  // namespace

kolvex::Expected<ZipDirectoryInfo, ZipArchive::Error> ZipArchive::read_directory_info(
    std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  const std::uint8_t* b = bytes.data();
  if (n < end_size) return err("file too small to be a zip archive");
  // The end record sits in the last 22 + 65535 bytes; search backwards.
  const std::size_t lowest = n - end_size > 0xFFFF ? n - end_size - 0xFFFF : 0;
  // An end record may be followed by a comment of up to 65535 bytes, which bounds how far back it
  // can lie; for a 100-byte file the search runs from offset 78 down to 0.
  std::size_t end = n - end_size;
  for (;; --end) {
    if (le_u32(b + end) == sig_end) break;
    if (end == lowest) return err("end of central directory record not found");
  }
  const std::uint8_t* e = b + end;
  ZipDirectoryInfo info;
  info.entry_count = le_u16(e + 10);
  info.size = le_u32(e + 12);
  info.offset = le_u32(e + 16);
  std::uint64_t directory_end = end;  // where the central directory must stop

  // A ZIP64 locator sits right before the end record, and its ZIP64 values replace the 16- and
  // 32-bit ones read above.
  if (end >= zip64_locator_size && le_u32(b + end - zip64_locator_size) == sig_zip64_locator) {
    const std::size_t locator = end - zip64_locator_size;
    std::uint64_t rec = le_u64(b + locator + 8);
    // Bytes in front of the archive move the record; it normally sits right
    // before the locator.
    if (n < zip64_end_size || rec > n - zip64_end_size || le_u32(b + rec) != sig_zip64_end) {
      // Falls back to the record placed right before the locator when the recorded offset is out
      // of range or lacks the signature.
      if (locator < zip64_end_size || le_u32(b + locator - zip64_end_size) != sig_zip64_end)
        return err("zip64 end of central directory record not found");
      rec = locator - zip64_end_size;
    }
    const std::uint8_t* z = b + rec;
    info.entry_count = le_u64(z + 32);
    info.size = le_u64(z + 40);
    info.offset = le_u64(z + 48);
    directory_end = rec;
  }
  // The directory is taken to end where the end record starts, so its real start is that point
  // minus its size.
  if (info.size > directory_end) return err("central directory size out of range");
  const std::uint64_t actual_start = directory_end - info.size;
  if (info.offset > actual_start) return err("central directory offset out of range");
  // Example: with 100 bytes prepended, a recorded offset of 500 whose directory really starts at
  // 600 gives a shift of 100, later added to every local header offset.
  info.base_shift = actual_start - info.offset;
  info.offset = actual_start;
  // Each central record is at least 46 bytes, so this bound also limits what open reserves for
  // entries.
  if (info.entry_count > info.size / central_size)
    return err("central directory too small for " + std::to_string(info.entry_count) + " entries");
  return info;
}

kolvex::Expected<ZipArchive, ZipArchive::Error> ZipArchive::open(std::span<const std::uint8_t> bytes,
                                                                 const ZipDirectoryInfo& info) {
  ZipArchive a;
  a.bytes_ = bytes;
  const std::uint8_t* b = bytes.data();
  const std::uint64_t dir_end = info.offset + info.size;
  a.entries_.reserve(static_cast<std::size_t>(info.entry_count));
  a.index_.reserve(static_cast<std::size_t>(info.entry_count));
  std::uint64_t p = info.offset;
  for (std::uint64_t i = 0; i < info.entry_count; ++i) {
    // Both checks measure the remaining directory, so a record never reads past the directory's
    // end.
    if (dir_end - p < central_size) return err("central directory truncated");
    const std::uint8_t* r = b + p;
    if (le_u32(r) != sig_central) return err("invalid central directory header signature");
    ZipEntry ent;
    ent.flags = le_u16(r + 8);
    ent.method = le_u16(r + 10);
    ent.crc32 = le_u32(r + 16);
    ent.compressed_size = le_u32(r + 20);
    ent.uncompressed_size = le_u32(r + 24);
    const std::uint16_t name_len = le_u16(r + 28), extra_len = le_u16(r + 30), comment_len = le_u16(r + 32);
    ent.local_header_offset = le_u32(r + 42);
    const std::uint64_t record = central_size + std::uint64_t{name_len} + extra_len + comment_len;
    if (dir_end - p < record) return err("central directory truncated");
    ent.name = std::string_view(reinterpret_cast<const char*>(r + central_size), name_len);
    // Extra fields: ZIP64 sizes and offset, and the AES marker.
    const std::uint8_t* x = r + central_size + name_len;
    std::size_t left = extra_len;
    while (left >= 4) {
      const std::uint16_t id = le_u16(x), len = le_u16(x + 2);
      // A field whose stated length runs past the extra area ends the parsing; fields read so far
      // stay.
      if (len > left - 4) break;
      const std::uint8_t* d = x + 4;
      if (id == 0x0001) {
        std::size_t q = 0;
        auto take = [&](std::uint64_t& field) {
          if (q + 8 <= len) {
            field = le_u64(d + q);
            q += 8;
          }
        };
        // Only fields saved as 0xFFFFFFFF are replaced, in the order uncompressed size, compressed
        // size, local header offset; take skips a field when fewer than 8 bytes remain.
        if (ent.uncompressed_size == 0xFFFFFFFF) take(ent.uncompressed_size);
        if (ent.compressed_size == 0xFFFFFFFF) take(ent.compressed_size);
        if (ent.local_header_offset == 0xFFFFFFFF) take(ent.local_header_offset);
      } else if (id == 0x9901) {
        ent.aes = true;
      }
      x += 4 + len;
      left -= 4 + std::size_t{len};
    }
    ent.local_header_offset += info.base_shift;
    // A repeated name keeps the index of its first entry; later duplicates remain in entries_ but
    // find never returns them.
    a.index_.try_emplace(ent.name, static_cast<std::uint32_t>(a.entries_.size()));
    a.entries_.push_back(ent);
    p += record;
  }
  return a;
}

ZipEntry* ZipArchive::find(std::string_view name) {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const ZipEntry* ZipArchive::find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

kolvex::Expected<std::uint64_t, ZipArchive::Error> ZipArchive::locate_data(ZipEntry& entry) const {
  // The offset is computed once and cached in the entry; later calls reuse it.
  if (entry.data_offset) return *entry.data_offset;
  const std::uint64_t off = entry.local_header_offset;
  if (off > bytes_.size() || bytes_.size() - off < local_size) return err("local file header out of range");
  const std::uint8_t* h = bytes_.data() + off;
  if (le_u32(h) != sig_local) return err("invalid local file header signature");
  // The local header's own name and extra lengths decide where data starts, since they may differ
  // from the central record's.
  entry.data_offset = off + local_size + le_u16(h + 26) + le_u16(h + 28);
  return *entry.data_offset;
}

kolvex::Expected<ZipArchive::ReadResult, ZipArchive::Error> ZipArchive::read(const ZipEntry& entry,
                                                                           std::uint64_t data_offset, std::size_t limit,
                                                                           std::uint64_t& produced,
                                                                           bool copy_stored) const {
  // Written as a subtraction so that an offset plus a size cannot overflow.
  if (data_offset > bytes_.size() || bytes_.size() - data_offset < entry.compressed_size)
    return err("entry data runs past the end of the archive");
  const std::uint8_t* data = bytes_.data() + data_offset;
  const std::uint64_t csize = entry.compressed_size;
  ReadResult result;
  if (entry.method == 0) {
    // Stored data over the limit is refused before any byte is counted as produced.
    if (csize > limit) {
      result.over_limit = true;
      return result;
    }
    produced += csize;
    // Without copy_stored the result only views the caller's buffer and lives as long as that
    // buffer.
    if (copy_stored) {
      result.bytes = exact_buffer(static_cast<std::size_t>(csize));
      if (csize) std::memcpy(result.bytes.data(), data, static_cast<std::size_t>(csize));
    } else {
      result.in_place = std::span<const std::uint8_t>(data, static_cast<std::size_t>(csize));
    }
  } else {
    // Every method other than 0 is handed to inflate_capped.
    auto inflated = inflate_capped(data, csize, limit, entry.uncompressed_size, produced);
    if (!inflated) return kolvex::unexpected(std::move(inflated).error());
    // A stream still going at the limit reports over_limit, not an error, with no bytes kept.
    if (!inflated->ended) {
      result.over_limit = true;
      return result;
    }
    result.bytes = std::move(inflated->bytes);
  }
  // The checksum vouches for the data; a declared size that is off (some
  // writers get it wrong) only cost the hint above.
  const std::span<const std::uint8_t> out = result.data();
  // The checksum is compared for stored and inflated data alike; a mismatch is an error even when
  // the sizes matched.
  if (crc_of(0, out.data(), out.size()) != entry.crc32) return err("Invalid checksum");
  return result;
}

}  // namespace converter
