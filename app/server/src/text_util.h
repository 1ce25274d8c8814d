#pragma once
// Small text helpers of the HTTP API.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace app {

using kolvex::count_code_points;
using kolvex::trim_white_space;

// A path as UTF-8 text; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& p);

// Paths that the file system would silently cut short.
bool has_nul(std::string_view s);

}  // namespace app
