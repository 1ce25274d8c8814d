#include "detect/detect_container.h"

namespace converter {

// Filled in once the package layer is available.
std::optional<DocumentFormat> detect_zip_format(ByteView) { return std::nullopt; }

}  // namespace converter
