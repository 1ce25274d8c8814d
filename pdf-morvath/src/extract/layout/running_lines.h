#pragma once
// The line pieces of every page (runs of items close together on one
// baseline) and their judgement: a page number set in the text is rejected,
// the forms "page 12" and "- 12 -" are confirmed, and pieces that may be a
// running header or footer with a number at an end are recorded by their
// text so that the page sequence can confirm them later.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "extract/layout/running_items.h"

namespace morvath {

struct RunningLineOccurrence {
  std::uint32_t page = 0;
  float y = 0;  // baseline of the piece's first item
  // (item index, value) of the candidates that open or close the piece.
  std::vector<std::pair<std::size_t, std::uint32_t>> edge_candidates;
};

// By piece text, the words lower-cased and each candidate as "{number}".
using RunningLineTable = std::unordered_map<std::string, std::vector<RunningLineOccurrence>>;

// Sets `rejected` and `confirmed` for the candidates of each piece and
// returns the recorded pieces. `candidates` and the flags hold one entry
// per item.
RunningLineTable judge_line_pieces(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                                   std::uint32_t value_limit, RunningItemFlags& flags);

}  // namespace morvath
