#pragma once
// Whether a line of text is nothing but a printed page number: 12, - 12 -,
// Page 12, Page 12 of 30, 12 of 30. The running-item pass and the Markdown
// clean-up must agree on it, so both call this one test.

#include <string_view>

namespace morvath {

bool is_page_number_line(std::string_view text);

}  // namespace morvath
