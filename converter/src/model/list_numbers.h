#pragma once
// Marker text of numbered list items: decimal, letters and roman numbers.

#include <cstdint>
#include <string>

#include "model/document.h"

namespace converter {

// "-" for bullets, else the formatted number followed by "." ("3.", "c.", "iv.").
std::string list_marker_label(ListStyle style, std::uint64_t number);
void append_list_marker_label(std::string& out, ListStyle style, std::uint64_t number);

// The number alone in the style's notation; "-" for bullets and unknown codes.
std::string format_list_number(ListStyle style, std::uint64_t number);
void append_list_number(std::string& out, ListStyle style, std::uint64_t number);

// Bijective base 26: 1 is "a", 26 "z", 27 "aa"; 0 is "0".
std::string format_alpha_number(std::uint64_t n);
// Lower-case roman numeral for 1..3999, decimal digits otherwise.
std::string format_roman_number(std::uint64_t n);

void append_decimal(std::string& out, std::uint64_t n);

}  // namespace converter
