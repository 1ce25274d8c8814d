#pragma once
// Entity and character references of XML text and attribute values.

#include <optional>
#include <string>
#include <string_view>

namespace converter {

// A character reference body after '#' ("65", "x41"). In character data one
// leading '+' and an upper-case 'X' are accepted; attribute values take
// the XML form only. U+0000 is accepted; surrogates and overflow are not.
std::optional<char32_t> parse_character_reference(std::string_view body, bool lenient);

// The named entities character data knows: the converter's short table for
// any XML, or every name the XHTML 1.x DTDs declare for XHTML documents.
enum class EntityNames : bool { Common, Xhtml };

// Appends the text of a reference in character data (name between '&' and
// ';', valid UTF-8): a character reference, a named entity of the table
// chosen, or the literal "&name;" when neither.
void append_text_reference(std::string& out, std::string_view name, EntityNames names);

// The value of an attribute from its raw bytes: normalised and with
// references resolved as XML 1.0 says, or the raw text when a reference
// cannot be resolved. Invalid UTF-8 gives the raw text with U+FFFD.
std::string decode_attribute_value(std::string_view raw, bool known_valid_utf8);

}  // namespace converter
