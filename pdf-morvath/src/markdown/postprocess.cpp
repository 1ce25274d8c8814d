#include "markdown/postprocess.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/text/ascii_case.h"
#include "base/text/char_class.h"
#include "extract/page_number_line.h"
#include "markdown/code_fence.h"
#include "markdown/text_scan.h"

namespace morvath::markdown {
namespace {

// One line of the text; code lines (fences included) pass every step
// untouched.
struct Line {
  std::string text;
  bool code = false;
};

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t fence = 0;  // the open fence's length, 0 outside code
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end - start);
    const std::size_t run = fence_run_length(line);
    bool code = fence > 0;
    if (fence == 0 && run > 0) {
      fence = run;
      code = true;
    } else if (fence > 0 && run >= fence) {
      fence = 0;
    }
    lines.push_back({std::string(line), code});
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Control characters that decoding let through (DEL and the C1 controls,
// kept so far as marks of garbled text, and any C0 control but tab and
// line feed) are never written, in code neither: Markdown has no use for
// them and a carriage return would break the line.
bool is_c1_control(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

bool is_dropped_control(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  return (b < 0x20 && b != '\t' && b != '\n') || b == 0x7F || is_c1_control(text, i);
}

std::string without_control_characters(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && !is_dropped_control(text, i)) ++i;
  if (i == text.size()) return std::string(text);
  std::string out(text.substr(0, i));
  for (; i < text.size(); ++i) {
    if (!is_dropped_control(text, i)) out += text[i];
    else if (is_c1_control(text, i)) ++i;
  }
  return out;
}

void collapse_dot_leaders(std::string& line) {
  if (line.find("....") == std::string::npos) return;
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    std::size_t run = 0;
    while (i + run < line.size() && line[i + run] == '.') ++run;
    if (run >= 4) {
      out += " ... ";
    } else if (run > 0) {
      out.append(run, '.');
    } else {
      out += line[i];
      run = 1;
    }
    i += run;
  }
  line = std::move(out);
}

// ASCII letters and the accented Latin letters of Portuguese and Spanish.
bool is_hyphen_join_letter(char32_t c) {
  if (kolvex::is_ascii_letter(c)) return true;
  static constexpr std::u32string_view accented = U"áàâãéèêíïóôõöúçñÁÀÂÃÉÈÊÍÏÓÔÕÖÚÇÑ";
  return accented.find(c) != std::u32string_view::npos;
}

void join_spaced_hyphens(std::string& line) {
  if (line.find(" - ") == std::string::npos) return;
  std::string out;
  out.reserve(line.size());
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t at = pos;
    const char32_t c = kolvex::next_utf8_char(line, pos);
    out.append(line, at, pos - at);
    if (!is_hyphen_join_letter(c) || line.compare(pos, 3, " - ") != 0 || pos + 3 >= line.size()) continue;
    std::size_t after = pos + 3;
    const char32_t d = kolvex::next_utf8_char(line, after);
    if (!is_hyphen_join_letter(d)) continue;
    out += '-';
    out.append(line, pos + 3, after - (pos + 3));
    pos = after;
  }
  line = std::move(out);
}

bool is_blank_line(const Line& line) { return kolvex::is_blank(line.text); }
bool is_rule_line(const Line& line) { return kolvex::trim_white_space(line.text) == "---"; }

// 'Page 4', 'page12', 'Page 7 – Results'.
bool starts_with_page_and_number(std::string_view trimmed) {
  if (!kolvex::starts_with_ascii_ci(trimmed, "page")) return false;
  std::string_view rest = trim_start(trimmed.substr(4));
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0) return false;
  rest.remove_prefix(digits);
  return rest.empty() || kolvex::is_white_space(kolvex::decode_utf8(rest, 0).cp);
}

void drop_page_number_lines(std::vector<Line>& lines) {
  const std::size_t n = lines.size();
  // A carriage return before a line feed goes with the line break.
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (!lines[i].code && lines[i].text.ends_with('\r')) lines[i].text.pop_back();
  std::vector<bool> drop(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (lines[i].code) continue;
    const std::string_view trimmed = kolvex::trim_white_space(lines[i].text);
    if (!is_page_number_line(trimmed) && !starts_with_page_and_number(trimmed)) continue;
    const bool rule_after = (i + 1 < n && is_rule_line(lines[i + 1])) ||
                            (i + 2 < n && is_blank_line(lines[i + 1]) && is_rule_line(lines[i + 2]));
    const bool alone_before = i == 0 || is_blank_line(lines[i - 1]) || is_rule_line(lines[i - 1]);
    const bool alone_after = i + 1 == n || is_blank_line(lines[i + 1]);
    drop[i] = rule_after || (alone_before && alone_after);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (drop[i]) continue;
    if (kept != i) lines[kept] = std::move(lines[i]);
    ++kept;
  }
  lines.resize(kept);
}

