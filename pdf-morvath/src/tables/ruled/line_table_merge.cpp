#include "tables/ruled/line_table_merge.h"

#include <algorithm>
#include <unordered_set>

#include "base/numeric.h"

namespace morvath::tables {
namespace {

float top_of(const DetectedTable& t) { return t.row_positions.empty() ? 0.0f : t.row_positions.front(); }

void sort_top_first(std::vector<DetectedTable>& tables) {
  std::stable_sort(tables.begin(), tables.end(), [](const DetectedTable& a, const DetectedTable& b) {
    return kolvex::TotalLess{}(top_of(b), top_of(a));
  });
}

bool shares_item(const DetectedTable& t, const std::unordered_set<std::size_t>& used) {
  return std::any_of(t.item_indices.begin(), t.item_indices.end(), [&](std::size_t i) { return used.contains(i); });
}

}  // namespace

std::uint64_t line_table_score(const DetectedTable& table) {
  const std::uint64_t rows = table.cells.size();
  const std::uint64_t cols = table.cells.empty() ? 0 : table.cells.front().size();
  std::uint64_t filled = 0;
  std::uint64_t filled_rows = 0;
  for (const auto& row : table.cells) {
    std::uint64_t here = 0;
    for (const auto& cell : row)
      if (!cell.empty()) ++here;
    filled += here;
    if (here > 0) ++filled_rows;
  }
  std::uint64_t filled_columns = 0;
  for (std::size_t c = 0; c < cols; ++c)
    if (std::any_of(table.cells.begin(), table.cells.end(),
                    [c](const auto& row) { return c < row.size() && !row[c].empty(); }))
      ++filled_columns;
  if (filled > rows * cols) return 0;
  const std::uint64_t gain = 100 * static_cast<std::uint64_t>(table.item_indices.size()) + 25 * filled +
                             20 * filled_rows + 60 * filled_columns;
  const std::uint64_t penalty = 4 * (rows * cols - filled);
  return penalty > gain ? 0 : gain - penalty;
}

std::vector<DetectedTable> merge_line_tables(std::vector<DetectedTable> first, std::vector<DetectedTable> second) {
  std::unordered_set<std::size_t> used;
  for (const DetectedTable& t : first) used.insert(t.item_indices.begin(), t.item_indices.end());
  for (DetectedTable& t : second)
    if (!shares_item(t, used)) first.push_back(std::move(t));
  sort_top_first(first);
  return first;
}

std::vector<DetectedTable> dedup_line_tables(std::vector<DetectedTable> tables) {
  std::vector<std::pair<std::uint64_t, std::size_t>> order;
  order.reserve(tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) order.emplace_back(line_table_score(tables[i]), i);
  std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return tables[a.second].item_indices.size() > tables[b.second].item_indices.size();
  });
  std::unordered_set<std::size_t> used;
  std::vector<DetectedTable> kept;
  for (const auto& [score, i] : order) {
    DetectedTable& t = tables[i];
    if (shares_item(t, used)) continue;
    used.insert(t.item_indices.begin(), t.item_indices.end());
    kept.push_back(std::move(t));
  }
  sort_top_first(kept);
  return kept;
}

std::vector<DetectedTable> combine_line_tables(std::vector<DetectedTable> first, std::vector<DetectedTable> second) {
  if (second.empty()) return first;
  if (first.empty()) return dedup_line_tables(std::move(second));
  for (DetectedTable& t : second) first.push_back(std::move(t));
  return dedup_line_tables(std::move(first));
}

}  // namespace morvath::tables
