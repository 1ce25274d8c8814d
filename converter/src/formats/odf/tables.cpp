#include "formats/odf/tables.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "base/numeric.h"
#include "conversion_limits.h"
#include "formats/odf/bodies.h"
#include "formats/odf/cell_values.h"
#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "builders/header_rows.h"
#include "model/inlines.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

using kolvex::saturating_add;
using kolvex::saturating_mul;

// Repeat and span attributes: bad values, and 0, read as 1.
std::uint64_t repeat_attr(const XmlNode& node, std::string_view name) {
  const auto text = odf_attr(node, odf_ns::table, name);
  if (!text) return 1;
  const auto v = odf_parse_unsigned(*text);
  return v && *v != 0 ? *v : 1;
}

std::uint32_t span_attr(const XmlNode& node, std::string_view name) {
  const std::uint64_t v = repeat_attr(node, name);
  return v > std::numeric_limits<std::uint32_t>::max() ? 1 : static_cast<std::uint32_t>(v);
}

// Room for n more rows at once (called only within the budget), keeping
// the geometric growth that one-row-at-a-time appends rely on.
void reserve_rows(TableBuilder& builder, std::uint64_t n) {
  const std::size_t needed = builder.rows.size() + static_cast<std::size_t>(n);
  if (needed > builder.rows.capacity()) builder.rows.reserve(std::max(needed, 2 * builder.rows.capacity()));
}

Result<void> add_repeat_cells(OdfTableState& state, std::uint64_t n) {
  state.repeat_cells = saturating_add(state.repeat_cells, n);
  if (state.repeat_cells > limits::max_expansion) {
    return unexpected(ConvertError::resource_limit(limits::name::max_expansion,
                                                   "table repeat expansion exceeds the content budget"));
  }
  return {};
}

struct CellEntry {
  bool covered = false;
  std::uint64_t repeat = 1;
  std::vector<Block> blocks;
  std::uint64_t text_bytes = 0;
  std::uint32_t col_span = 1;
  std::uint32_t row_span = 1;

  bool plain() const { return !covered && blocks.empty() && col_span == 1 && row_span == 1; }
};

bool row_is_empty(const XmlNode& row) {
  for (const XmlNode& child : row.children) {
    if (odf_is(child, odf_ns::table, "covered-table-cell")) return false;
    if (!odf_is(child, odf_ns::table, "table-cell")) continue;
    if (!child.children.empty()) return false;
    if (odf_attr(child, odf_ns::table, "number-columns-spanned") ||
        odf_attr(child, odf_ns::table, "number-rows-spanned") || odf_attr(child, odf_ns::office, "value-type")) {
      return false;
    }
  }
  return true;
}

bool cell_blank(const std::vector<Block>& blocks) {
  for (const Block& block : blocks) {
    const auto* para = std::get_if<Paragraph>(&block);
    if (!para || !inlines_blank(para->content)) return false;
  }
  return true;
}

// A cell's controls that the table declares as checkboxes. Many cells may
// show one control: each copy of its label is charged.
void add_controls(const XmlNode& cell, const OdfTableState& state, OutputBudget& budget,
                  std::vector<Block>& blocks) {
  if (state.checkboxes.empty()) return;
  for (const XmlNode& child : cell.children) {
    if (!odf_is(child, odf_ns::draw, "control")) continue;
    const auto id = odf_attr(child, odf_ns::draw, "control");
    if (!id) continue;
    const auto hit = state.checkboxes.find(std::string(*id));
    if (hit == state.checkboxes.end()) continue;
    std::uint64_t bytes = 0;
    for (const Inline& in : hit->second) bytes = saturating_add(bytes, inline_output_bytes(in));
    if (!budget.add(bytes, "form controls")) return;
    auto* last = blocks.empty() ? nullptr : std::get_if<Paragraph>(&blocks.back());
    if (last) {
      last->content.emplace_back(Text{" "});
      last->content.insert(last->content.end(), hit->second.begin(), hit->second.end());
    } else {
      blocks.emplace_back(Paragraph{hit->second});
    }
  }
}