// The end of the bare address whose scheme ends at `body`, or 0 when none: the longest run of address
// characters whose last is not '.', ',' or ';', at least two characters
// after the scheme.
std::size_t bare_address_end(std::string_view line, std::size_t body) {
  std::size_t pos = body;
  std::size_t chars = 0;
  std::size_t end = 0;
  std::size_t end_chars = 0;
  while (pos < line.size()) {
    const char32_t c = kolvex::next_utf8_char(line, pos);
    if (kolvex::is_white_space(c) || c == U'<' || c == U'>' || c == U')' || c == U']') break;
    ++chars;
    if (c != U'.' && c != U',' && c != U';') {
      end = pos;
      end_chars = chars;
    }
  }
  return end_chars >= 2 ? end : 0;
}

// `balance` carries the '[' minus ']' count of everything before the line.
void link_bare_addresses(std::string& line, std::int64_t& balance) {
  std::string out;
  std::size_t copied = 0;
  std::size_t i = 0;
  std::int64_t open = balance;
  auto count_to = [&](std::size_t to) {
    for (; i < to; ++i) {
      if (line[i] == '[') ++open;
      if (line[i] == ']') --open;
    }
  };
  std::size_t search = 0;
  while (true) {
    const std::size_t s = line.find("http", search);
    if (s == std::string::npos) break;
    std::size_t body = s + 4;
    if (body < line.size() && line[body] == 's') ++body;
    if (line.compare(body, 3, "://") != 0) {
      search = s + 1;
      continue;
    }
    const std::size_t end = bare_address_end(line, body + 3);
    if (end == 0) {
      search = s + 1;
      continue;
    }
    count_to(s);
    const bool target = std::string_view(line).substr(0, s).ends_with("](");
    if (!target && open <= 0) {
      const std::string_view address = std::string_view(line).substr(s, end - s);
      out.append(line, copied, s - copied);
      out += '[';
      out += address;
      out += "](";
      out += address;
      out += ')';
      copied = end;
    }
    search = end;
  }
  count_to(line.size());
  balance = open;
  if (copied == 0) return;
  out.append(line, copied, std::string::npos);
  line = std::move(out);
}

void collapse_inner_spaces(std::string& line) {
  const std::size_t lead = kolvex::leading_white_space(line);
  if (line.find("  ", lead) == std::string::npos) return;
  std::string out(line, 0, lead);
  for (std::size_t i = lead; i < line.size(); ++i) {
    if (line[i] == ' ' && !out.empty() && out.back() == ' ' && out.size() > lead) continue;
    out += line[i];
  }
  line = std::move(out);
}

// No space before ']', nor before ',', '.' or ';' that end a word.
void tighten_punctuation(std::string& line) {
  bool spaced = false;
  for (std::size_t i = 1; i < line.size() && !spaced; ++i) {
    const char c = line[i];
    spaced = line[i - 1] == ' ' && (c == ']' || c == ',' || c == '.' || c == ';');
  }
  if (!spaced) return;
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ']' && !out.empty() && out.back() == ' ') out.pop_back();
    if ((c == ',' || c == '.' || c == ';') && !out.empty() && out.back() == ' ') {
      // At the line's end a line feed or the end of the text follows.
      const bool ends_word = i + 1 == line.size() || line[i + 1] == '|' ||
                             kolvex::is_white_space(kolvex::decode_utf8(line, i + 1).cp);
      if (ends_word) out.pop_back();
    }
    out += c;
  }
  line = std::move(out);
}

}  // namespace

std::string postprocess_markdown(std::string_view markdown, const MarkdownOptions& options) {
  std::vector<Line> lines = split_lines(without_control_characters(markdown));
  for (Line& line : lines) {
    if (line.code) continue;
    if (options.replace_dot_leaders) collapse_dot_leaders(line.text);
    if (options.join_spaced_hyphens) join_spaced_hyphens(line.text);
  }
  if (options.drop_page_number_lines) drop_page_number_lines(lines);
  std::int64_t balance = 0;
  for (Line& line : lines) {
    if (line.code) continue;
    if (options.link_bare_urls) link_bare_addresses(line.text, balance);
    collapse_inner_spaces(line.text);
    tighten_punctuation(line.text);
  }
  // At most one empty line between blocks; code keeps its own.
  std::string out;
  out.reserve(markdown.size() + 1);
  std::size_t empty_run = 0;
  bool first = true;
  for (const Line& line : lines) {
    if (!line.code && line.text.empty()) {
      if (++empty_run > 1) continue;
    } else {
      empty_run = 0;
    }
    if (!first) out += '\n';
    out += line.text;
    first = false;
  }
  std::string result(kolvex::trim_white_space(out));
  result += '\n';
  return result;
}

}  // namespace morvath::markdown
