#include "containers/cfb/cfb_names.h"

#include <unicode/uchar.h>

#include "base/text/encoding.h"
#include "base/text/utf8.h"

namespace converter {

char32_t cfb_upper(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(unit)));
}

std::optional<std::vector<std::u16string>> split_cfb_path(std::string_view path) {
  if (!kolvex::is_valid_utf8(path)) return std::nullopt;
  std::vector<std::u16string> parts;
  std::u16string cur;
  for (std::size_t pos = 0; pos < path.size();) {
    const char32_t c = kolvex::next_utf8_char(path, pos);
    if (c == U'/' || c == U'\\') {
      if (!cur.empty()) parts.push_back(std::move(cur));
      cur.clear();
    } else if (c >= 0x10000) {
      cur += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      cur += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      cur += static_cast<char16_t>(c);
    }
  }
  if (!cur.empty()) parts.push_back(std::move(cur));
  return parts;
}

}  // namespace converter
