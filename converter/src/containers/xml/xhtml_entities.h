#pragma once
// The named character entities the XHTML 1.x DTDs declare.

#include <optional>
#include <string_view>

namespace converter {

// The character of one of the 253 names (case-sensitive), or nothing.
std::optional<char32_t> xhtml_entity(std::string_view name);

}  // namespace converter
