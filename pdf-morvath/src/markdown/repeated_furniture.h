#pragma once
// Running heads and feet: lines in the top or bottom band of their page
// whose text, page numbers aside, repeats at a steady height on many pages.
// The first page that shows such a text keeps it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text_line.h"

namespace morvath::markdown {

// The surviving lines in input order; documents under three pages come back
// unchanged.
std::vector<TextLine> remove_repeated_headers_footers(std::vector<TextLine> lines, std::uint32_t page_count);

// White space runs collapsed to one space, leading and trailing digits gone.
std::string normalize_repeat_text(std::string_view text);

// Every character equals the first; `text` must not be empty.
bool all_same_char(std::string_view text);

// Reads as a heading, a list item or a numbered line.
bool is_structural_line(std::string_view text);

}  // namespace morvath::markdown
