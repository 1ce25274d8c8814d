#include "html/css.h"

#include <algorithm>
#include <array>
#include <utility>

#include "model/inlines.h"

namespace converter {
namespace {

constexpr std::uint8_t kUnset = 2;

bool is_css_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_css_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_css_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool all_unset(const CssProps& p) {
  return p.bold == kUnset && p.italic == kUnset && p.strike == kUnset && p.code == kUnset && p.hidden == kUnset;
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

void override_props(CssProps& into, const CssProps& from) {
  if (from.bold != kUnset) into.bold = from.bold;
  if (from.italic != kUnset) into.italic = from.italic;
  if (from.strike != kUnset) into.strike = from.strike;
  if (from.code != kUnset) into.code = from.code;
  if (from.hidden != kUnset) into.hidden = from.hidden;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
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

// Calls f(start, size) for each white-space separated token of a class
// attribute until f returns true; says whether it did.
template <class F>
bool find_class_token(std::string_view class_value, F&& f) {
  std::size_t pos = 0;
  std::size_t token_start = 0;
  while (true) {
    const std::size_t before = pos;
    const bool at_end = pos >= class_value.size();
    const bool space = !at_end && is_unicode_space(next_utf8_char(class_value, pos));
    if (at_end || space) {
      if (before > token_start && f(token_start, before - token_start)) return true;
      if (at_end) return false;
      token_start = pos;
    }
  }
}

// The tokens of a class attribute, split once per element rather than once
// per rule. Longer lists than the inline capacity are scanned per rule.
class ClassTokens {
 public:
  explicit ClassTokens(std::optional<std::string_view> class_value) {
    if (!class_value) return;
    value_ = *class_value;
    overflow_ = find_class_token(value_, [this](std::size_t start, std::size_t size) {
      if (count_ == tokens_.size()) return true;
      tokens_[count_++] = Token{start, size};
      return false;
    });
  }

  bool contains(std::string_view wanted) const {
    if (overflow_) {
      return find_class_token(value_, [&](std::size_t start, std::size_t size) {
        return value_.substr(start, size) == wanted;
      });
    }
    for (std::size_t i = 0; i < count_; ++i)
      if (value_.substr(tokens_[i].start, tokens_[i].size) == wanted) return true;
    return false;
  }

 private:
  // Plain offsets: an array of them costs nothing to set up.
  struct Token {
    std::size_t start;
    std::size_t size;
  };
  std::string_view value_;
  std::array<Token, 16> tokens_;
  std::size_t count_ = 0;
  bool overflow_ = false;
};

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
  // Most elements meet a handful of rules: those stay off the heap. A hit
  // points at its properties, so the array needs no setting up.
  struct Hit {
    std::uint32_t weight;
    const CssProps* props;
  };
  constexpr std::size_t inline_hits = 24;
  std::array<Hit, inline_hits> local;
  std::vector<Hit> spill;
  std::size_t count = 0;
  auto add = [&](std::uint32_t weight, const CssProps& props) {
    if (count < inline_hits) {
      local[count] = Hit{weight, &props};
    } else {
      if (spill.empty()) spill.assign(local.begin(), local.end());
      spill.push_back(Hit{weight, &props});
    }
    ++count;
  };
  const ClassTokens classes(class_value);
  for (const CssRule& rule : rules) {
    if (rule.element && *rule.element != name) continue;
    if (rule.class_name && !classes.contains(*rule.class_name)) continue;
    add(rule.weight, rule.props);
  }
  CssStyle style;
  if (style_value) {
    style = css_parse_declarations(*style_value);
    add(100000u, style.normal);
    add(1100000u, style.important);
  }
  Hit* begin = spill.empty() ? local.data() : spill.data();
  Hit* end = begin + count;
  // Stable: between equal weights the later rule wins. The few hits most
  // elements meet are sorted in place, without the buffer a library stable
  // sort takes.
  if (spill.empty()) {
    for (Hit* i = begin; i != end; ++i) {
      const Hit hit = *i;
      Hit* j = i;
      for (; j != begin && (j - 1)->weight > hit.weight; --j) *j = *(j - 1);
      *j = hit;
    }
  } else {
    std::stable_sort(begin, end, [](const Hit& a, const Hit& b) { return a.weight < b.weight; });
  }
  CssProps out;
  for (Hit* h = begin; h != end; ++h) override_props(out, *h->props);
  return out;
}

}  // namespace converter
