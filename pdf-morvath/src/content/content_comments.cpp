#include "content/content_comments.h"

#include <cstddef>

namespace morvath::content {

std::string strip_content_comments(std::string_view content) {
  if (content.find('%') == std::string_view::npos) return std::string(content);
  std::string out;
  out.reserve(content.size());
  std::size_t depth = 0;
  bool in_hex = false;
  const std::size_t n = content.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = content[i];
    const bool in_string = depth > 0 || in_hex;
    switch (c) {
      case '%':
        if (!in_string) {
          while (i + 1 < n && content[i + 1] != '\n' && content[i + 1] != '\r') ++i;
          out.push_back(' ');
          continue;
        }
        break;
      case '(':
        if (!in_hex) ++depth;
        break;
      case ')':
        if (depth > 0 && !in_hex) --depth;
        break;
      case '<':
        if (!in_string) in_hex = true;
        break;
      case '>':
        in_hex = false;
        break;
      case '\\':
        if (depth > 0 && i + 1 < n) {
          out.push_back(c);
          out.push_back(content[++i]);
          continue;
        }
        break;
      default:
        break;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace morvath::content
