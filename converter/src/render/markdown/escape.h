#pragma once
// Backslash escaping of Markdown text: a special character gets a backslash
// only where it could otherwise be read as syntax, so ordinary prose stays
// as written.

#include <array>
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

namespace md {

// For each closer kind (star, underscore, tilde, backtick, bracket, dollar),
// the byte offset of the last character of the last run in a text that sets
// it; npos when none does.
struct CloserPositions {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::array<std::size_t, 6> last{npos, npos, npos, npos, npos, npos};
  CloserFlags flags() const {
    CloserFlags f;
    f.star = last[0] != npos;
    f.underscore = last[1] != npos;
    f.tilde = last[2] != npos;
    f.backtick = last[3] != npos;
    f.bracket = last[4] != npos;
    f.dollar = last[5] != npos;
    return f;
  }
};

CloserPositions scan_closer_positions(std::string_view text);

// Where the closer flags of the runs after a text come from: asked only when
// the text holds a character whose escaping depends on them.
struct FollowingSource {
  const CloserFlags& (*get)(void* state) = nullptr;
  void* state = nullptr;
};

// As escape_markdown_text, with ctx.following replaced by what source
// gives, and with the text's own closer positions when already known.
void escape_markdown_text(std::string_view text, InlineMode mode, const EscapeContext& ctx, FollowingSource source,
                          const CloserPositions* known, std::string& out);

}  // namespace md

}  // namespace converter
