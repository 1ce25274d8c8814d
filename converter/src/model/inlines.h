#pragma once
// Small operations on inline content and source text shared by every reader
// and the writer, so that all of them agree on blankness and plain text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace converter {

// The four flags of a Text inline. While styles are merged each is
// tri-state: flag_off, flag_on or flag_unset (inherit from the parent).
struct TextFlags {
  std::uint8_t bold = 0;
  std::uint8_t italic = 0;
  std::uint8_t strike = 0;
  std::uint8_t code = 0;
  bool operator==(const TextFlags&) const = default;
};

inline constexpr std::uint8_t flag_off = 0;
inline constexpr std::uint8_t flag_on = 1;
inline constexpr std::uint8_t flag_unset = 2;

inline constexpr TextFlags all_flags_unset{flag_unset, flag_unset, flag_unset, flag_unset};

// True when the inline shows nothing.
bool inlines_blank(const Inline& inline_);
// True when every inline of the sequence is blank (an empty one included).
bool inlines_blank(const std::vector<Inline>& inlines);

// Appends the plain text of the inlines to out.
void inlines_plain_text(const std::vector<Inline>& inlines, std::string& out);
std::string inlines_plain_text(const std::vector<Inline>& inlines);

// Links cannot nest in Markdown: every link inside the inlines, at any
// depth, gives way to its own content.
void unwrap_links(std::vector<Inline>& inlines);

// Each link of the inlines keeps its target and takes the content of the
// links nested in it. Readers leave links nested as they close and call this
// once on what they hand over: unwrapping at every level that closes would
// move the innermost content once per level.
void flatten_links(std::vector<Inline>& inlines);

// Turns off the emphasis flags set in mask (read as booleans) on every Text,
// links included; code is never touched.
void clear_emphasis(std::vector<Inline>& inlines, TextFlags mask);

// Each flag is own's value unless own is unset, then the parent's.
TextFlags merge_tristate_flags(TextFlags own, TextFlags parent);

// Every run of Unicode white space becomes one space; not trimmed.
std::string collapse_whitespace(std::string_view text);

// Line ends and no-break spaces become spaces; control characters, soft
// hyphens, zero-width spaces and byte-order marks are dropped; tabs stay.
std::string clean_text(std::string_view text);



}  // namespace converter
