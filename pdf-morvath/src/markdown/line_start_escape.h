#pragma once
// Text written at the start of an output line that a Markdown reader must
// not take for the start of an ordered list.

#include <string>
#include <string_view>

namespace morvath::markdown {

// Appends text, with a backslash before the '.' or ')' of a leading run of
// digits followed by white space or the end ('2003. As' becomes
// '2003\. As').
void append_at_line_start(std::string& out, std::string_view text);

}  // namespace morvath::markdown
