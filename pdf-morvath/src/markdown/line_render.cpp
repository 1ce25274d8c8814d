#include "markdown/line_render.h"

namespace morvath::markdown {

std::string render_line_inline(const TextLine& line, bool, bool, bool) {
  std::string out;
  for (const TextItem& item : line.items) {
    if (!out.empty()) out += ' ';
    out += item.text;
  }
  return out;
}

bool needs_space_between(const TextItem&, const TextItem&, std::string_view, float) { return true; }
bool is_cjk_char(char32_t) { return false; }
bool has_c0_c2_font_prefix(std::string_view) { return false; }

}  // namespace morvath::markdown
