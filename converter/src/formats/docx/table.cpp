#include "formats/docx/table.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

#include "conversion_limits.h"
#include "formats/docx/body.h"
#include "formats/docx/child_walk.h"
#include "formats/docx/names.h"
#include "formats/docx/on_off.h"
#include "builders/header_rows.h"
#include "builders/table_builder.h"
#include "model/output_budget.h"

namespace converter {
namespace {

constexpr std::uint32_t max_grid_count = 1000;

std::uint32_t span_value(const XmlNode* tc_pr) {
  const auto raw = w_child_val(tc_pr, "gridSpan");
  if (!raw) return 1;
  const auto v = parse_decimal_u64(*raw);
  if (!v || *v == 0) return 1;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(*v, max_grid_count));
}

void collect_cell(const XmlNode& tc, std::vector<DocxGridCell>& row) {
  const XmlNode* tc_pr = w_child(tc, "tcPr");
  DocxGridCell cell;
  cell.cell = &tc;
  if (tc_pr && !tc_pr->children.empty()) {
    if (const XmlNode* v_merge = w_child(*tc_pr, "vMerge")) {
      const auto val = w_attr(*v_merge, "val");
      cell.continues_merge = !val || *val != "restart";
    }
    cell.grid_span = span_value(tc_pr);
    if (const XmlNode* h_merge = w_child(*tc_pr, "hMerge")) {
      const auto val = w_attr(*h_merge, "val");
      if ((!val || *val != "restart") && !row.empty() && !row.back().continues_merge) {
        DocxGridCell& last = row.back();
        const std::uint64_t joined = std::uint64_t{last.grid_span} + cell.grid_span;
        last.grid_span = static_cast<std::uint32_t>(std::min<std::uint64_t>(joined, UINT32_MAX));
        last.merged_cells.push_back(&tc);
        return;
      }
    }
  }
  row.push_back(std::move(cell));
}

// Grid positions of a row that do not start a cell of its own: vertical-
// merge continuations and span extensions. A filler is a 1x1 cell of its
// own; a cell joined to it by a horizontal merge extends its span.
std::uint64_t extra_positions(const std::vector<DocxGridCell>& row) {
  std::uint64_t n = 0;
  for (const DocxGridCell& c : row) {
    n += c.continues_merge ? c.grid_span : c.grid_span - 1;
  }
  return n;
}

// Extra positions the cells of a row ask for by their spans, found
// without collecting them.
std::uint64_t span_extras(const XmlNode& element) {
  std::uint64_t n = 0;
  for (const XmlNode& c : element.children) {
    if (!c.is_element() || !c.ns || *c.ns != docx_ns::w) continue;
    if (c.name == "tc") {
      n += span_value(w_child(c, "tcPr")) - 1;
    } else if (c.name == "sdt") {
      if (const XmlNode* content = w_child(c, "sdtContent")) n += span_extras(*content);
    } else if (c.name == "customXml") {
      n += span_extras(c);
    }
  }
  return n;
}

ConvertError expansion_error() {
  return ConvertError::resource_limit(limits::name::max_expansion, "table span expansion exceeds the content budget");
}

struct Owner {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::size_t row = 0;
  std::size_t cell = 0;
};

const Owner* owner_at(const std::vector<Owner>& owners, std::uint64_t col) {
  auto it = std::upper_bound(owners.begin(), owners.end(), col,
                             [](std::uint64_t c, const Owner& o) { return c < o.start; });
  if (it == owners.begin()) return nullptr;
  --it;
  return col < it->end ? &*it : nullptr;
}

void resolve_vertical_merges(std::vector<std::vector<DocxGridCell>>& rows) {
  std::vector<Owner> previous;
  std::vector<Owner> current;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    current.clear();
    std::uint64_t col = 0;
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      DocxGridCell& cell = rows[r][i];
      const std::uint64_t start = col;
      col += cell.grid_span;
      if (cell.continues_merge) {
        if (const Owner* owner = owner_at(previous, start)) {
          DocxGridCell& top = rows[owner->row][owner->cell];
          if (top.row_span < UINT32_MAX) ++top.row_span;
          current.push_back({start, col, owner->row, owner->cell});
        } else {
          cell.continues_merge = false;
        }
        continue;
      }
      current.push_back({start, col, r, i});
    }
    std::swap(previous, current);
  }
}

std::size_t declared_header_rows(const std::vector<const XmlNode*>& rows) {
  std::size_t count = 0;
  for (const XmlNode* tr : rows) {
    const XmlNode* tr_pr = w_child(*tr, "trPr");
    if (!tr_pr || docx_on_off(tr_pr->children, "tblHeader") != on_off_on) break;
    ++count;
  }
  return count;
}

}  // namespace

std::uint32_t docx_child_count(const XmlNode* element, std::string_view name) {
  const auto raw = w_child_val(element, name);
  if (!raw) return 0;
  const auto v = parse_decimal_u64(*raw);
  if (!v) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(*v, max_grid_count));
}

void docx_collect_cells(const XmlNode& element, std::vector<DocxGridCell>& row) {
  for (const XmlNode& c : element.children) {
    if (!c.is_element() || !c.ns || *c.ns != docx_ns::w) continue;
    if (c.name == "tc") {
      collect_cell(c, row);
    } else if (c.name == "sdt") {
      if (const XmlNode* content = w_child(c, "sdtContent")) docx_collect_cells(*content, row);
    } else if (c.name == "customXml") {
      docx_collect_cells(c, row);
    }
  }
}

