// The table writer over random cells: output is empty or ends a line, and
// every table line is one row of a pipe table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tables/shared/key_value_list.h"
#include "tables/shared/table_markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // First byte: the column count; then cells separated by 0x1F, rows by 0x1E.
  const std::size_t width = 1 + data[0] % 6;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  morvath::tables::CellRows cells(1);
  std::string cell;
  for (const char ch : text) {
    if (ch == '\x1e' || ch == '\x1f') {
      cells.back().push_back(cell);
      cell.clear();
      if (ch == '\x1e' || cells.back().size() >= width) cells.emplace_back();
    } else {
      cell += ch;
    }
  }
  cells.back().push_back(cell);
  const morvath::DetectedTable table = morvath::tables::detected_table_new({}, {}, cells, {});
  const std::string out = morvath::tables::format_table_markdown(table);
  if (!out.empty() && out.back() != '\n') std::abort();
  if (!table.is_key_value_list) {
    // Lines before the first blank one are table rows.
    std::size_t start = 0;
    while (start < out.size()) {
      const std::size_t end = out.find('\n', start);
      const std::string_view line(out.data() + start, end - start);
      if (line.empty()) break;
      if (line.front() != '|' || line.back() != '|') {
        // Only notes without a table stand alone.
        if (start != 0) std::abort();
        break;
      }
      start = end + 1;
    }
  }
  return 0;
}
