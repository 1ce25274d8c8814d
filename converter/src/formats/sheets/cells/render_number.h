#pragma once
// The text a numeric cell shows through its number format.

#include <string>
#include <string_view>
#include <vector>

#include "formats/sheets/cells/number_format.h"

namespace converter {

// The cell text of a number; a null format gives the General display, and
// so does every case a section cannot render. The result is cleaned text.
std::string numformat_value(const NumberFormat* format, double x, bool date1904);

// A digit text spread right-aligned over the placeholders ('0', '#', '?'):
// one piece per placeholder, the first taking the surplus digits.
std::vector<std::string> numformat_digit_placeholders(std::string_view digits, std::string_view placeholders);

// Fills the section's placeholders and render steps from its tokens; the
// parser calls it once per section.
void numformat_prepare_section(NumberSection& section);

// The token walk of the decimal and scientific forms, over a section the
// parser prepared (as every form's walk is).
std::string numformat_render_section(const NumberSection& section, std::string_view integer_digits,
                                     std::string_view fraction_digits, std::string_view exponent_digits,
                                     bool exponent_negative);

}  // namespace converter
