#include "base/text/lower_case.h"

#include <cstdint>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace kolvex {

std::string lower_case_full(std::string_view text) {
  bool ascii = true;
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    std::string out(text);
    for (char& ch : out) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
  }
  // ICU indexes with 32-bit lengths: very long texts go in pieces cut at
  // character boundaries.
  constexpr std::size_t piece = std::size_t{1} << 28;
  std::string out;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.size() - begin > piece ? begin + piece : text.size();
    while (end < text.size() && end > begin && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    if (end == begin) end = begin + 1;
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data() + begin, static_cast<std::int32_t>(end - begin)));
    u.toLower(icu::Locale::getRoot());
    u.toUTF8String(out);
    begin = end;
  }
  return out;
}

}  // namespace kolvex
