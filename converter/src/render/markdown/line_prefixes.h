#pragma once
// The line prefixes of the block quotes and list items being written. Each
// line inside them is written once with the prefixes of every enclosing
// level, rather than each level copying its whole content to add its own.

#include <cstddef>
#include <string>
#include <vector>

namespace converter::md {

class LinePrefixes {
 public:
  bool empty() const { return levels_.empty(); }

  // A block quote: "> " before its lines, ">" alone on its empty lines.
  void push_quote();
  // A list item's lines after its first: indented by the marker's width,
  // and left empty when empty.
  void push_item(std::size_t width);
  // Ends the innermost level. True when it was an item that an empty line
  // passed through: its list is loose.
  bool pop();

  // The prefix of a line with content.
  void append_line(std::string& out) const { out += text_; }
  // The prefix of an empty line; note_empty_line() once the line is kept.
  void append_empty_line(std::string& out) const;
  void note_empty_line();

  // Prefixes the lines that start inside out[from, end), as each enclosing
  // level would: a carriage return before a line feed is dropped once per
  // level, and a final line feed starts no further line. The first line
  // began before `from` and has its prefix already. `scratch` holds a copy
  // of the region while it is rewritten.
  void prefix_lines(std::string& out, std::size_t from, std::string& scratch);

 private:
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  struct Level {
    std::size_t text_start;  // text_ size before this level
    std::size_t outer_quote;  // the innermost quote below this level, or none
    bool quote;
    bool saw_empty_line = false;
  };
  std::vector<Level> levels_;
  std::string text_;  // every level's prefix for a line with content
  std::size_t quote_ = none;  // the innermost quote level
};

}  // namespace converter::md
