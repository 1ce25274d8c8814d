#pragma once
// Small text helpers of the HTTP API.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Removes leading and trailing characters with the Unicode White_Space
// property; s is taken as UTF-8.
std::string_view trim_white_space(std::string_view s);

// Unicode scalar values in valid UTF-8 text.
std::size_t count_code_points(std::string_view s);

// A path as UTF-8 text; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& p);

// Paths that the file system would silently cut short.
bool has_nul(std::string_view s);

}  // namespace app
