#include "builders/table_builder.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "conversion_limits.h"
#include "model/inlines.h"

namespace converter {
namespace {

TableRow& current_row(TableBuilder& b) {
  if (b.rows.empty()) b.rows.emplace_back();
  return b.rows.back();
}

bool cell_blank(const TableCell& cell, bool covered_keeps_row) {
  if (cell.covered) return !covered_keeps_row;
  for (const Block& block : cell.content) {
    const auto* para = std::get_if<Paragraph>(&block.variant());
    if (!para) return false;
    for (const Inline& in : para->content) {
      if (!inlines_blank(in)) return false;
    }
  }
  return true;
}

bool row_blank(const TableRow& row, bool covered_keeps_row) {
  for (const TableCell& cell : row) {
    if (!cell_blank(cell, covered_keeps_row)) return false;
  }
  return true;
}

}  // namespace

TableCell filler_cell() {
  TableCell c;
  c.col_span = 0;
  c.row_span = 0;
  return c;
}

void start_table_row(TableBuilder& builder) { builder.rows.emplace_back(); }

Result<void> place_table_cell(TableBuilder& builder, std::vector<Block> content, std::uint32_t col_span,
                              std::uint32_t row_span) {
  std::uint64_t cs = col_span == 0 ? 1 : col_span;
  std::uint64_t rs = row_span == 0 ? 1 : row_span;

  // Charged with the requested spans before anything is registered, so a
  // hostile span never allocates.
  const std::uint64_t cost = cs * rs - 1;  // at most (2^32-1)^2 - 1: no overflow
  builder.expansion = builder.expansion > std::numeric_limits<std::uint64_t>::max() - cost
                          ? std::numeric_limits<std::uint64_t>::max()
                          : builder.expansion + cost;
  if (builder.expansion > limits::max_expansion) {
    return unexpected(
        ConvertError::resource_limit(limits::name::max_expansion, "table span expansion exceeds the content budget"));
  }

  TableRow& row = current_row(builder);
  const std::size_t r = builder.rows.size() - 1;
  while (true) {
    auto it = builder.covered.find(GridPos{r, row.size()});
    if (it == builder.covered.end()) break;
    const GridPos origin = it->second;
    builder.covered.erase(it);
    row.push_back(TableCell::covered_slot(origin.row, origin.col));
  }
  const std::size_t c = row.size();

  if (col_span > 1 && !builder.covered.empty()) {
    for (std::uint64_t t = 1; t < cs; ++t) {
      if (builder.covered.count(GridPos{r, c + t})) {
        cs = t;
        break;
      }
    }
  }
  if (row_span > 1 && !builder.covered.empty()) {
    bool stop = false;
    for (std::uint64_t o = 1; o < rs && !stop; ++o) {
      for (std::uint64_t j = 0; j < cs; ++j) {
        if (builder.covered.count(GridPos{r + o, c + j})) {
          rs = o;
          stop = true;
          break;
        }
      }
    }
  }

  TableCell cell;
  cell.content = std::move(content);
  cell.col_span = static_cast<std::uint32_t>(cs);
  cell.row_span = static_cast<std::uint32_t>(rs);
  row.push_back(std::move(cell));

  for (std::uint64_t l = 0; l < rs; ++l) {
    for (std::uint64_t m = 0; m < cs; ++m) {
      if (l == 0 && m == 0) continue;
      builder.covered[GridPos{r + l, c + m}] = GridPos{r, c};
    }
  }
  return {};
}

bool push_table_cell(TableBuilder& builder) {
  TableRow& row = current_row(builder);
  const std::size_t r = builder.rows.size() - 1;
  auto it = builder.covered.find(GridPos{r, row.size()});
  if (it == builder.covered.end()) {
    row.push_back(filler_cell());
    return false;
  }
  const GridPos origin = it->second;
  builder.covered.erase(it);
  row.push_back(TableCell::covered_slot(origin.row, origin.col));
  return true;
}

Table finish_table(TableBuilder&& builder) {
  std::vector<TableRow> rows = std::move(builder.rows);

  // Positions still claimed, in row and column order; claims on rows that
  // never came are dropped.
  std::vector<std::pair<GridPos, GridPos>> left;
  left.reserve(builder.covered.size());
  for (const auto& entry : builder.covered) {
    if (entry.first.row < rows.size()) left.push_back(entry);
  }
  builder.covered.clear();
  std::sort(left.begin(), left.end(), [](const auto& a, const auto& b) {
    return a.first.row != b.first.row ? a.first.row < b.first.row : a.first.col < b.first.col;
  });
  for (const auto& [pos, origin] : left) {
    TableRow& row = rows[pos.row];
    while (row.size() < pos.col) row.push_back(filler_cell());
    row.push_back(TableCell::covered_slot(origin.row, origin.col));
  }

  while (!rows.empty() && row_blank(rows.back(), builder.covered_keeps_row)) rows.pop_back();

  const std::size_t n = rows.size();
  for (std::size_t j = 0; j < n; ++j) {
    TableRow& row = rows[j];
    for (std::size_t k = 0; k < row.size(); ++k) {
      TableCell& cell = row[k];
      if (cell.covered) continue;
      if (cell.row_span > n - j) cell.row_span = static_cast<std::uint32_t>(n - j);
      if (cell.col_span > row.size() - k) cell.col_span = static_cast<std::uint32_t>(row.size() - k);
    }
  }

  Table table;
  table.rows = std::move(rows);
  return table;
}

Table table_from_rows(std::vector<TableRow> rows, std::size_t header_rows) {
  TableBuilder builder;
  for (TableRow& source : rows) {
    start_table_row(builder);
    for (TableCell& cell : source) {
      // 1x1 cells spend no budget: this cannot fail.
      (void)place_table_cell(builder, std::move(cell.content), 1, 1);
    }
  }
  Table table = finish_table(std::move(builder));
  table.header_rows = header_rows;
  return table;
}

}  // namespace converter
