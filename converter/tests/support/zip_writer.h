#pragma once
// Builds ZIP archives in memory for tests: stored and deflated entries, and
// the damaged or unusual forms a reader must cope with (ZIP64 records, data
// descriptors, false sizes and checksums, other methods, encryption flags,
// bytes in front of the archive).

#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

namespace test_support {

using ZipBytes = std::vector<std::uint8_t>;

// Raw Deflate (no zlib header) of the data.
ZipBytes deflate_raw(std::string_view data, int level = 6);

struct ZipEntryLayout;

// An entry of `size` zero bytes, deflated without building the data (for
// decompression limits and bombs). `declared` overrides the size written.
ZipEntryLayout zero_entry(std::string name, std::uint64_t size, std::optional<std::uint64_t> declared = std::nullopt);
// The same with `size` copies of another byte (white space for XML parts).
ZipEntryLayout filled_entry(std::string name, std::uint64_t size, std::uint8_t byte,
                            std::optional<std::uint64_t> declared = std::nullopt);

struct ZipEntryLayout {
  std::string name;
  std::string data;          // the uncompressed content
  bool deflate = true;       // compress with Deflate (method 8), else store
  // Overrides of what the records say, for damaged archives.
  std::optional<std::uint16_t> method;            // the method number written
  std::optional<std::uint64_t> declared_size;     // the uncompressed size written
  std::optional<std::uint32_t> crc;               // the CRC-32 written
  std::optional<ZipBytes> raw_data;               // written instead of the compressed data
  std::uint16_t flags = 0;                        // general-purpose flags (bit 0: encrypted)
  std::string extra;                              // extra field, both headers
  bool data_descriptor = false;                   // sizes and CRC after the data (flag bit 3)
  // A central record only, naming the local record (and data) of that
  // earlier entry: many names for one stored copy.
  std::optional<std::size_t> same_data_as;
};

// A plain entry, to be adjusted field by field.
ZipEntryLayout zip_entry(std::string name, std::string data, bool deflate = true);

// Another name for the data of the entry at that index.
ZipEntryLayout zip_alias(std::string name, std::size_t entry);

class ZipWriter {
 public:
  ZipWriter& add(std::string name, std::string_view data, bool deflate = true);
  ZipWriter& add(ZipEntryLayout entry);
  // Writes ZIP64 end records (and ZIP64 extra fields) even when not needed.
  ZipWriter& force_zip64(bool on = true) {
    zip64_ = on;
    return *this;
  }
  // Bytes in front of the archive (as a self-extracting stub would be).
  ZipWriter& prefix(std::string bytes) {
    prefix_ = std::move(bytes);
    return *this;
  }
  ZipWriter& comment(std::string text) {
    comment_ = std::move(text);
    return *this;
  }

  ZipBytes finish() const;
  std::string finish_string() const;

 private:
  std::vector<ZipEntryLayout> entries_;
  bool zip64_ = false;
  std::string prefix_;
  std::string comment_;
};

// For fuzz targets: the input cut at each "\n--part--\n" into stored entries
// with the given names, in order; names beyond the last piece are left out.
ZipBytes zip_split_parts(std::string_view input, std::span<const std::string_view> names);

}  // namespace test_support
