#pragma once
// A picture reached through a part's relationship, kept in the asset store.

#include <optional>
#include <string_view>

#include "convert_error.h"
#include "model/document.h"
#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "builders/assets.h"

namespace converter {

// Nothing for an unknown Id or a missing part; the target text for an
// external relationship; the stored asset otherwise.
Result<std::optional<ImageSource>> add_package_asset(Package& package, const Relationships& relationships,
                                                     std::string_view part_path, AssetStore& store,
                                                     std::string_view id);

}  // namespace converter
