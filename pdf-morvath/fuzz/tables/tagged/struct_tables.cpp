// Tagged tables on a page from items and structure tables decoded from the
// bytes; every result is well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tables/tagged/struct_table_detect.h"
#include "tables/shared/table_markdown.h"

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
  bool done() const { return pos >= size; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const std::size_t item_count = in.byte() % 64;
  std::vector<morvath::TextItem> items;
  for (std::size_t i = 0; i < item_count && !in.done(); ++i) {
    morvath::TextItem item;
    const std::uint8_t kind = in.byte();
    if (kind & 1) item.mcid = in.byte() % 32;
    item.page = 1 + (kind >> 7);
    item.x = static_cast<float>(in.byte()) * 4.0f;
    item.y = static_cast<float>(in.byte()) * 4.0f;
    if (kind & 2) item.x = -item.x;
    item.text = std::string(1 + in.byte() % 3, static_cast<char>('A' + in.byte() % 26));
    items.push_back(std::move(item));
  }
  std::vector<morvath::structure::StructTable> tables(1 + in.byte() % 3);
  for (auto& table : tables) {
    const std::size_t rows = in.byte() % 12;
    for (std::size_t r = 0; r < rows && !in.done(); ++r) {
      morvath::structure::StructRow row(in.byte() % 6);
      for (auto& cell : row) {
        const std::uint8_t cell_shape = in.byte();
        cell.is_header = cell_shape & 1;
        for (std::size_t k = 0; k < static_cast<std::size_t>(cell_shape >> 6); ++k)
          cell.refs.push_back({in.byte() % 32, 1u + (in.byte() & 1)});
      }
      table.rows.push_back(std::move(row));
    }
  }
  for (std::uint32_t page = 1; page <= 2; ++page)
    for (const morvath::DetectedTable& table : morvath::tables::detect_struct_tables(items, tables, page)) {
      if (table.cells.size() != table.row_positions.size()) std::abort();
      for (std::size_t i = 0; i < table.item_indices.size(); ++i) {
        if (table.item_indices[i] >= items.size()) std::abort();
        if (i > 0 && table.item_indices[i] <= table.item_indices[i - 1]) std::abort();
      }
      for (const auto& row : table.cells)
        if (row.size() != table.cells.front().size()) std::abort();
      (void)morvath::tables::format_table_markdown(table);
    }
  return 0;
}
