#include "markdown/postprocess.h"

namespace morvath::markdown {

std::string postprocess_markdown(std::string_view markdown, const MarkdownOptions&) {
  std::string out(markdown);
  out += '\n';
  return out;
}

}  // namespace morvath::markdown
