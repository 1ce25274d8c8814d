#pragma once
// Backslash escaping of Markdown text: a special character gets a backslash
// only where it could otherwise be read as syntax, so ordinary prose stays
// as written.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/document.h"

namespace converter {

// Set when something that could close or pair with that delimiter occurs.
struct CloserFlags {
  bool star = false;
  bool underscore = false;
  bool tilde = false;
  bool backtick = false;
  bool bracket = false;
  bool dollar = false;

  CloserFlags& operator|=(const CloserFlags& o) {
    star |= o.star;
    underscore |= o.underscore;
    tilde |= o.tilde;
    backtick |= o.backtick;
    bracket |= o.bracket;
    dollar |= o.dollar;
    return *this;
  }
  bool operator==(const CloserFlags&) const = default;
};

struct EscapeContext {
  bool at_line_start = false;    // the text begins an output line
  bool in_emphasis = false;      // between emphasis or strikethrough delimiters
  bool before_markup = false;    // the next run starts with writer markup
  bool before_nonspace = false;  // the next run starts with a visible character
  CloserFlags following;         // closer flags of all later runs
  bool in_link_text = false;     // link text or image alternative text
};

// Appends text, escaped, to out.
void escape_markdown_text(std::string_view text, InlineMode mode, const EscapeContext& ctx, std::string& out);
std::string escape_markdown_text(std::string_view text, InlineMode mode, const EscapeContext& ctx);

// The closer flag set by the maximal run of equal characters [start, end)
// of text (byte offsets), if any.
CloserFlags delimiter_run_flanking(std::string_view text, std::size_t start, std::size_t end);
CloserFlags text_closer_flags(std::string_view text);

// Whether a backtick would be written inside the inline.
bool inline_has_backtick(const Inline& in);

// Appends the text written between "(" and ")" of a link or image.
void escape_link_destination(std::string_view dest, std::string& out);
std::string escape_link_destination(std::string_view dest);

}  // namespace converter
