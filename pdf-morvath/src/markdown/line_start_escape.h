#pragma once
// Text written at the start of an output line that a Markdown reader must
// not take for the start of a block: a list item, a quote, a heading, a
// rule or setext underline, a code fence or an HTML block.

#include <string>
#include <string_view>

namespace morvath::markdown {

// Appends text with a backslash before the character that would open a
// block ('2003. As' becomes '2003\. As', '+ (V, W)' becomes '\+ (V, W)').
// Inline markup the engine wrote ('**Bold**', '*Italic*') opens no block and
// is left alone.
void append_at_line_start(std::string& out, std::string_view text);

}  // namespace morvath::markdown
