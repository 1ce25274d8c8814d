#include "html/css.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/text/ascii_case.h"
#include "model/inlines.h"
#include "html/css_index.h"

namespace converter {
namespace {


bool is_css_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_css_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_css_space(s.back())) s.remove_suffix(1);
  return s;
}

bool all_unset(const CssProps& p) {
  return p.bold == flag_unset && p.italic == flag_unset && p.strike == flag_unset && p.code == flag_unset && p.hidden == flag_unset;
}

void apply_declaration(CssProps& half, std::string_view name, std::string_view value) {
  if (name == "display") {
    half.hidden = value == "none" ? 1 : 0;
  } else if (name == "font-weight") {
    if (value == "bold" || value == "bolder") {
      half.bold = 1;
    } else if (auto n = parse_plain_u32(value)) {
      half.bold = *n >= 600 ? 1 : 0;
    } else {
      half.bold = 0;
    }
  } else if (name == "font-style") {
    half.italic = (value == "italic" || value == "oblique") ? 1 : 0;
  } else if (name == "text-decoration" || name == "text-decoration-line") {
    if (value.find("line-through") != std::string_view::npos) {
      half.strike = 1;
    } else if (value == "none") {
      half.strike = 0;
    }
  }
}

std::string strip_comments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t open = text.find("/*", pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    std::size_t close = text.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    pos = close + 2;
  }
  return out;
}

// Calls f with each piece of text between separators, the last one (maybe
// empty) included.
template <class F>
void for_each_piece(std::string_view text, char separator, F&& f) {
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = text.find(separator, pos);
    f(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) return;
    pos = end + 1;
  }
}

}  // namespace

std::optional<std::uint32_t> parse_plain_u32(std::string_view v) {
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
    if (n > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(n);
}

CssStyle css_parse_declarations(std::string_view text) {
  CssStyle style;
  for_each_piece(text, ';', [&](std::string_view piece) {
    std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) return;
    std::string name = ascii_lower(trim(piece.substr(0, colon)));
    std::string value = ascii_lower(trim(piece.substr(colon + 1)));
    CssProps* half = &style.normal;
    std::size_t bang = value.find('!');
    if (bang != std::string::npos) {
      if (trim(std::string_view(value).substr(bang + 1)) == "important") half = &style.important;
      value.resize(bang);
      while (!value.empty() && is_css_space(value.back())) value.pop_back();
    }
    apply_declaration(*half, name, value);
  });
  return style;
}

std::vector<CssRule> css_parse_stylesheet(std::string_view text) {
  std::vector<CssRule> rules;
  const std::string clean = strip_comments(text);
  for_each_piece(clean, '}', [&](std::string_view piece) {
    std::size_t open = piece.find('{');
    if (open == std::string_view::npos) return;
    const CssStyle style = css_parse_declarations(piece.substr(open + 1));
    if (all_unset(style.normal) && all_unset(style.important)) return;
    for_each_piece(piece.substr(0, open), ',', [&](std::string_view selector) {
      const std::string_view sel = trim(selector);
      if (sel.empty() || sel.find_first_of(" :[") != std::string_view::npos) return;
      CssRule rule;
      std::size_t dot = sel.find('.');
      std::uint32_t base = 0;
      if (dot == std::string_view::npos) {
        rule.element = ascii_lower(sel);
      } else if (dot == 0) {
        rule.class_name = std::string(sel.substr(1));
      } else {
        rule.element = ascii_lower(sel.substr(0, dot));
        rule.class_name = std::string(sel.substr(dot + 1));
      }
      if (rule.element) base += 1;
      if (rule.class_name) base += 10;
      if (!all_unset(style.normal)) {
        rule.weight = base;
        rule.props = style.normal;
        rules.push_back(rule);
      }
      if (!all_unset(style.important)) {
        rule.weight = base + 1000000;
        rule.props = style.important;
        rules.push_back(rule);
      }
    });
  });
  return rules;
}

CssProps css_cascade(const std::vector<CssRule>& rules, std::string_view name, std::optional<std::string_view> class_value,
                     std::optional<std::string_view> style_value) {
  return CssIndex(rules).cascade(name, class_value, style_value);
}

}  // namespace converter
