#include "markdown/line_conversion.h"

#include "markdown/line_render.h"
#include "markdown/postprocess.h"

namespace morvath::markdown {

std::string convert_lines_to_markdown(LineConversionInput input, const MarkdownOptions& options) {
  if (input.lines.empty() && input.table_blocks.empty() && input.image_blocks.empty()) return {};
  std::string out;
  for (const TextLine& line : input.lines) {
    out += render_line_inline(line, false, false, false);
    out += "\n\n";
  }
  return postprocess_markdown(out, options);
}

}  // namespace morvath::markdown
