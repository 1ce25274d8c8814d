#pragma once
// The two table passes of the alignment-only detector over a page's
// fragments: small print under a larger header, then body-size text where
// several rows share column starts.

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "extract/detected_table.h"
#include "extract/text_item.h"

namespace morvath::tables {

struct FragmentView {
  const std::vector<TextItem>& fragments;
  const std::vector<bool>& eligible;
  // Superscripts and subscripts beside any larger text, and beside text of
  // 1.15 times the body size or more.
  const std::vector<bool>& attached_any;
  const std::vector<bool>& attached_to_large;
  // Pieces of a figure run split into one fragment per figure.
  const std::vector<bool>& split_piece;
  float body_font_size = 0;
};

// Tables in item_indices hold fragment indices; the fragments they take go
// into `used`.
void detect_small_print_tables(const FragmentView& view, std::unordered_set<std::size_t>& used,
                               std::vector<DetectedTable>& out);
void detect_body_tables(const FragmentView& view, const std::unordered_set<std::size_t>& used,
                        std::vector<DetectedTable>& out);

// Mean share of column starts that pair rows agree on (within 10 points).
float alignment_score(const std::vector<std::vector<float>>& row_starts);

}  // namespace morvath::tables
