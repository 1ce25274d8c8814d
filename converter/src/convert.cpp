#include "convert.h"

namespace converter {

// Routes are filled in as the readers land.
Result<std::string> to_markdown_bytes(ByteView, DocumentFormat format) {
  return unexpected(ConvertError::unsupported(std::string("no reader for ") + std::string(format_name(format))));
}

}  // namespace converter
