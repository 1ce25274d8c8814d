#pragma once
// Unicode to LaTeX tables of the math converters.

#include <optional>
#include <string>
#include <string_view>

#include "containers/xml/xml_node.h"

namespace converter {

// The LaTeX for a symbol character. An empty text means the character is
// written as nothing (invisible operators, zero-width space, byte order mark).
std::optional<std::string_view> symbol_command(char32_t c);

// The fence for a \left, \middle or \right; "." when c is no delimiter.
std::string_view delimiter_command(char32_t c);

// \sin for a known function name, \operatorname{word} for another word of
// ASCII letters, nothing otherwise. Surrounding white space is ignored.
std::optional<std::string> function_name_command(std::string_view text);

// The accent command for a combining or spacing accent character.
std::optional<std::string_view> accent_command(char32_t c);

// True for an "mo" element holding one n-ary operator character (sum,
// integral, big union, ...).
bool big_operator_command(const XmlNode& node);

}  // namespace converter
