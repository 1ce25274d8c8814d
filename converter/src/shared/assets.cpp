/*
 * Keeps a store of embedded assets, one per name, under a cap on the total bytes retained, and
 * maps a file name's extension to a MIME type. add_asset answers a repeated name with the index it
 * already holds; otherwise it checks the byte cap, charges the store, records the name and appends
 * a copy of the data. An asset's index is its position in the store's list.
 */
#include "shared/assets.h"

#include <utility>

#include "conversion_limits.h"

namespace converter {

Result<std::size_t> add_asset(AssetStore& store, std::string mime, std::string name,
                              std::span<const std::uint8_t> data) {
  // A name seen before returns its first index; the new mime and data are dropped and nothing is
  // charged, even when they differ.
  if (auto it = store.names.find(name); it != store.names.end()) return it->second;

  const std::uint64_t size = data.size();
  // Comparing the running total with the cap minus size never computes total plus size, so the
  // test cannot wrap around; an oversized single asset fails on the first half.
  if (size > limits::max_asset_total_bytes || store.total_bytes > limits::max_asset_total_bytes - size) {
    return unexpected(ConvertError::resource_limit(limits::name::max_asset_total_bytes,
                                                   "embedded assets exceed the retained-bytes cap"));
  }
  // The total is charged only once the asset is sure to be added.
  store.total_bytes += size;

  // The index is the asset's position before push_back, so every value in names points at its own
  // entry while the list only grows.
  const std::size_t index = store.assets.size();
  store.names.emplace(name, index);
  Asset asset;
  asset.mime = std::move(mime);
  asset.name = std::move(name);
  asset.data.assign(data.begin(), data.end());
  asset.index = index;
  store.assets.push_back(std::move(asset));
  return index;
}

std::string mime_type_for_extension(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  // No dot, or a dot as the last character ("scan."), gives the generic type.
  if (dot == std::string_view::npos || dot + 1 == file_name.size()) return "application/octet-stream";
  // Only the text after the last dot counts ("a.tar.PNG" gives "png"), lowered for ASCII letters
  // only, so "JPG" matches "jpg".
  std::string ext(file_name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  struct Entry {
    std::string_view ext, mime;
  };
  static constexpr Entry kTable[] = {
      {"png", "image/png"},     {"jpg", "image/jpeg"},     {"jpeg", "image/jpeg"}, {"gif", "image/gif"},
      {"bmp", "image/bmp"},     {"tif", "image/tiff"},     {"tiff", "image/tiff"}, {"svg", "image/svg+xml"},
      {"webp", "image/webp"},   {"emf", "image/emf"},      {"wmf", "image/wmf"},
  };
  for (const Entry& e : kTable) {
    if (e.ext == ext) return std::string(e.mime);
  }
  // Any extension missing from the table falls back to the generic type.
  return "application/octet-stream";
}

}  // namespace converter
