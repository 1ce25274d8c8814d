#pragma once
// Tests on the text of one line: captions, list items, bullets, contents
// entries and running text. Only the text is looked at.

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvath::markdown {

// A figure, table, chart, image or source caption, or a note under one.
bool is_caption_line(std::string_view text);
// Opens with a bullet, a number mark ('1.', '12)'), a letter mark ('a)')
// or a parenthesised character ('(a)').
bool is_list_item(std::string_view text);
// Opens with a bullet mark and one space.
bool starts_with_bullet(std::string_view text);
// `second` opens with the mark that comes after the one `first` opens with,
// closed alike: '1.' then '2.', '(a)' then '(b)', 'ii.' then 'iii.', '1.2'
// then '1.3' or '2.1'; a bullet follows the same bullet.
bool mark_follows(std::string_view first, std::string_view second);
// Opens with a mark that a list may number in sequence: a bullet, a number
// of up to three digits, a letter or a roman numeral closed by '.' or ')'
// or bracketed, or a decimal ("1.1"); not a year.
bool opens_with_sequence_mark(std::string_view text);
// Ends a sentence or a clause that leads on ('.', '!', '?', ':', ';', an
// ellipsis), perhaps inside closing quotes or brackets.
bool ends_sentence(std::string_view text);
// Ends with a dot leader and a page number.
bool is_toc_entry(std::string_view text);
// Reads as running text or a formula, never as a heading.
bool looks_like_body_text(std::string_view text);
// The value of an upper-case numeral of C, I, L, V and X, up to 8 letters.
std::optional<std::uint32_t> parse_roman_numeral(std::string_view text);

}  // namespace morvath::markdown
