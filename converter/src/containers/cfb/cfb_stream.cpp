#include "containers/cfb/cfb_stream.h"

#include <string>

#include "conversion_limits.h"

namespace converter {
namespace {

constexpr std::string_view legacy_detail =
    "OLE compound document where an OOXML package was expected (legacy binary format?)";

}  // namespace

Result<CompoundFile> open_compound_file(std::span<const std::uint8_t> bytes) {
  auto f = CompoundFile::open(bytes);
  if (!f) return unexpected(malformed_error_no_part("not a readable compound file: " + f.error().message));
  return std::move(*f);
}

Result<CompoundFile> open_ole2_file(std::span<const std::uint8_t> bytes) {
  auto f = CompoundFile::open(bytes);
  if (!f) return unexpected(malformed_error_no_part("not an OLE2 compound file: " + f.error().message));
  return std::move(*f);
}

Result<std::vector<std::uint8_t>> read_cfb_stream(const CompoundFile& file, std::string_view name) {
  const CfbEntry* e = file.find(name);
  if (!e || !e->is_stream()) return unexpected(ConvertError::missing_part(std::string(name)));
  // One byte over the cap is enough to know the stream is too long.
  auto data = file.read(*e, limits::max_entry_bytes + 1);
  if (!data) return unexpected(malformed_error(name, "unreadable stream: " + data.error().message));
  if (data->size() > limits::max_entry_bytes) {
    return unexpected(ConvertError::resource_limit(limits::name::max_entry_bytes,
                                                   std::string(name) + " stream exceeds the read cap"));
  }
  return std::move(*data);
}

std::optional<ConvertError> ole_in_ooxml_error(std::span<const std::uint8_t> bytes) {
  if (!has_cfb_signature(bytes)) return std::nullopt;
  auto f = CompoundFile::open(bytes);
  if (!f) return malformed_error_no_part(legacy_detail);
  if (f->has_stream("EncryptionInfo") || f->has_stream("EncryptedPackage")) return ConvertError::encrypted();
  return malformed_error_no_part(legacy_detail);
}

}  // namespace converter
