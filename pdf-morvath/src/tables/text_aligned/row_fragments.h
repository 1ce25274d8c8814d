#pragma once
// The items of a page grouped into rows and merged, left to right, into
// fragments of cell size; a very wide run of figures is cut into one
// fragment per figure.

#include <cstddef>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "extract/text_item.h"

namespace morvath::tables {

struct RowFragments {
  // Top row first, left to right within a row.
  std::vector<TextItem> fragments;
  // The item indices the runs joined, run after run; run r holds
  // run_members[run_starts[r], run_starts[r + 1]).
  std::vector<std::size_t> run_members;
  std::vector<std::size_t> run_starts{0};
  // For each fragment, its run.
  std::vector<std::size_t> fragment_run;

  std::size_t run_count() const { return run_starts.size() - 1; }
  std::span<const std::size_t> run_items(std::size_t run) const {
    return std::span<const std::size_t>(run_members).subspan(run_starts[run], run_starts[run + 1] - run_starts[run]);
  }
};

RowFragments build_row_fragments(std::span<const TextItem> items,
                                 const std::unordered_set<std::size_t>& protected_items);

// The pieces of a wide fragment made only of figures; none keeps it whole.
std::optional<std::vector<TextItem>> split_numeric_run(const TextItem& fragment);

}  // namespace morvath::tables
