#pragma once
// Comments removed from a page's content before it is tokenized, strings
// and hex strings left whole.

#include <string>
#include <string_view>

namespace morvath::content {

// Each comment becomes one space; the line end after it stays. The result is
// never longer than the input, which is copied as is when it holds no '%'.
std::string strip_content_comments(std::string_view content);

}  // namespace morvath::content
