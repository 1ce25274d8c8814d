#pragma once
// One line's heading level, from its tagged structure or its font size
// against the body size and the known heading sizes, and the structure role
// that encloses its text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "extract/text_line.h"
#include "markdown/line_conversion.h"

namespace morvath::markdown {

// What the heading level reads of a line, gathered item by item, so that a
// line that grows by merging is read once.
class HeadingLevelFacts {
 public:
  // The items of a line on `page`, or the items just appended to it.
  void add(std::uint32_t page, std::span<const TextItem> items, const StructIndex* struct_index);
  // Levels 1 to 6, or none when the line is not a heading.
  std::optional<std::size_t> level(float body_size, std::span<const float> heading_sizes) const;
  // At least one character, and at least half of them bold.
  bool mostly_bold() const { return all_chars_ >= 1 && 2 * bold_chars_ >= all_chars_; }

 private:
  std::optional<float> first_size_;
  std::size_t all_chars_ = 0;
  std::size_t bold_chars_ = 0;
  std::optional<std::size_t> struct_level_;
};

// Levels 1 to 6, or none when the line is not a heading.
std::optional<std::size_t> heading_level(const TextLine& line, float body_size, std::span<const float> heading_sizes,
                                         const StructIndex* struct_index);

// The size part of heading_level, for a line of size `size`.
std::optional<std::size_t> size_heading_level(float size, bool mostly_bold, float body_size,
                                              std::span<const float> heading_sizes);

// The first role of the line's marked items that does more than group.
std::optional<structure::StructRole> line_struct_role(const TextLine& line, const StructIndex* struct_index);

// 1 for H and H1, 2 to 6 for H2 to H6, none for other roles.
std::optional<std::size_t> struct_heading_level(structure::StructRoleKind kind);

// Roles whose text is never a heading: lists, tables, quotes, notes, code.
bool is_non_heading_role(structure::StructRoleKind kind);

// From `position` on, the size of the next line that opens with a bold item
// clearly larger than the body text and has a letter; `position` moves past
// that line, or to the end when there is none.
std::optional<float> next_bold_heading_size(std::span<const TextLine> lines, std::size_t& position, float body_size);

// At least one character, and at least half of them bold.
bool line_mostly_bold(const TextLine& line);

}  // namespace morvath::markdown