[[gnu::noinline]] void start_cell(const XmlNode& cell, CellEntry& entry) {
  entry.repeat = repeat_attr(cell, "number-columns-repeated");
  entry.col_span = span_attr(cell, "number-columns-spanned");
  entry.row_span = span_attr(cell, "number-rows-spanned");
}

[[gnu::noinline]] void finish_cell(const XmlNode& cell, const OdfTableState& state, OutputBudget& budget,
                                   CellEntry& entry) {
  if (cell_blank(entry.blocks)) {
    entry.blocks.clear();
    if (auto value = odf_value_text(cell)) entry.blocks.emplace_back(Paragraph{{Text{std::move(*value)}}});
  }
  add_controls(cell, state, budget, entry.blocks);
  entry.text_bytes = blocks_text_bytes(entry.blocks);
}

[[gnu::noinline]] Result<void> read_cell(const XmlNode& cell, OdfContext& context, const OdfTableState& state,
                                         CellEntry& entry) {
  start_cell(cell, entry);
  Result<void> read = odf_text_blocks_into(cell, context, entry.blocks);
  if (!read) return read;
  finish_cell(cell, state, context.budget, entry);
  return context.budget.status();
}

[[gnu::noinline]] void add_covered(const XmlNode& cell, std::vector<CellEntry>& entries) {
  CellEntry& entry = entries.emplace_back();
  entry.covered = true;
  entry.repeat = repeat_attr(cell, "number-columns-repeated");
}

enum class CellKind : std::uint8_t { Cell, Covered, Other };

[[gnu::noinline]] CellKind cell_kind(const XmlNode& node) {
  if (odf_is(node, odf_ns::table, "table-cell")) return CellKind::Cell;
  if (odf_is(node, odf_ns::table, "covered-table-cell")) return CellKind::Covered;
  return CellKind::Other;
}

// Every cell element of the row, read once before anything is placed.
[[gnu::noinline]] Result<void> read_entries(const XmlNode& row, OdfContext& context, const OdfTableState& state,
                                            std::vector<CellEntry>& entries) {
  for (const XmlNode& child : row.children) {
    const CellKind kind = cell_kind(child);
    if (kind == CellKind::Covered) {
      add_covered(child, entries);
    } else if (kind == CellKind::Cell) {
      Result<void> read = read_cell(child, context, state, entries.emplace_back());
      if (!read) return read;
    }
  }
  return {};
}

Result<void> flush_empty_cells(OdfTableState& state, std::uint64_t& pending) {
  if (pending == 0) return {};
  TRY(add_repeat_cells(state, pending));
  for (std::uint64_t i = 0; i < pending; ++i) TRY(place_table_cell(state.builder, {}, 1, 1));
  pending = 0;
  return {};
}

Result<void> place_row(OdfTableState& state, std::vector<CellEntry>& entries, std::uint64_t positions,
                       bool last_copy) {
  start_table_row(state.builder);
  state.builder.rows.back().reserve(static_cast<std::size_t>(positions));
  state.row_count = saturating_add(state.row_count, std::uint64_t{1});
  std::uint64_t pending = 0;
  for (CellEntry& entry : entries) {
    if (entry.covered) {
      TRY(flush_empty_cells(state, pending));
      TRY(add_repeat_cells(state, entry.repeat));
      for (std::uint64_t i = 0; i < entry.repeat; ++i) push_table_cell(state.builder);
    } else if (entry.plain()) {
      pending = saturating_add(pending, entry.repeat);
    } else {
      TRY(flush_empty_cells(state, pending));
      TRY(add_repeat_cells(state, saturating_mul<std::uint64_t>(entry.repeat, entry.col_span)));
      for (std::uint64_t i = 0; i < entry.repeat; ++i) {
        // The last placement of the last row takes the blocks themselves.
        std::vector<Block> content = last_copy && i + 1 == entry.repeat ? std::move(entry.blocks) : entry.blocks;
        TRY(place_table_cell(state.builder, std::move(content), entry.col_span, entry.row_span));
      }
    }
  }
  // Trailing empty cells are never placed.
  return {};
}

}  // namespace

