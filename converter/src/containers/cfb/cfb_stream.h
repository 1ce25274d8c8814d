#pragma once
// The converter's view of compound files: opening and stream reads with
// ConvertError results and the per-stream size cap.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "containers/cfb/compound_file.h"
#include "convert_error.h"

namespace converter {

// Opens a compound file; a damaged one is Malformed (no part) with the
// detail "not a readable compound file: " and the reader's reason.
Result<CompoundFile> open_compound_file(std::span<const std::uint8_t> bytes);

// The same for the binary office readers, whose detail is
// "not an OLE2 compound file: " and the reason.
Result<CompoundFile> open_ole2_file(std::span<const std::uint8_t> bytes);

// Reads one stream by name or path ("WordDocument", "ObjectPool/_1/Ole"),
// letter case ignored. Absent, unresolvable or a storage: MissingPart with the
// name; a broken chain: Malformed "unreadable stream: ..."; longer than
// max_entry_bytes: ResourceLimit.
Result<std::vector<std::uint8_t>> read_cfb_stream(const CompoundFile& file, std::string_view name);

// Why bytes that should be an OOXML package are a compound file: nothing when
// they are not one; Encrypted for an encrypted package; otherwise Malformed
// pointing at a legacy binary file.
std::optional<ConvertError> ole_in_ooxml_error(std::span<const std::uint8_t> bytes);

}  // namespace converter
