#include "formats/sheets/xlsx/worksheet.h"

#include <algorithm>
#include <optional>

#include "base/text/white_space.h"
#include "formats/sheets/cells/date_time.h"
#include "formats/sheets/cells/decimal_digits.h"
#include "formats/sheets/cells/render_number.h"
#include "formats/sheets/xlsx/cell_reference.h"
#include "formats/sheets/xlsx/workbook_parts.h"
#include "formats/sheets/xlsx/xml_names.h"
#include "formats/sheets/xlsx/xstring_escapes.h"
#include "model/inlines.h"

namespace converter {
namespace {

using xlsx::is_element;
using xlsx::main_child;
using xlsx::main_ns;
using xlsx::plain_attr;

constexpr std::uint32_t sheet_rows = 1048576;
constexpr std::uint32_t sheet_columns = 16384;

void read_hidden_columns(const XmlNode& cols, SheetCells& cells) {
  for (const XmlNode& col : cols.children) {
    if (!is_element(col, main_ns, "col") || !xlsx::attr_is_true(col, "hidden")) continue;
    const auto max_text = plain_attr(col, "max");
    const auto min_text = plain_attr(col, "min");
    const auto max = max_text ? read_u32_decimal(*max_text) : std::nullopt;
    const auto min = min_text ? read_u32_decimal(*min_text) : std::nullopt;
    if (!max || !min || *max < 1 || *min < 1 || *min > *max) continue;
    cells.hidden_columns.emplace_back(*min - 1, std::min<std::uint32_t>(*max - 1, sheet_columns - 1));
  }
}

void read_merges(const XmlNode& merges, SheetCells& cells) {
  for (const XmlNode& merge : merges.children) {
    if (!is_element(merge, main_ns, "mergeCell")) continue;
    const auto ref = plain_attr(merge, "ref");
    if (!ref) continue;
    const std::size_t colon = ref->find(':');
    const std::string_view left = ref->substr(0, colon);
    const std::string_view right = colon == std::string_view::npos ? *ref : ref->substr(colon + 1);
    const auto a = parse_cell_reference(trim_white_space(left));
    const auto b = parse_cell_reference(trim_white_space(right));
    if (!a || !b) continue;
    const MergedRange range{std::min(a->row, b->row), std::min(a->col, b->col), std::max(a->row, b->row),
                            std::max(a->col, b->col)};
    if (range.first_row == range.last_row && range.first_col == range.last_col) continue;
    cells.merged_ranges.push_back(range);
  }
}

// The text of the cell's first v element. A value is almost always one
// run of character data, read in place; anything else is gathered into
// `scratch`.
std::string_view first_v_text(const XmlNode& c, std::string& scratch) {
  const XmlNode* v = main_child(c, "v");
  if (!v || v->children.empty()) return {};
  if (v->children.size() == 1 && v->children.front().is_text()) return v->children.front().text();
  scratch = xml_text_content(v->children);
  return scratch;
}

// The text of a string through the cell's format, refused before it is
// built when it could not be stored.
Result<std::string> formatted_text(const XlsxCellContext& context, const NumberFormat* format,
                                   std::string_view text) {
  TRY(check_cell_text_room(numformat_text_size(format, text.size()), *context.cell_text_bytes));
  return numformat_text(format, text);
}

// A shared string that the cell's format leaves as it is: stored borrowed.
const std::string* unchanged_shared_string(const XlsxCellContext& context, std::string_view type, const XmlNode& c,
                                           const NumberFormat* format) {
  if (type != "s" || !numformat_text_is_unchanged(format)) return nullptr;
  std::string scratch;
  const auto index = read_u64_decimal(kolvex::trim_white_space(first_v_text(c, scratch)));
  if (!index || *index >= context.shared_strings->size()) return nullptr;
  return &(*context.shared_strings)[*index];
}

Result<std::optional<std::string>> cell_text(const XlsxCellContext& context, std::string_view type, const XmlNode& c,
                                             const NumberFormat* format) {
  using Text = std::optional<std::string>;
  if (type == "inlineStr") {
    const XmlNode* is = main_child(c, "is");
    const std::string raw = is ? clean_text(xlsx_rich_text(is->children)) : std::string();
    TRY_ASSIGN(auto text, formatted_text(context, format, raw));
    return Text(std::move(text));
  }
  std::string scratch;
  const std::string_view v = first_v_text(c, scratch);
  if (type == "str") {
    TRY_ASSIGN(auto text, formatted_text(context, format, clean_text(decode_xstring_escapes(std::string(v)))));
    return Text(std::move(text));
  }
  if (type == "d" || type == "e") return Text(clean_text(v));
  const std::string_view trimmed = trim_white_space(v);
  if (type == "b") {
    if (trimmed == "1" || trimmed == "true") return Text("TRUE");
    if (trimmed == "0" || trimmed == "false") return Text("FALSE");
    return Text();
  }
  if (type == "s") {
    const auto index = read_u64_decimal(trimmed);
    if (!index || *index >= context.shared_strings->size()) return Text();
    TRY_ASSIGN(auto text, formatted_text(context, format, (*context.shared_strings)[*index]));
    return Text(std::move(text));
  }
  if (trimmed.empty()) return Text();
  const auto number = read_decimal_number(trimmed);
  if (!number) return Text();
  return Text(numformat_value(format, *number, context.date1904));
}

// One row element of sheetData; next_row is the index a row without its
// own number takes.
Result<void> read_row(const XlsxCellContext& context, const XmlNode& row, std::uint32_t& next_row,
                      SheetCells& cells) {
  std::uint32_t row_index = next_row;
  if (const auto r = plain_attr(row, "r")) {
    if (const auto value = read_u32_decimal(*r); value && *value >= 1) row_index = *value - 1;
  }
  if (row_index >= sheet_rows) return {};
  if (xlsx::attr_is_true(row, "hidden")) cells.hidden_rows.insert(row_index);
  next_row = row_index + 1;
  std::uint32_t next_col = 0;

  for (const XmlNode& c : row.children) {
    if (!is_element(c, main_ns, "c")) continue;
    CellPos pos{row_index, next_col};
    if (const auto r = plain_attr(c, "r")) {
      const auto parsed = parse_cell_reference(*r);
      if (!parsed) continue;
      pos = *parsed;
    }
    next_col = pos.col + 1;  // a column is below 16384 here, or the cell is dropped next
    if (pos.row >= sheet_rows || pos.col >= sheet_columns) continue;
    const NumberFormat* format = nullptr;
    std::uint64_t style = 0;
    if (const auto s = plain_attr(c, "s")) style = read_u64_decimal(*s).value_or(0);
    if (style < context.xf_formats->size()) format = (*context.xf_formats)[style].get();
    const std::string_view type = plain_attr(c, "t").value_or("n");
    if (const std::string* shared = unchanged_shared_string(context, type, c, format)) {
      TRY(sheet_put_shared_cell(cells, pos.row, pos.col, *shared, *context.cell_text_bytes));
      continue;
    }
    TRY_ASSIGN(auto text, cell_text(context, type, c, format));
    if (text) TRY(sheet_put_cell(cells, pos.row, pos.col, std::move(*text), *context.cell_text_bytes));
  }
  return {};
}

// The columns, rows and merges of the worksheet element, rows after those
// already read as the part was parsed.
Result<void> read_worksheet(const XlsxCellContext& context, const XmlNode& worksheet, std::uint32_t& next_row,
                            SheetCells& cells) {
  for (const XmlNode& child : worksheet.children) {
    if (is_element(child, main_ns, "cols")) read_hidden_columns(child, cells);
  }
  for (const XmlNode& child : worksheet.children) {
    if (!is_element(child, main_ns, "sheetData")) continue;
    for (const XmlNode& row : child.children) {
      if (is_element(row, main_ns, "row")) TRY(read_row(context, row, next_row, cells));
    }
  }
  for (const XmlNode& child : worksheet.children) {
    if (is_element(child, main_ns, "mergeCells")) read_merges(child, cells);
  }
  return {};
}

// The rows of the first top-level worksheet, read while the part is parsed
// so that the part's tree never holds them all. Their texts are counted
// apart and a limit met is kept until the parse ends: a part that turns out
// malformed or over its node limit fails as it would have without the rows
// being read, and charges nothing.
struct StreamedRows {
  XlsxCellContext context;  // counts into text_bytes
  std::uint64_t text_bytes = 0;
  std::optional<std::size_t> top_index;  // the worksheet whose rows these are
  std::uint32_t next_row = 0;
  SheetCells cells;
  std::optional<ConvertError> error;

