/*
 * Gives format readers access to the parts of a zip package under a byte budget. Each read passes
 * a per-entry cap and an archive-wide budget. used_bytes_ grows by what inflation produced, even
 * when a read fails, so later reads see less remaining. Results are kept by the entry's data key
 * rather than its name: read_sizes_ holds the true inflated size, and failed_reads_ makes a
 * repeated failure return the same error without inflating again. entry_cache_ keeps by name the
 * bytes handed out by read_entry. The XML helpers go through read_for_parse and turn non-resource
 * errors into an absent part.
 */
#include "containers/package/package.h"

#include <algorithm>

#include "base/numeric.h"
#include "conversion_limits.h"
#include "containers/xml/xml_parser.h"

namespace converter {
namespace {

std::string_view strip_leading_slashes(std::string_view name) {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  return name;
}

kolvex::Unexpected<ConvertError> unreadable(std::string_view name, std::string_view description) {
  return unexpected(malformed_error(name, "unreadable archive entry: " + std::string(description)));
}

bool is_resource_limit(const ConvertError& e) { return e.kind() == ConvertError::Kind::ResourceLimit; }

ConvertError over_budget(std::string_view name) {
  return ConvertError::resource_limit(limits::name::max_total_bytes,
                                      std::string(name) + " exceeds the archive's remaining decompression budget");
}

ConvertError declared_over_cap(const ZipEntry& entry, std::string_view name) {
  return ConvertError::resource_limit(
      limits::name::max_entry_bytes,
      std::string(name) + " declares " + std::to_string(entry.uncompressed_size) + " decompressed bytes");
}

// Entries whose fields all match share one key, so a size or failure learned from one applies to
// every entry that points at the same data.
EntryDataKey data_key(const ZipEntry& entry) {
  return EntryDataKey{entry.local_header_offset, entry.compressed_size, entry.uncompressed_size, entry.crc32,
                      entry.flags, entry.method, entry.aes};
}

}  // namespace

Result<Package> open_package(std::span<const std::uint8_t> bytes) { return open_package_with_limits(bytes, {}); }

// open_package passes default-constructed limits.
Result<Package> open_package_with_limits(std::span<const std::uint8_t> bytes, PackageLimits limits) {
  auto info = ZipArchive::read_directory_info(bytes);
  if (!info) return unexpected(malformed_error_no_part("not a readable zip archive: " + info.error()));
  // The count is tested before the index is built, so a huge directory
  // costs nothing.
  if (info->entry_count > limits::max_entry_count)
    return unexpected(ConvertError::resource_limit(
        limits::name::max_entry_count, "archive contains " + std::to_string(info->entry_count) + " entries"));
  auto archive = ZipArchive::open(bytes, *info);
  if (!archive) return unexpected(malformed_error_no_part("not a readable zip archive: " + archive.error()));
  return Package(std::move(*archive), limits);
}

bool has_entry(const Package& package, std::string_view name) {
  return package.archive_.find(strip_leading_slashes(name)) != nullptr;
}

std::optional<EntryDataKey> entry_data_key(const Package& package, std::string_view name) {
  const ZipEntry* entry = package.archive_.find(strip_leading_slashes(name));
  if (!entry) return std::nullopt;
  return data_key(*entry);
}

std::optional<std::uint64_t> entry_size_beyond_declared(const Package& package, std::string_view name) {
  const auto size = entry_charge_size(package, name);
  if (!size) return std::nullopt;
  // The subtraction cannot wrap, because the charge size is never below the declared size. The
  // lookup cannot fail, because entry_charge_size has just found the entry.
  return *size - package.archive_.find(strip_leading_slashes(name))->uncompressed_size;
}

std::optional<std::uint64_t> entry_charge_size(const Package& package, std::string_view name) {
  const ZipEntry* entry = package.archive_.find(strip_leading_slashes(name));
  if (!entry) return std::nullopt;
  const auto read = package.read_sizes_.find(data_key(*entry));
  // Before any read, an entry is charged its declared size. After a read it is charged the larger
  // of the declared size and the size actually produced.
  if (read == package.read_sizes_.end()) return entry->uncompressed_size;
  return std::max(entry->uncompressed_size, read->second);
}

Result<void> charge_like_read(Package& package, std::string_view raw_name) {
  const std::string_view name = strip_leading_slashes(raw_name);
  const ZipEntry* entry = package.archive_.find(name);
  // An absent entry costs nothing and is not an error.
  if (!entry) return {};
  if (entry->uncompressed_size > package.limits_.max_entry_bytes) return unexpected(declared_over_cap(*entry, name));
  return package.charge(name, *entry_charge_size(package, name));
}

std::uint64_t Package::remaining_bytes() const {
  // used_bytes_ can pass the total, because failed reads add what they produced. In that case
  // nothing remains rather than the value wrapping.
  return used_bytes_ >= limits_.max_total_bytes ? 0 : limits_.max_total_bytes - used_bytes_;
}

Result<void> Package::charge(std::string_view name, std::uint64_t size) {
  if (size > remaining_bytes()) return unexpected(over_budget(name));
  used_bytes_ += size;
  return {};
}

ConvertError Package::failed_read_error(std::string_view name, const FailedRead& failed) {
  switch (failed.kind) {
    case FailedRead::Kind::Corrupt:
      return malformed_error(name, "corrupt archive entry: " + failed.detail);
    case FailedRead::Kind::OverEntryCap:
      return ConvertError::resource_limit(limits::name::max_entry_bytes,
                                          std::string(name) + " exceeds the decompression cap");
    case FailedRead::Kind::OverBudget:
      break;
  }
  return over_budget(name);
}

Result<std::optional<ZipArchive::ReadResult>> Package::read_archive_entry(std::string_view name, bool copy_stored) {
  // The checks run from cheapest to costliest: the entry must be readable, not over its declared
  // cap, not a known failure, and covered by the budget, before any inflation starts.
  ZipEntry* entry = archive_.find(name);
  if (!entry) return std::optional<ZipArchive::ReadResult>();
  if (entry->encrypted()) return unreadable(name, "unsupported Zip archive: Password required to decrypt file");
  auto data_offset = archive_.locate_data(*entry);
  if (!data_offset) return unreadable(name, data_offset.error());
  if (entry->method != 0 && entry->method != 8)
    return unreadable(name, "compression method not supported: " + std::to_string(entry->method));
  if (entry->aes) return unreadable(name, "provided password is incorrect");
  const std::uint64_t entry_cap = limits_.max_entry_bytes;
  if (entry->uncompressed_size > entry_cap) return unexpected(declared_over_cap(*entry, name));

  const EntryDataKey key = data_key(*entry);
  if (const auto failed = failed_reads_.find(key); failed != failed_reads_.end())
    return unexpected(failed_read_error(name, failed->second));
  // What the entry is known to hold (its declared size at least) and the
  // budget no longer covers is refused before anything is inflated.
  const std::uint64_t remaining = remaining_bytes();
  if (*entry_charge_size(*this, name) > remaining) return unexpected(over_budget(name));

  // Inflation stops at whichever limit is tighter. Example: 10 MB remaining with a 50 MB cap gives
  // a 10 MB limit.
  const std::uint64_t limit = std::min(remaining, entry_cap);
  std::uint64_t produced = 0;
  auto read = archive_.read(*entry, *data_offset, static_cast<std::size_t>(limit), produced, copy_stored);
  // Bytes produced are charged even when the read fails, because the work was done.
  used_bytes_ = kolvex::saturating_add(used_bytes_, produced);
  if (!read || read->over_limit) {
    FailedRead failed{FailedRead::Kind::OverBudget, {}};
    if (!read) failed = FailedRead{FailedRead::Kind::Corrupt, std::move(read).error()};
    else if (limit == entry_cap) failed.kind = FailedRead::Kind::OverEntryCap;
    const ConvertError error = failed_read_error(name, failed);
    failed_reads_.emplace(key, std::move(failed));
    return unexpected(error);
  }
  // The recorded size can exceed the declared one, which raises later charges for every entry
  // sharing this key.
  read_sizes_.insert_or_assign(key, read->data().size());
  return std::optional<ZipArchive::ReadResult>(std::move(*read));
}

Result<std::optional<Package::PartBytes>> Package::read_for_parse(std::string_view raw_name) {
  const std::string_view name = strip_leading_slashes(raw_name);
  // A kept buffer is not inflated again, but each parse of it is charged.
  if (auto it = entry_cache_.find(name); it != entry_cache_.end()) {
    // Unlike read_entry, a cached part is charged its full size again for each parse.
    TRY(charge(name, it->second->size()));
    return std::optional<PartBytes>(PartBytes{it->second, {}});
  }
  TRY_ASSIGN(auto read, read_archive_entry(name, false));
  if (!read) return std::optional<PartBytes>();
  // Uncached parts are read fresh each time and not put in the cache. The read itself charged what
  // it produced.
  return std::optional<PartBytes>(PartBytes{nullptr, std::move(*read)});
}

template <class Parse>
Result<std::optional<XmlNode>> Package::parse_part(std::string_view name, Parse&& parse) {
  auto r = read_for_parse(name);
  if (!r) {
    // Only resource-limit errors propagate. A missing, corrupt or unparsable part becomes an
    // absent part.
    if (is_resource_limit(r.error())) return unexpected(std::move(r).error());
    return std::optional<XmlNode>();
  }
  if (!*r) return std::optional<XmlNode>();
  auto root = parse((*r)->data());
  if (!root) {
    if (is_resource_limit(root.error())) return unexpected(std::move(root).error());
    return std::optional<XmlNode>();
  }
  return std::optional<XmlNode>(std::move(*root));
}

Result<std::optional<SharedBytes>> read_entry(Package& package, std::string_view raw_name) {
  const std::string_view name = strip_leading_slashes(raw_name);
  if (auto it = package.entry_cache_.find(name); it != package.entry_cache_.end())
    return std::optional<SharedBytes>(it->second);
  TRY_ASSIGN(auto read, package.read_archive_entry(name, true));
  if (!read) return std::optional<SharedBytes>();
  auto shared = std::make_shared<const Bytes>(std::move(read->bytes));
  package.entry_cache_.insert_or_assign(std::string(name), shared);
  return std::optional<SharedBytes>(std::move(shared));
}

Result<std::optional<SharedBytes>> read_optional_entry(Package& package, std::string_view name) {
  auto r = read_entry(package, name);
  // As in parse_part, errors other than resource limits are reported as an absent entry.
  if (!r && !is_resource_limit(r.error())) return std::optional<SharedBytes>();
  return r;
}

Result<std::optional<XmlNode>> read_xml_part(Package& package, std::string_view name) {
  return read_xml_part_streamed(package, name, 0, XmlElementHook());
}

Result<std::optional<XmlNode>> read_xml_part_streamed(Package& package, std::string_view name, std::size_t depth,
                                                      const XmlElementHook& hook) {
  return package.parse_part(name, [&](std::span<const std::uint8_t> bytes) {
    return parse_xml_streamed(bytes, depth, hook);
  });
}

Result<std::optional<XmlNode>> read_xhtml_part(Package& package, std::string_view name) {
  return package.parse_part(name, [](std::span<const std::uint8_t> bytes) { return parse_xhtml(bytes); });
}

Result<XmlNode> read_required_xml_part(Package& package, std::string_view name) {
  TRY_ASSIGN(auto part, package.read_for_parse(name));
  // Unlike the optional readers, every read error propagates, and a missing part becomes a
  // missing_part error.
  if (!part) return unexpected(ConvertError::missing_part(std::string(name)));
  auto root = parse_xml(part->data());
  // The parser does not know which part it reads: a syntax error names it here.
  if (!root) {
    // Malformed errors that already name a part, and all other error kinds, are returned
    // unchanged.
    if (const auto* m = root.error().get_if<errors::Malformed>(); m && !m->part)
      return unexpected(malformed_error(strip_leading_slashes(name), m->detail));
  }
  return root;
}

std::vector<std::string> package_entry_names(const Package& package) {
  std::vector<std::string> names;
  names.reserve(package.archive_.entry_count());
  // Names follow the archive's entry order, and duplicate names are kept.
  for (const auto& e : package.archive_.entries()) names.emplace_back(e.name);
  return names;
}

}  // namespace converter
