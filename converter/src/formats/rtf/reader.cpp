#include "formats/rtf/reader.h"

#include <cstring>

#include "formats/rtf/interpreter.h"

namespace converter {

Result<Document> read_rtf(ByteView bytes) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return read_rtf(bytes, budget);
}

Result<Document> read_rtf(ByteView bytes, OutputBudget& budget) {
  if (bytes.size() < 5 || std::memcmp(bytes.data(), "{\\rtf", 5) != 0)
    return unexpected(ConvertError::malformed(std::nullopt, "not an RTF file"));
  RtfTables tables;
  tables.default_encoding = rtf_default_encoding(bytes);
  tables.fonts = rtf_read_font_table(bytes, tables.default_encoding);
  tables.styles = rtf_resolve_styles(rtf_read_style_sheet(bytes, tables.default_encoding));
  tables.lists = rtf_read_list_tables(bytes, tables.default_encoding);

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