std::unordered_map<std::string, std::vector<Inline>> odf_table_checkboxes(const XmlNode& table) {
  std::unordered_map<std::string, std::vector<Inline>> boxes;
  for (const XmlNode& forms : table.children) {
    if (!odf_is(forms, odf_ns::office, "forms")) continue;
    for (const XmlNode& node : xml_descendants(forms.children)) {
      if (!odf_is(node, odf_ns::form, "checkbox")) continue;
      auto id = odf_attr(node, odf_ns::xml, "id");
      if (!id) id = odf_attr(node, odf_ns::form, "id");
      if (!id) continue;
      auto state = odf_attr(node, odf_ns::form, "current-state");
      if (!state) state = odf_attr(node, odf_ns::form, "state");
      bool checked = false;
      if (state) {
        if (*state == "checked") {
          checked = true;
        } else if (*state != "unchecked") {
          continue;
        }
      }
      std::vector<Inline> inlines{Checkbox{checked}};
      if (auto label = odf_attr(node, odf_ns::form, "label"); label && !label->empty()) {
        inlines.emplace_back(Text{" " + std::string(*label)});
      }
      boxes[std::string(*id)] = std::move(inlines);
    }
  }
  return boxes;
}

namespace {

[[gnu::noinline]] void finish_odf_table(OdfTableState& state, std::vector<Block>& out) {
  Table finished = finish_table(std::move(state.builder));
  if (finished.rows.empty()) return;
  finished.header_rows = infer_header_rows(finished.rows, static_cast<std::size_t>(state.header_rows));
  out.emplace_back(std::move(finished));
}

[[gnu::noinline]] std::unique_ptr<OdfTableState> start_odf_table(const XmlNode& table) {
  auto state = std::make_unique<OdfTableState>();
  state->checkboxes = odf_table_checkboxes(table);
  return state;
}

}  // namespace

namespace {

enum class RowKind : std::uint8_t { Row, Group, Header, Other };

[[gnu::noinline]] RowKind row_kind(const XmlNode& child) {
  if (!odf_in(child, odf_ns::table)) return RowKind::Other;
  if (child.name == "table-row") return RowKind::Row;
  if (child.name == "table-rows" || child.name == "table-row-group") return RowKind::Group;
  if (child.name == "table-header-rows") return RowKind::Header;
  return RowKind::Other;
}

[[gnu::noinline]] std::uint64_t row_repeat(const XmlNode& row) { return repeat_attr(row, "number-rows-repeated"); }

// A row of a sheet the reader owns is freed once its cells are read; a row
// of a borrowed tree stays as it is.
void release_row(const XmlNode&) {}
[[gnu::noinline]] void release_row(XmlNode& row) {
  std::vector<XmlNode>().swap(row.children);
  std::vector<XmlAttribute>().swap(row.attributes);
}

template <class Node>
Result<void> walk_rows(Node& node, OdfContext& context, OdfTableState& state, bool top);

template <class Node>
[[gnu::noinline]] Result<void> header_rows(Node& group, OdfContext& context, OdfTableState& state, bool top) {
  const std::uint64_t before = state.row_count;
  Result<void> read = walk_rows(group, context, state, false);
  if (!read) return read;
  if (top && state.header_rows == 0) state.header_rows = state.row_count - before;
  return {};
}

template <class Node>
[[gnu::noinline]] Result<void> table_child(Node& child, OdfContext& context, OdfTableState& state, bool top) {
  switch (row_kind(child)) {
    case RowKind::Row: {
      Result<void> read = odf_table_cells(child, context, state, row_repeat(child));
      release_row(child);
      return read;
    }
    case RowKind::Group: return walk_rows(child, context, state, false);
    case RowKind::Header: return header_rows(child, context, state, top);
    case RowKind::Other: break;
  }
  return {};
}

template <class Node>
Result<void> walk_rows(Node& node, OdfContext& context, OdfTableState& state, bool top) {
  for (Node& child : node.children) {
    Result<void> step = table_child(child, context, state, top);
    if (!step) return step;
  }
  return {};
}

template <class Node>
Result<void> table_into(Node& table, OdfContext& context, std::vector<Block>& out) {
  // On the heap: tables nest inside cells, and the walk must fit small stacks.
  const std::unique_ptr<OdfTableState> state = start_odf_table(table);
  Result<void> read = walk_rows(table, context, *state, true);
  if (!read) return read;
  finish_odf_table(*state, out);
  return {};
}

}  // namespace

