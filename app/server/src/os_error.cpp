/*
 * Formats an error code as its system message followed by its number.
 */
#include "os_error.h"

namespace app {

std::string os_error_text(std::error_code code) {
  return code.message() + " (os error " + std::to_string(code.value()) + ")";
}

}  // namespace app
