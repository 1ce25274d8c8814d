#pragma once
// Directory-entry names: UTF-16 as stored, compared upper-cased.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace converter {

// The upper-case form of one UTF-16 code unit used for name comparison;
// surrogate halves stay as they are.
char32_t cfb_upper(char16_t unit);

// Splits a stream path at "/" and "\" into UTF-16 components (empty ones
// dropped; "." and ".." kept for the caller). Nothing when the path is not
// valid UTF-8.
std::optional<std::vector<std::u16string>> split_cfb_path(std::string_view path);

}  // namespace converter
