/*
 * Resolves a relationship Id to an image source. An external target becomes a URL source. An
 * internal part is read from the package and stored as an asset, typed by its path's extension.
 */
#include "formats/ooxml/drawing/package_asset.h"

namespace converter {

Result<std::optional<ImageSource>> add_package_asset(Package& package, const Relationships& relationships,
                                                     std::string_view part_path, AssetStore& store,
                                                     std::string_view id) {
  const auto rel = relationships.find(id);
  // An unknown Id or an external relationship with an empty target gives no image but no error.
  if (rel == relationships.end()) return std::optional<ImageSource>{};
  if (rel->second.external) {
    if (rel->second.target.empty()) return std::optional<ImageSource>{};
    return std::optional<ImageSource>{ImageSource::from_url(rel->second.target)};
  }
  // Errors from resolving the part pass up; a target that resolves to no part gives no image.
  TRY_ASSIGN(auto part, resolve_part_target(package, relationships, part_path, id));
  if (!part) return std::optional<ImageSource>{};
  // The part's bytes move into the store; a failure from add_asset is returned as the error.
  TRY_ASSIGN(const std::size_t index,
             add_asset(store, mime_type_for_extension(part->path), part->path, std::move(part->bytes)));
  return std::optional<ImageSource>{ImageSource::from_asset(index)};
}

}  // namespace converter
