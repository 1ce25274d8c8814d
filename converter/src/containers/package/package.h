#pragma once
// A ZIP package held in memory: entry lookup, decompression under the
// entry, size and budget limits, and a cache of the entries read. Parsed
// XML parts are not kept: their trees are what callers hold on to.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_limits.h"
#include "convert_error.h"
#include "base/bytes.h"
#include "containers/package/zip_archive.h"
#include "containers/xml/xml_node.h"
#include "containers/xml/xml_parser.h"

namespace converter {

// An entry's decompressed bytes: immutable and shared with the cache.

// The decompression limits of a package. Readers always use the defaults;
// smaller values let tests reach the budget edges cheaply.
struct PackageLimits {
  std::uint64_t max_entry_bytes = limits::max_entry_bytes;
  std::uint64_t max_total_bytes = limits::max_total_bytes;
};

// What an entry's central record says about its data. Names with equal keys
// read alike (one stored copy listed under many names), apart from each
// name being charged to the budget on its own.
struct EntryDataKey {
  std::uint64_t local_header_offset = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint32_t crc32 = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  bool aes = false;
  auto operator<=>(const EntryDataKey&) const = default;
};

// One opened package. It borrows the caller's buffer, which must outlive it.
// Used by one thread at a time; reads change the cache and the budget.
class Package {
 public:
  Package(Package&&) = default;
  Package& operator=(Package&&) = default;

  std::uint64_t used_bytes() const { return used_bytes_; }

 private:
  Package(ZipArchive archive, PackageLimits limits) : archive_(std::move(archive)), limits_(limits) {}

  // An entry's bytes for one parse: the cached buffer, or bytes read for
  // this call only.
  struct PartBytes {
    SharedBytes cached;
    ZipArchive::ReadResult read;
    std::span<const std::uint8_t> data() const { return cached ? std::span<const std::uint8_t>(*cached) : read.data(); }
  };

  // Reads an entry from the archive under every test and limit, charging
  // every byte inflated, whether the read succeeds or not. A stored entry
  // is viewed in place unless `copy_stored`.
  Result<std::optional<ZipArchive::ReadResult>> read_archive_entry(std::string_view name, bool copy_stored);
  Result<std::optional<PartBytes>> read_for_parse(std::string_view name);
  // The entry parsed by `parse`; absent as read_xml_part says.
  template <class Parse>
  Result<std::optional<XmlNode>> parse_part(std::string_view name, Parse&& parse);
  // Adds `size` bytes of the entry to the budget, or refuses them.
  Result<void> charge(std::string_view name, std::uint64_t size);
  std::uint64_t remaining_bytes() const;

  // How a read failed once it had inflated data: the same answer is given
  // for every name of the data key, without inflating it again.
  struct FailedRead {
    enum class Kind { Corrupt, OverEntryCap, OverBudget };
    Kind kind = Kind::Corrupt;
    std::string detail;  // the archive's description of a corrupt entry
  };
  static ConvertError failed_read_error(std::string_view name, const FailedRead& failed);

  ZipArchive archive_;
  PackageLimits limits_;
  // What the data of each key held when read in full, for every name that
  // shares it: a declared size is only what the record says.
  std::map<EntryDataKey, std::uint64_t> read_sizes_;
  std::map<EntryDataKey, FailedRead> failed_reads_;
  // The entries read as bytes, kept for the callers that hold them.
  std::map<std::string, SharedBytes, std::less<>> entry_cache_;
  // Every byte inflated or parsed: first reads, reads again and failed
  // reads alike.
  std::uint64_t used_bytes_ = 0;

