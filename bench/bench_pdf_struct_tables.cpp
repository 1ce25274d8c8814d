// A tagged table of 10,000 rows on one page through the structure-table
// detector and the table writer; the header search runs (one row short).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tables/tagged/struct_table_detect.h"
#include "tables/shared/table_markdown.h"

namespace {

constexpr int rows = 10000;
constexpr int columns = 4;

struct Input {
  std::vector<morvath::TextItem> items;
  std::vector<morvath::structure::StructTable> tables;
};

Input make_input() {
  Input input;
  morvath::structure::StructTable table;
  std::int64_t mcid = 0;
  for (int r = 0; r < rows; ++r) {
    morvath::structure::StructRow row;
    for (int c = 0; c < columns; ++c) {
      morvath::structure::StructCell cell;
      // One empty cell makes the detector look for titles above the table.
      if (!(r == 1 && c == 1)) {
        morvath::TextItem item;
        item.text = "cell " + std::to_string(r) + "/" + std::to_string(c);
        item.x = 72.0f + 120.0f * static_cast<float>(c);
        item.y = 100000.0f - 12.0f * static_cast<float>(r);
        item.width = 60;
        item.font_size = 10;
        item.page = 1;
        item.mcid = mcid;
        input.items.push_back(std::move(item));
        cell.refs.push_back({mcid++, 1});
      }
      row.push_back(std::move(cell));
    }
    table.rows.push_back(std::move(row));
  }
  input.tables.push_back(std::move(table));
  return input;
}

void struct_table_rows(benchmark::State& state) {
  const Input input = make_input();
  for (auto _ : state) {
    const auto found = morvath::tables::detect_struct_tables(input.items, input.tables, 1);
    for (const auto& table : found) benchmark::DoNotOptimize(morvath::tables::format_table_markdown(table));
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(struct_table_rows)->Unit(benchmark::kMillisecond);

}  // namespace
