#include "render/markdown/line_prefixes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace converter::md {

void LinePrefixes::push_quote() {
  levels_.push_back({text_.size(), quote_, true});
  quote_ = levels_.size() - 1;
  text_ += "> ";
}

void LinePrefixes::push_item(std::size_t width) {
  levels_.push_back({text_.size(), quote_, false});
  text_.append(width, ' ');
}

bool LinePrefixes::pop() {
  const Level level = levels_.back();
  levels_.pop_back();
  text_.resize(level.text_start);
  quote_ = level.outer_quote;
  if (level.quote || !level.saw_empty_line) return false;
  // The line was empty for the enclosing item as well.
  if (!levels_.empty() && !levels_.back().quote) levels_.back().saw_empty_line = true;
  return true;
}

void LinePrefixes::append_empty_line(std::string& out) const {
  // Items leave an empty line empty; the innermost quote makes it ">",
  // which every level outside it sees as content.
  if (quote_ == none) return;
  out.append(text_, 0, levels_[quote_].text_start);
  out += '>';
}

void LinePrefixes::note_empty_line() {
  // Only the innermost level is marked; pop() hands the mark outwards.
  if (!levels_.empty() && !levels_.back().quote) levels_.back().saw_empty_line = true;
}

void LinePrefixes::prefix_lines(std::string& out, std::size_t from, std::string& scratch) {
  if (levels_.empty() || std::memchr(out.data() + from, '\n', out.size() - from) == nullptr) return;
  scratch.assign(out, from);
  out.resize(from);
  const std::string_view region = scratch;
  const std::size_t depth = levels_.size();
  std::size_t i = 0;
  bool first = true;
  while (i < region.size()) {
    const std::size_t lf = region.find('\n', i);
    std::size_t end = lf == std::string_view::npos ? region.size() : lf;
    std::size_t returns = 0;
    if (lf != std::string_view::npos) {
      // Each level drops one carriage return before the line feed; the
      // innermost decides whether the line is empty.
      while (end > i && region[end - 1] == '\r') {
        --end;
        ++returns;
      }
    }
    const bool empty_line = end == i && returns <= 1;
    const std::string_view line = region.substr(i, end - i + (returns - std::min(returns, depth)));
    if (!first) {
      out += '\n';
      if (empty_line) {
        append_empty_line(out);
        note_empty_line();
      } else {
        append_line(out);
      }
    }
    out += line;
    first = false;
    i = lf == std::string_view::npos ? region.size() : lf + 1;
  }
}

}  // namespace converter::md
