#pragma once
// A ZIP reader over a borrowed memory buffer: end record search (with
// ZIP64), central directory index, local header location, and stored or
// raw-Deflate streams checked against their CRC-32.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/expected.h"

namespace converter {

struct ZipEntry {
  std::string_view name;  // as stored, borrowed from the buffer
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  bool aes = false;  // carries a 0x9901 extra field
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;  // declared
  std::uint64_t local_header_offset = 0;
  std::optional<std::uint64_t> data_offset;  // found on first read

  bool encrypted() const { return (flags & 1) != 0; }
};

// Where the central directory is, from the end records.
struct ZipDirectoryInfo {
  std::uint64_t entry_count = 0;
  std::uint64_t offset = 0;      // of the central directory, in the buffer
  std::uint64_t size = 0;
  std::uint64_t base_shift = 0;  // bytes in front of the archive
};

class ZipArchive {
 public:
  using Error = std::string;

  // Reads the end records only.
  static kolvex::Expected<ZipDirectoryInfo, Error> read_directory_info(std::span<const std::uint8_t> bytes);
  // Builds the entry index from the central directory.
  static kolvex::Expected<ZipArchive, Error> open(std::span<const std::uint8_t> bytes, const ZipDirectoryInfo& info);

  std::size_t entry_count() const { return entries_.size(); }
  const std::vector<ZipEntry>& entries() const { return entries_; }
  // Exact, case-sensitive lookup; the first record of a name wins.
  ZipEntry* find(std::string_view name);
  const ZipEntry* find(std::string_view name) const;

  // Finds the entry's data behind its local header.
  kolvex::Expected<std::uint64_t, Error> locate_data(ZipEntry& entry) const;

  struct ReadResult {
    std::vector<std::uint8_t> bytes;         // inflated or copied data
    std::span<const std::uint8_t> in_place;  // stored data left in the archive's buffer
    bool over_limit = false;                 // more than `limit` bytes: nothing kept

    std::span<const std::uint8_t> data() const { return bytes.empty() ? in_place : bytes; }
  };

  // Decompresses the entry (stored or Deflate) until its data ends or more
  // than `limit` bytes come out. At the end of the data the CRC-32 and the
  // size are checked. With `copy_stored` false a stored entry is not copied:
  // its result views the archive's buffer. `produced` grows by the bytes
  // inflated or copied, whether the read succeeds or not.
  kolvex::Expected<ReadResult, Error> read(const ZipEntry& entry, std::uint64_t data_offset, std::size_t limit,
                                           std::uint64_t& produced, bool copy_stored = true) const;

 private:
  std::span<const std::uint8_t> bytes_;
  std::vector<ZipEntry> entries_;
  std::unordered_map<std::string_view, std::uint32_t> index_;
};

}  // namespace converter
