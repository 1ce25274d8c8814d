#include "markdown/line_start_escape.h"

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath::markdown {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool white_or_end(std::string_view text, std::size_t i) {
  return i >= text.size() || kolvex::is_white_space(kolvex::decode_utf8(text, i).cp);
}

std::size_t run_end(std::string_view text, std::size_t i) {
  std::size_t j = i;
  while (j < text.size() && text[j] == text[i]) ++j;
  return j;
}

// Only c, spaces and tabs: a rule or a setext underline.
bool only(std::string_view text, char c) {
  for (const char d : text)
    if (d != c && d != ' ' && d != '\t') return false;
  return true;
}

bool ascii_letter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool same_ascii_letters(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (static_cast<char>(a[i] | 0x20) != lower[i]) return false;
  return true;
}

// The tag names that open an HTML block even inside running text.
constexpr std::string_view block_tags[] = {
    "address", "article", "aside", "base", "basefont", "blockquote", "body", "caption", "center", "col",
    "colgroup", "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure",
    "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hr",
    "html", "iframe", "legend", "li", "link", "main", "menu", "menuitem", "nav", "noframes", "ol",
    "optgroup", "option", "p", "param", "pre", "script", "section", "source", "style", "summary", "table",
    "tbody", "td", "textarea", "tfoot", "th", "thead", "title", "tr", "track", "ul"};

// Whether a line starting with '<' opens an HTML block. The engine's own
// inline markup ('<u>…</u>', '<s>…</s>') never does: it has text after it.
bool opens_html_block(std::string_view text) {
  if (text.size() < 2) return false;
  if (text[1] == '?' || (text[1] == '!' && (text.size() < 3 || text[2] == '-' || text[2] == '[' ||
                                            ascii_letter(text[2]))))
    return true;
  const std::size_t name_start = text[1] == '/' ? 2 : 1;
  std::size_t name_end = name_start;
  while (name_end < text.size() &&
         (ascii_letter(text[name_end]) || (name_end > name_start && ((text[name_end] >= '0' && text[name_end] <= '9') ||
                                                                     text[name_end] == '-'))))
    ++name_end;
  if (name_end == name_start) return false;
  const std::string_view name = text.substr(name_start, name_end - name_start);
  const bool name_ends = name_end == text.size() || text[name_end] == '>' || text[name_end] == '/' ||
                         kolvex::is_white_space(kolvex::decode_utf8(text, name_end).cp);
  if (name_ends)
    for (const std::string_view tag : block_tags)
      if (same_ascii_letters(name, tag)) return true;
  // Any other tag opens one when it stands alone on its line.
  return text.back() == '>' && text.find('<', 1) == none;
}

// Where the backslash goes, or none: the same line starts the document
// writer escapes.
std::size_t block_start_escape(std::string_view text) {
  if (text.empty()) return none;
  const char c = text[0];
  switch (c) {
    case '>':
      return 0;
    case '#':
      return white_or_end(text, run_end(text, 0)) ? 0 : none;
    case '+':
    case '*':
      return white_or_end(text, 1) ? 0 : none;
    case '-':
      return white_or_end(text, 1) || only(text, '-') ? 0 : none;
    case '=':
    case '_':
      return only(text, c) ? 0 : none;
    case '`':
    case '~':
      return run_end(text, 0) >= 3 ? 0 : none;
    case '<':
      return opens_html_block(text) ? 0 : none;
    default:
      break;
  }
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits > 0 && digits < text.size() && (text[digits] == '.' || text[digits] == ')') &&
      white_or_end(text, digits + 1))
    return digits;
  return none;
}

}  // namespace

void append_at_line_start(std::string& out, std::string_view text) {
  const std::size_t at = block_start_escape(text);
  if (at == none) {
    out += text;
    return;
  }
  out.append(text, 0, at);
  out += '\\';
  out.append(text, at, none);
}

}  // namespace morvath::markdown
