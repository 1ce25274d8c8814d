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

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string cfb_name_to_utf8(std::u16string_view name);

// Splits a stream path at "/" and "\" into UTF-16 components (empty ones
// dropped; "." and ".." kept for the caller). Nothing when the path is not
// valid UTF-8.
std::optional<std::vector<std::u16string>> split_cfb_path(std::string_view path);

}  // namespace converter