  friend Result<Package> open_package_with_limits(std::span<const std::uint8_t> bytes, PackageLimits limits);
  friend bool has_entry(const Package& package, std::string_view name);
  friend std::optional<EntryDataKey> entry_data_key(const Package& package, std::string_view name);
  friend Result<void> charge_like_read(Package& package, std::string_view name);
  friend std::optional<std::uint64_t> entry_size_beyond_declared(const Package& package, std::string_view name);
  friend std::optional<std::uint64_t> entry_charge_size(const Package& package, std::string_view name);
  friend Result<std::optional<SharedBytes>> read_entry(Package& package, std::string_view name);
  friend Result<std::optional<XmlNode>> read_xml_part(Package& package, std::string_view name);
  friend Result<XmlNode> read_required_xml_part(Package& package, std::string_view name);
  friend Result<std::optional<XmlNode>> read_xml_part_streamed(Package& package, std::string_view name,
                                                               std::size_t depth, const XmlElementHook& hook);
  friend Result<std::optional<XmlNode>> read_xhtml_part(Package& package, std::string_view name);
  friend std::vector<std::string> package_entry_names(const Package& package);
};

// Opens an archive. Malformed "not a readable zip archive: ..." or
// ResourceLimit max_entry_count.
Result<Package> open_package(std::span<const std::uint8_t> bytes);

// open_package with other decompression limits (for tests).
Result<Package> open_package_with_limits(std::span<const std::uint8_t> bytes, PackageLimits limits);

// Whether the archive holds the name (leading '/' removed). Reads nothing.
bool has_entry(const Package& package, std::string_view name);

// The data key of the entry (leading '/' removed), nothing when the archive
// has no such entry. Reads nothing.
std::optional<EntryDataKey> entry_data_key(const Package& package, std::string_view name);

// How many bytes more than it declares the entry held when its data was
// read, under this name or another of its data key (a declared size may be
// off when the checksum holds); 0 before it is read, nothing when the
// archive has no such entry. Reads nothing.
std::optional<std::uint64_t> entry_size_beyond_declared(const Package& package, std::string_view name);

// What one read of the entry costs a budget: its declared size, or what its
// data held if that was more, once read under any name of its data key.
// Every charge for an entry uses it, so that a size the record understates
// costs its true bytes from the first read on. Nothing when the archive has
// no such entry. Reads nothing.
std::optional<std::uint64_t> entry_charge_size(const Package& package, std::string_view name);

// Charges the entry to the budget as parsing it would, without reading it,
// for a name whose data key is that of an entry read in full: its
// entry_charge_size, each time. The ResourceLimit errors are those of a read.
Result<void> charge_like_read(Package& package, std::string_view name);

// The entry's bytes, nothing when the archive has no such entry, or the
// error (Malformed for unreadable or corrupt entries, ResourceLimit for the
// limits). Names lose their leading '/' characters. The bytes are kept and
// come back without a charge; a read that failed fails again at once.
Result<std::optional<SharedBytes>> read_entry(Package& package, std::string_view name);

// As read_entry, but every error other than a ResourceLimit counts as absent.
Result<std::optional<SharedBytes>> read_optional_entry(Package& package, std::string_view name);

// The parsed part; a missing, unreadable or malformed part is absent, and
// only ResourceLimit errors are returned. The part's bytes are charged to
// the package at every parse and not kept after it.
Result<std::optional<XmlNode>> read_xml_part(Package& package, std::string_view name);

// read_xml_part for an XHTML document (parse_xhtml: the XHTML 1.x named
// entities resolved in character data).
Result<std::optional<XmlNode>> read_xhtml_part(Package& package, std::string_view name);

// read_xml_part with the elements of that depth handed to the hook as they
// are parsed (parse_xml_streamed).
Result<std::optional<XmlNode>> read_xml_part_streamed(Package& package, std::string_view name, std::size_t depth,
                                                      const XmlElementHook& hook);

// The parsed part or any error; a missing part is MissingPart with the name
// as passed, a part that is not well-formed Malformed with the entry name.
Result<XmlNode> read_required_xml_part(Package& package, std::string_view name);

// Every entry name in central-directory order (names as stored).
std::vector<std::string> package_entry_names(const Package& package);

}  // namespace converter