Result<void> odf_table_rows(const XmlNode& node, OdfContext& context, OdfTableState& state, bool top) {
  return walk_rows(node, context, state, top);
}

Result<void> odf_table_into(const XmlNode& table, OdfContext& context, std::vector<Block>& out) {
  return table_into(table, context, out);
}

Result<void> odf_sheet_into(XmlNode& table, OdfContext& context, std::vector<Block>& out) {
  return table_into(table, context, out);
}

Result<std::vector<Block>> odf_table(const XmlNode& table, OdfContext& context) {
  std::vector<Block> blocks;
  TRY(odf_table_into(table, context, blocks));
  return blocks;
}

namespace {

[[gnu::noinline]] Result<void> place_pending_rows(OdfTableState& state) {
  if (state.pending_empty_rows == 0) return {};
  TRY(add_repeat_cells(state, state.pending_empty_rows));
  reserve_rows(state.builder, state.pending_empty_rows);
  for (std::uint64_t i = 0; i < state.pending_empty_rows; ++i) {
    start_table_row(state.builder);
    state.row_count = saturating_add(state.row_count, std::uint64_t{1});
  }
  state.pending_empty_rows = 0;
  return {};
}

[[gnu::noinline]] Result<void> place_entries(OdfTableState& state, OutputBudget& budget,
                                             std::vector<CellEntry>& entries, std::uint64_t row_repeat) {
  TRY(add_repeat_cells(state, row_repeat - 1));
  // The duplicated text is counted before a single copy is made.
  std::uint64_t copied_text = 0;
  for (const CellEntry& entry : entries) {
    if (entry.covered) continue;
    const std::uint64_t copies = saturating_mul(entry.repeat, row_repeat);
    copied_text = saturating_add(copied_text, saturating_mul(copies - 1, entry.text_bytes));
    state.repeat_text_bytes = saturating_add(state.repeat_text_bytes, saturating_mul(copies - 1, entry.text_bytes));
    if (state.repeat_text_bytes > limits::max_expansion_text_bytes) {
      return unexpected(ConvertError::resource_limit(limits::name::max_expansion_text_bytes,
                                                     "table repeat expansion duplicates more text than the budget"));
    }
  }
  // The positions the placement will add, counted before any is made: a
  // row repeated past the budget fails before it takes memory.
  std::uint64_t per_row = 0;
  std::uint64_t pending = 0;
  for (const CellEntry& entry : entries) {
    if (entry.plain()) {
      pending = saturating_add(pending, entry.repeat);
      continue;
    }
    const std::uint64_t cells =
        entry.covered ? entry.repeat : saturating_mul<std::uint64_t>(entry.repeat, entry.col_span);
    per_row = saturating_add(per_row, saturating_add(pending, cells));
    pending = 0;
  }
  if (saturating_add(state.repeat_cells, saturating_mul(per_row, row_repeat)) > limits::max_expansion) {
    return add_repeat_cells(state, saturating_mul(per_row, row_repeat));
  }
  // The budgets above are the table's; the conversion's output bounds the
  // copies of all its tables together.
  TRY(budget.charge(saturating_add(copied_text, saturating_mul(saturating_mul(per_row, row_repeat), output_item_bytes)),
                    "table cells"));
  reserve_rows(state.builder, row_repeat);
  for (std::uint64_t r = 0; r < row_repeat; ++r) TRY(place_row(state, entries, per_row, r + 1 == row_repeat));
  return {};
}

}  // namespace

Result<void> odf_table_cells(const XmlNode& row, OdfContext& context, OdfTableState& state,
                             std::uint64_t row_repeat) {
  if (row_is_empty(row)) {
    state.pending_empty_rows = saturating_add(state.pending_empty_rows, row_repeat);
    return {};
  }
  std::vector<CellEntry> entries;
  Result<void> step = place_pending_rows(state);
  if (step) step = read_entries(row, context, state, entries);
  if (step) step = place_entries(state, context.budget, entries, row_repeat);
  return step;
}

}  // namespace converter
