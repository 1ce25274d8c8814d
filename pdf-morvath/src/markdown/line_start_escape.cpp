#include "markdown/line_start_escape.h"

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath::markdown {

void append_at_line_start(std::string& out, std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  const bool marker = digits > 0 && digits < text.size() && (text[digits] == '.' || text[digits] == ')') &&
                      (digits + 1 == text.size() || kolvex::is_white_space(kolvex::decode_utf8(text, digits + 1).cp));
  if (!marker) {
    out += text;
    return;
  }
  out.append(text, 0, digits);
  out += '\\';
  out.append(text, digits, std::string_view::npos);
}

}  // namespace morvath::markdown
