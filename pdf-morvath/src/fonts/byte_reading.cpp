/*
 * Turns bytes into UTF-8 as Latin-1 and can remap the C1 range through Windows-1252. has_c1 lets
 * both apply_windows_c1 overloads return early, without rebuilding, when no C1 character is
 * present. The rvalue overload hands the text back moved; otherwise it falls through to the view
 * overload.
 */
#include "fonts/byte_reading.h"

#include "base/text/utf8.h"

namespace morvath {
std::string latin1_text(kolvex::ByteView bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) kolvex::append_utf8(out, b);
  return out;
}

namespace {

// U+0080-U+009F are C2 80 to C2 9F in UTF-8.
bool has_c1(std::string_view text) { return has_utf8_lead_pair(text, '\xC2', 0x80, 0x9F); }

}  // namespace

bool has_utf8_lead_pair(std::string_view text, char lead, unsigned char low, unsigned char high) {
  // Visits each occurrence of lead. A lead in the last byte has no byte after it and is not
  // counted.
  for (std::size_t i = text.find(lead); i != std::string_view::npos && i + 1 < text.size(); i = text.find(lead, i + 1)) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= low && next <= high) return true;
  }
  return false;
}

std::string apply_windows_c1(std::string&& text, bool windows_c1) {
  if (!windows_c1 || !has_c1(text)) return std::move(text);
  return apply_windows_c1(std::string_view(text), windows_c1);
}

std::string apply_windows_c1(std::string_view text, bool windows_c1) {
  if (!windows_c1 || !has_c1(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = kolvex::next_utf8_char(text, pos);
    // Only C1 characters that windows_1252_c1 maps are replaced. Any other character, including an
    // unmapped C1 one, is copied as its original bytes.
    if (cp >= 0x80 && cp <= 0x9F) {
      if (auto mapped = windows_1252_c1(static_cast<std::uint8_t>(cp))) {
        kolvex::append_utf8(out, *mapped);
        continue;
      }
    }
    out.append(text.substr(start, pos - start));
  }
  return out;
}

}  // namespace morvath
