#pragma once
// The pictures of the "Pictures" stream as assets.

#include <vector>

#include "containers/cfb/compound_file.h"
#include "convert_error.h"
#include "model/document.h"

namespace converter {

// A missing or unreadable stream gives no pictures; only the asset cap fails.
Result<std::vector<Asset>> ppt_read_pictures(const CompoundFile& file);

}  // namespace converter
