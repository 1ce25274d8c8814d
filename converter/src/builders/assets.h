#pragma once
// The embedded pictures and media kept for one conversion: de-duplicated by
// name and capped in total size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert_error.h"
#include "model/document.h"

namespace converter {

struct AssetStore {
  std::vector<Asset> assets;                            // in order of first addition
  std::unordered_map<std::string, std::size_t> names;  // name -> index
  std::uint64_t total_bytes = 0;
};

// The index of the asset stored under `name`: an earlier one when the name
// is known (its data is kept), else a new one holding a copy of `data`.
// Fails when the retained bytes would pass max_asset_total_bytes; the store
// is then unchanged.
Result<std::size_t> add_asset(AssetStore& store, std::string mime, std::string name,
                              std::span<const std::uint8_t> data);

// The same for bytes that are already immutable and shared (a package
// entry): the store keeps a reference instead of a second copy.
Result<std::size_t> add_asset(AssetStore& store, std::string mime, std::string name, SharedBytes data);

// The MIME type of a picture by the extension of its file name.
std::string mime_type_for_extension(std::string_view file_name);

}  // namespace converter