  explicit StreamedRows(const XlsxCellContext& workbook)
      : context(workbook), text_bytes(*workbook.cell_text_bytes) {
    context.cell_text_bytes = &text_bytes;
  }
  StreamedRows(const StreamedRows&) = delete;
  StreamedRows& operator=(const StreamedRows&) = delete;

  void restart(const XlsxCellContext& workbook) {
    text_bytes = *workbook.cell_text_bytes;
    next_row = 0;
    cells = SheetCells();
    error.reset();
  }

  bool take(const XmlStreamedElement& e) {
    if (e.ancestors.size() != 2 || !is_element(e.element, main_ns, "row") ||
        !is_element(*e.ancestors[1], main_ns, "sheetData") || !is_element(*e.ancestors[0], main_ns, "worksheet")) {
      return false;
    }
    if (!top_index) top_index = e.top_index;
    if (*top_index != e.top_index) return true;  // a later worksheet is never read
    if (!error) {
      if (auto read = read_row(context, e.element, next_row, cells); !read) error = std::move(read).error();
    }
    return true;
  }
};

}  // namespace

Result<std::optional<SheetCells>> xlsx_read_worksheet_part(const XlsxCellContext& context, Package& package,
                                                           std::string_view part) {
  using Cells = std::optional<SheetCells>;
  StreamedRows streamed(context);
  const XmlElementHook hook = [&](const XmlStreamedElement& e) { return streamed.take(e); };
  TRY_ASSIGN(auto root, read_xml_part_streamed(package, part, 3, hook));
  if (!root) return Cells();
  std::size_t index = 0;
  while (index < root->children.size() && !is_element(root->children[index], main_ns, "worksheet")) ++index;
  if (index == root->children.size()) return Cells();
  if (streamed.top_index && *streamed.top_index != index) {
    // The rows read belong to a later worksheet; the first one had none.
    streamed.restart(context);
  }
  *context.cell_text_bytes = streamed.text_bytes;
  if (streamed.error) return unexpected(std::move(*streamed.error));
  TRY(read_worksheet(context, root->children[index], streamed.next_row, streamed.cells));
  return Cells(std::move(streamed.cells));
}

}  // namespace converter
