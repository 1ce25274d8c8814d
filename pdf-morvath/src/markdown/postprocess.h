#pragma once
// The last clean-up of a document's Markdown: dot leaders, spaced hyphens,
// stand-alone page numbers, bare web addresses, repeated spaces and blank
// lines. Fenced code passes through untouched.

#include <string>
#include <string_view>

#include "markdown/markdown_options.h"

namespace morvath::markdown {

// Never fails; the result ends with exactly one line feed.
std::string postprocess_markdown(std::string_view markdown, const MarkdownOptions& options);

}  // namespace morvath::markdown
