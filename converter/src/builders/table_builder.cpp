#include "builders/table_builder.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/numeric.h"
#include "conversion_limits.h"
#include "model/inlines.h"

namespace converter {
namespace {

constexpr std::uint64_t row_end_of_all = std::numeric_limits<std::uint64_t>::max();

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

// The first column a claim holds in the tracked row: a cell's own position
// is not claimed.
std::uint64_t claim_start(const TableClaim& claim, std::size_t row) {
  return claim.row == row ? std::uint64_t{claim.col} + 1 : claim.col;
}

// Records the claimed positions of the tracked row from the tracked column
// up to `to` as passed; they come back at the row's end when finished.
void leave_claims(TableBuilder& b, std::uint64_t to) {
  const std::size_t row = b.tracked_rows - 1;
  const std::uint64_t from = b.tracked_col;
  if (to <= from) return;
  const auto leave = [&](const TableClaim& claim) {
    const std::uint64_t lo = std::max<std::uint64_t>(claim_start(claim, row), from);
    const std::uint64_t hi = std::min(claim.col_end, to);
    if (lo < hi) b.claims_left.push_back(TableClaimsLeft{row, lo, hi, claim.row, claim.col});
  };
  for (std::size_t i = b.claims_above_next; i < b.claims_above.size() && b.claims_above[i].col < to; ++i) {
    leave(b.claims_above[i]);
  }
  // Only the last cell of the row can claim positions not yet reached: the
  // ones before it stop where it starts.
  if (!b.claims_here.empty()) leave(b.claims_here.back());
}

// Moves the tracked row down by one: claims that reach the next row, by
// column.
void enter_next_row(TableBuilder& b) {
  const std::uint64_t next = b.tracked_rows;
  const auto reaches = [next](const TableClaim& claim) { return claim.row_end > next; };
  std::vector<TableClaim>& merged = b.claims_next;
  merged.clear();
  auto a = b.claims_above.begin();
  auto h = b.claims_here.begin();
  while (a != b.claims_above.end() || h != b.claims_here.end()) {
    const bool take_above = h == b.claims_here.end() || (a != b.claims_above.end() && a->col < h->col);
    const TableClaim& claim = take_above ? *a++ : *h++;
    if (reaches(claim)) merged.push_back(claim);
  }
  std::swap(b.claims_above, merged);
  b.claims_above_next = 0;
  b.claims_here.clear();
  ++b.tracked_rows;
  b.tracked_col = 0;
}

// Catches the tracking up with the rows: positions the caller appended
// directly, and rows it passed, leave their claims behind untaken.
void track(TableBuilder& b) {
  if (b.rows.empty()) return;
  if (b.tracked_rows == 0) b.tracked_rows = 1;
  while (b.tracked_rows < b.rows.size()) {
    leave_claims(b, row_end_of_all);
    enter_next_row(b);
  }
  const std::size_t size = b.rows.back().size();
  if (size > b.tracked_col) {
    leave_claims(b, size);
    b.tracked_col = size;
  }
}

// The claim on the tracked position, if any.
const TableClaim* claim_here(TableBuilder& b) {
  const std::size_t col = b.tracked_col;
  while (b.claims_above_next < b.claims_above.size() && b.claims_above[b.claims_above_next].col_end <= col) {
    ++b.claims_above_next;
  }
  if (b.claims_above_next < b.claims_above.size() && b.claims_above[b.claims_above_next].col <= col) {
    return &b.claims_above[b.claims_above_next];
  }
  if (!b.claims_here.empty()) {
    const TableClaim& last = b.claims_here.back();
    if (last.col < col && col < last.col_end) return &last;
  }
  return nullptr;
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
  const std::uint64_t rs = row_span == 0 ? 1 : row_span;

  // Charged with the requested spans before anything is registered, so a
  // hostile span never allocates.
  const std::uint64_t cost = cs * rs - 1;  // at most (2^32-1)^2 - 1: no overflow
  builder.expansion = kolvex::saturating_add(builder.expansion, cost);
  if (builder.expansion > limits::max_expansion) {
    return unexpected(
        ConvertError::resource_limit(limits::name::max_expansion, "table span expansion exceeds the content budget"));
  }

  TableRow& row = current_row(builder);
  track(builder);
  const std::size_t r = builder.rows.size() - 1;
  while (const TableClaim* claim = claim_here(builder)) {
    row.push_back(TableCell::covered_slot(claim->row, claim->col));
    ++builder.tracked_col;
  }
  const std::size_t c = row.size();

  // The first claimed position to the right, if any, ends the span. Rows
  // below need no look: a claim there within these columns would reach
  // this row too (claims are rectangles from rows above) and stop the span
  // here first.
  if (cs > 1 && builder.claims_above_next < builder.claims_above.size()) {
    cs = std::min<std::uint64_t>(cs, builder.claims_above[builder.claims_above_next].col - c);
  }

  TableCell cell;
  cell.content = std::move(content);
  cell.col_span = static_cast<std::uint32_t>(cs);
  cell.row_span = static_cast<std::uint32_t>(rs);
  row.push_back(std::move(cell));
  ++builder.tracked_col;

  if (cs > 1 || rs > 1) builder.claims_here.push_back(TableClaim{r, c, r + rs, c + cs});
  return {};
}

bool push_table_cell(TableBuilder& builder) {
  TableRow& row = current_row(builder);
  track(builder);
  const TableClaim* claim = claim_here(builder);
  ++builder.tracked_col;
  // Built in place: a sheet can push millions of these.
  TableCell& cell = row.emplace_back();
  cell.col_span = 0;
  cell.row_span = 0;
  if (!claim) return false;
  cell.covered = true;
  cell.origin_row = claim->row;
  cell.origin_col = claim->col;
  return true;
}

Table finish_table(TableBuilder&& builder) {
  // Claimed positions never taken, in row and column order; claims on rows
  // that never came are dropped.
  if (!builder.rows.empty()) {
    track(builder);
    leave_claims(builder, row_end_of_all);
  }
  std::vector<TableRow> rows = std::move(builder.rows);
  std::vector<TableClaimsLeft> left = std::move(builder.claims_left);
  std::sort(left.begin(), left.end(), [](const TableClaimsLeft& a, const TableClaimsLeft& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  for (const TableClaimsLeft& run : left) {
    if (run.row >= rows.size()) continue;  // only if a caller dropped rows
    TableRow& row = rows[run.row];
    if (row.size() < run.col) row.resize(static_cast<std::size_t>(run.col), filler_cell());
    row.resize(row.size() + static_cast<std::size_t>(run.col_end - run.col),
               TableCell::covered_slot(run.origin_row, run.origin_col));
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
