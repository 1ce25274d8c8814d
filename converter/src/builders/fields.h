#pragma once
// Word-processor field instructions (hyperlink fields) and the
// classification of link destinations.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace converter {

struct FieldToken {
  enum class Kind : std::uint8_t { Text, Switch };
  Kind kind = Kind::Text;
  std::string text;         // Text: the word or the quoted string, unquoted
  char32_t switch_char = 0;  // Switch: the character after the backslash

  bool operator==(const FieldToken&) const = default;
};

std::vector<FieldToken> tokenize_field_instruction(std::string_view instruction);

// The result inlines unchanged, or one Link around them when the
// instruction is a hyperlink with a target or an anchor.
std::vector<Inline> parse_field_instruction(std::string_view instruction, std::vector<Inline> result);

// "#name" is Internal, a text with a URI scheme Url, anything else Relative.
LinkTarget link_target_from_string(std::string text);

// The link target of a package relationship: external targets are classified
// like any link text, internal ones stay relative exactly as written.
LinkTarget link_target_from_relationship(bool external, std::string target);

// True when the text starts with a URI scheme ("tel:", "http:"); drive
// paths such as "C:\" or "C:/" are not schemes.
bool has_uri_scheme(std::string_view text);

}  // namespace converter
