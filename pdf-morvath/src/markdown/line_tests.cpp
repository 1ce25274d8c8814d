#include "markdown/line_tests.h"

namespace morvath::markdown {

bool is_caption_line(std::string_view) { return false; }
bool is_list_item(std::string_view) { return false; }
bool starts_with_bullet(std::string_view) { return false; }
bool is_toc_entry(std::string_view) { return false; }
bool looks_like_body_text(std::string_view) { return false; }
std::optional<std::uint32_t> parse_roman_numeral(std::string_view) { return std::nullopt; }

}  // namespace morvath::markdown
