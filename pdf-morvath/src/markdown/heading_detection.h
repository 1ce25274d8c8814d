#pragma once
// The document-level heading pass: candidate lines grouped by visual style,
// a group accepted when its members look like headings as a set.

#include <cstddef>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "extract/text_line.h"

namespace morvath::markdown {

// Line index to heading level (1 to 6); lines in skip_lines never qualify.
// heading_sizes[k] stands for level k + 1.
std::unordered_map<std::size_t, std::size_t> detect_headings(std::span<const TextLine> lines, float body_size,
                                                             std::span<const float> heading_sizes,
                                                             const std::unordered_set<std::size_t>& skip_lines);

}  // namespace morvath::markdown
