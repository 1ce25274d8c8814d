#pragma once
// Character helpers of the math converters beyond the base text ones.

#include <string_view>

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace converter {

// The math converters read text through the base helpers.
using namespace kolvex;

}  // namespace converter

namespace converter::math_text {

// The only code point of text, or nothing when it holds zero or several.
bool single_code_point(std::string_view text, char32_t& out);

}  // namespace converter::math_text