std::vector<const XmlNode*> docx_table_rows(const XmlNode& tbl) {
  std::vector<const XmlNode*> rows;
  DocxChildWalk walk(tbl.children);
  while (const XmlNode* node = walk.next()) {
    const XmlNode& c = *node;
    if (!c.is_element() || !c.ns || *c.ns != docx_ns::w) continue;
    if (c.name == "tr") {
      rows.push_back(&c);
    } else if (c.name == "sdt") {
      if (const XmlNode* content = w_child(c, "sdtContent")) walk.enter(content->children);
    } else if (c.name == "customXml") {
      walk.enter(c.children);
    }
  }
  return rows;
}

namespace {

using GridRows = std::vector<std::vector<DocxGridCell>>;

// What an empty grid position costs: its cell in the document, charged as
// every item is, and the Markdown it writes at the least ("  |"). A few
// bytes of input ask for a thousand of them.
constexpr std::uint64_t filler_output_bytes = output_item_bytes + 3;

// The rows with their cells, merges resolved; fails when the grid would
// grow past the expansion budget, or its fillers past the output budget.
[[gnu::noinline]] Result<GridRows> collect_rows(const std::vector<const XmlNode*>& row_elements,
                                                OutputBudget& budget) {
  // A first pass: spans that the expansion budget cannot hold, and fillers
  // that the output budget cannot, end the table before any of them is
  // materialised.
  std::uint64_t extra = 0;
  std::uint64_t fillers = 0;
  for (const XmlNode* tr : row_elements) {
    const XmlNode* tr_pr = w_child(*tr, "trPr");
    fillers += docx_child_count(tr_pr, "gridBefore") + docx_child_count(tr_pr, "gridAfter");
    extra += span_extras(*tr);
    if (extra > limits::max_expansion) return unexpected(expansion_error());
  }
  TRY(budget.charge(fillers * filler_output_bytes, "table grid fillers"));

  GridRows rows;
  extra = 0;
  for (const XmlNode* tr : row_elements) {
    const XmlNode* tr_pr = w_child(*tr, "trPr");
    std::vector<DocxGridCell> row(docx_child_count(tr_pr, "gridBefore"));
    docx_collect_cells(*tr, row);
    row.resize(row.size() + docx_child_count(tr_pr, "gridAfter"));
    extra += extra_positions(row);
    if (extra > limits::max_expansion) return unexpected(expansion_error());
    rows.push_back(std::move(row));
  }
  resolve_vertical_merges(rows);
  return rows;
}

struct TableWork {
  std::vector<const XmlNode*> row_elements;
  GridRows rows;
  TableBuilder builder;
  std::optional<ConvertError> error;
};

[[gnu::noinline]] void keep_error(TableWork& work, ConvertError error) { work.error = std::move(error); }

// The rows of the table, collected into `work`; false with the error kept.
[[gnu::noinline]] bool prepare_rows(TableWork& work, const XmlNode& tbl, OutputBudget& budget) {
  work.row_elements = docx_table_rows(tbl);
  auto rows = collect_rows(work.row_elements, budget);
  if (!rows) {
    keep_error(work, std::move(rows).error());
    return false;
  }
  work.rows = std::move(*rows);
  return true;
}

// Appends the blocks of one cell element. This frame stays on the stack
// while nested tables inside the cell are read, so it holds little.
[[gnu::noinline]] bool append_cell_blocks(TableWork& work, const XmlNode& source, DocxContext& ctx,
                                          std::vector<Block>& content) {
  auto blocks = docx_body_to_blocks(source, ctx);
  if (!blocks) {
    keep_error(work, std::move(blocks).error());
    return false;
  }
  std::move(blocks->begin(), blocks->end(), std::back_inserter(content));
  return true;
}

[[gnu::noinline]] bool place_cell(TableWork& work, const DocxGridCell& cell, std::vector<Block>& content) {
  auto placed = place_table_cell(work.builder, std::move(content), std::max<std::uint32_t>(cell.grid_span, 1),
                                 std::max<std::uint32_t>(cell.row_span, 1));
  if (!placed) {
    keep_error(work, std::move(placed).error());
    return false;
  }
  return true;
}

// Places one cell with its blocks: its own, then those of the cells merged
// into it. False with the error kept in `work` on failure.
[[gnu::noinline]] bool add_cell(TableWork& work, const DocxGridCell& cell, DocxContext& ctx) {
  std::vector<Block> content;
  for (std::size_t i = 0; i <= cell.merged_cells.size(); ++i) {
    const XmlNode* source = i == 0 ? cell.cell : cell.merged_cells[i - 1];
    if (source && !append_cell_blocks(work, *source, ctx, content)) return false;
  }
  return place_cell(work, cell, content);
}

[[gnu::noinline]] std::vector<Block> finish(TableWork& work) {
  Table table = finish_table(std::move(work.builder));
  std::vector<Block> out;
  if (table.rows.empty()) return out;
  table.header_rows = infer_header_rows(table.rows, declared_header_rows(work.row_elements));
  out.emplace_back(std::in_place_type<Table>, std::move(table));
  return out;
}

}  // namespace

Result<std::vector<Block>> docx_table(const XmlNode& tbl, DocxContext& ctx) {
  // The rows and the builder live on the heap: cells hold nested tables, and
  // every level of nesting keeps this frame on the stack.
  auto work = std::make_unique<TableWork>();
  if (!prepare_rows(*work, tbl, ctx.budget)) return unexpected(std::move(*work->error));
  for (const auto& row : work->rows) {
    start_table_row(work->builder);
    for (const DocxGridCell& cell : row) {
      if (cell.continues_merge) {
        for (std::uint32_t k = 0; k < cell.grid_span; ++k) push_table_cell(work->builder);
      } else if (!add_cell(*work, cell, ctx)) {
        return unexpected(std::move(*work->error));
      }
    }
  }
  return finish(*work);
}

}  // namespace converter
