#include "formats/rtf/reader.h"

#include <array>
#include <cstring>
#include <string_view>

#include "formats/rtf/encodings.h"
#include "formats/rtf/interpreter.h"
#include "formats/rtf/lexer.h"

namespace converter {

Result<Document> read_rtf(ByteView bytes) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return read_rtf(bytes, budget);
}

Result<Document> read_rtf(ByteView bytes, OutputBudget& budget) {
  if (bytes.size() < 5 || std::memcmp(bytes.data(), "{\\rtf", 5) != 0)
    return unexpected(ConvertError::malformed(std::nullopt, "not an RTF file"));
  // The tables before the body, found in one pass.
  static constexpr std::array<std::string_view, 4> table_names = {"fonttbl", "stylesheet", "listtable",
                                                                  "listoverridetable"};
  const RtfDestinationScan scan = rtf_scan_destinations(bytes, table_names);
  RtfTables tables;
  tables.default_encoding = rtf_encoding_for_code_page(scan.ansicpg.value_or(0));
  tables.fonts = rtf_read_font_table(bytes, scan.ranges[0], tables.default_encoding);
  tables.styles = rtf_resolve_styles(rtf_read_style_sheet(bytes, scan.ranges[1], tables.default_encoding));
  tables.lists = rtf_read_list_tables(bytes, scan.ranges[2], scan.ranges[3], tables.default_encoding);

  RtfInterpreter st(bytes, tables, budget);
  TRY(rtf_interpret(st));
  TRY(rtf_finish_open_tables(st));
  flush_block_style(st.grouper, st.blocks);
  flush_list_items(st.blocks, st.list_items);
  // Content left out once the budget ran out must not pass for a result.
  TRY(budget.status());
  Document doc;
  doc.blocks = std::move(st.blocks);
  doc.footnotes = std::move(st.footnotes);
  doc.assets = std::move(st.assets.assets);
  return doc;
}

}  // namespace converter
