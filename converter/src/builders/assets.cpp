/*
 * Keeps the embedded assets of one conversion in an AssetStore and hands out their indexes. Both
 * add_asset overloads call known_or_fits first and reach store_new only for a new name that still
 * fits under the cap. store_new is the only code that changes the store, so a failed call leaves
 * it as it was. mime_type_for_extension maps a file name's last extension, ignoring ASCII case, to
 * an image MIME type or to application/octet-stream.
 */
#include "builders/assets.h"

#include <memory>
#include <optional>
#include <utility>

#include "conversion_limits.h"

namespace converter {

namespace {

// The index under `name` if known, else the check against the cap.
Result<std::optional<std::size_t>> known_or_fits(AssetStore& store, const std::string& name, std::uint64_t size) {
  // A known name returns its old index whatever the new data is: the new bytes are neither counted
  // against the cap nor kept.
  if (auto it = store.names.find(name); it != store.names.end()) return std::optional<std::size_t>(it->second);
  // The test is split in two so that total_bytes + size is never computed and cannot overflow. For
  // example, with a cap of 100, a total of 60 and a size of 50, the room left is 100 - 50 = 50,
  // and 60 > 50 fails.
  if (size > limits::max_asset_total_bytes || store.total_bytes > limits::max_asset_total_bytes - size) {
    return unexpected(ConvertError::resource_limit(limits::name::max_asset_total_bytes,
                                                   "embedded assets exceed the retained-bytes cap"));
  }
  return std::optional<std::size_t>();
}

// The index is the vector size before push_back. It therefore equals the asset's position in
// assets, the value stored in names, and the index recorded in the Asset itself.
std::size_t store_new(AssetStore& store, std::string mime, std::string name, SharedBytes data) {
  store.total_bytes += data->size();
  const std::size_t index = store.assets.size();
  store.names.emplace(name, index);
  store.assets.push_back(Asset{std::move(mime), std::move(name), std::move(data), index});
  return index;
}

}  // namespace

Result<std::size_t> add_asset(AssetStore& store, std::string mime, std::string name,
                              std::span<const std::uint8_t> data) {
  TRY_ASSIGN(const std::optional<std::size_t> known, known_or_fits(store, name, data.size()));
  if (known) return *known;
  return store_new(store, std::move(mime), std::move(name), std::make_shared<const Bytes>(data.begin(), data.end()));
}

Result<std::size_t> add_asset(AssetStore& store, std::string mime, std::string name, SharedBytes data) {
  // A null pointer becomes an empty buffer, so the size checks and store_new always have bytes to
  // read.
  if (!data) data = std::make_shared<const Bytes>();
  TRY_ASSIGN(const std::optional<std::size_t> known, known_or_fits(store, name, data->size()));
  if (known) return *known;
  return store_new(store, std::move(mime), std::move(name), std::move(data));
}

std::string mime_type_for_extension(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  // A name with no dot, or one ending in a dot such as "photo.", gets the generic type. For
  // "a.tar.PNG" only the part after the last dot, "png", is looked up.
  if (dot == std::string_view::npos || dot + 1 == file_name.size()) return "application/octet-stream";
  std::string ext(file_name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  struct Entry {
    std::string_view ext, mime;
  };
  static constexpr Entry mime_by_extension[] = {
      {"png", "image/png"},     {"jpg", "image/jpeg"},     {"jpeg", "image/jpeg"}, {"gif", "image/gif"},
      {"bmp", "image/bmp"},     {"tif", "image/tiff"},     {"tiff", "image/tiff"}, {"svg", "image/svg+xml"},
      {"webp", "image/webp"},   {"emf", "image/emf"},      {"wmf", "image/wmf"},
  };
  for (const Entry& e : mime_by_extension) {
    if (e.ext == ext) return std::string(e.mime);
  }
  return "application/octet-stream";
}

}  // namespace converter
