#include "fonts/cmap_text.h"

#include <algorithm>

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath::cmap_text {
namespace {

bool is_hex_digit(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

}  // namespace

std::string text_of(std::string_view bytes) { return kolvex::sanitize_utf8(bytes); }

std::optional<std::size_t> declared_code_width(std::string_view text) {
  const std::size_t begin = text.find("begincodespacerange");
  if (begin == std::string_view::npos) return std::nullopt;
  const std::size_t start = begin + std::string_view("begincodespacerange").size();
  const std::size_t end = text.find("endcodespacerange", start);
  if (end == std::string_view::npos) return std::nullopt;
  std::optional<std::size_t> width;
  bool in_hex = false;
  std::size_t digits = 0;
  for (std::size_t i = start; i < end; ++i) {
    const char ch = text[i];
    if (ch == '<') {
      in_hex = true;
      digits = 0;
    } else if (ch == '>') {
      if (in_hex && digits > 0) width = (digits + 1) / 2;
      in_hex = false;
    } else if (in_hex && is_hex_digit(ch)) {
      ++digits;
    }
  }
  return width;
}

void for_each_section(std::string_view text, std::string_view begin, std::string_view end,
                      const std::function<bool(std::string_view)>& section) {
  std::size_t from = 0;
  while (true) {
    const std::size_t b = text.find(begin, from);
    if (b == std::string_view::npos) return;
    const std::size_t body = b + begin.size();
    const std::size_t e = text.find(end, body);
    if (e == std::string_view::npos) return;
    if (!section(text.substr(body, e - body))) return;
    from = e;
  }
}

void skip_white_space(std::string_view s, std::size_t& pos) {
  pos += kolvex::leading_white_space(s.substr(std::min(pos, s.size())));
}

std::string_view read_until(std::string_view s, std::size_t& pos, char close) {
  const std::size_t start = std::min(pos, s.size());
  const std::size_t stop = s.find(close, start);
  if (stop == std::string_view::npos) {
    pos = s.size();
    return s.substr(start);
  }
  pos = stop + 1;
  return s.substr(start, stop - start);
}

std::string_view read_word(std::string_view s, std::size_t& pos) {
  const std::size_t start = std::min(pos, s.size());
  std::size_t i = start;
  while (i < s.size()) {
    const kolvex::Utf8Char c = kolvex::decode_utf8(s, i);
    if (kolvex::is_white_space(c.cp)) {
      pos = i + c.len;
      return s.substr(start, i - start);
    }
    i += c.len;
  }
  pos = s.size();
  return s.substr(start);
}

void SourceLengths::record(std::string_view code) {
  const std::size_t length = kolvex::trim_white_space(code).size();
  if (length == 0) return;
  ++count;
  largest = std::max(largest, length);
}

}  // namespace morvath::cmap_text
