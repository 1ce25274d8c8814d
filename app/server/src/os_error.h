#pragma once
// Operating-system errors as the user sees them: the system's description
// with its number, e.g. "No such file or directory (os error 2)".

#include <string>
#include <system_error>

namespace app {

std::string os_error_text(std::error_code code);

}  // namespace app
