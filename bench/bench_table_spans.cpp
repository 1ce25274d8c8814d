// Tables under large and overlapping spans: the shared table builder, and a
// sheet under merges through the grid and the Markdown writer. Work should
// follow the cells, with small constant work per covered position.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builders/table_builder.h"
#include "formats/sheets/grid/sheet_to_table.h"
#include "model/document.h"
#include "render/markdown/render_markdown.h"

namespace {

using namespace converter;

std::vector<Block> text_cell(std::string text) {
  std::vector<Block> blocks;
  blocks.push_back(Paragraph{{Inline{Text{std::move(text)}}}});
  return blocks;
}

// One cell spanning 2,000 by 2,000 positions, the rest pushed as readers do.
void BM_BuilderOneLargeSpan(benchmark::State& state) {
  for (auto _ : state) {
    TableBuilder b;
    start_table_row(b);
    (void)place_table_cell(b, text_cell("x"), 2000, 2000);
    for (int c = 1; c < 2000; ++c) push_table_cell(b);
    for (int r = 1; r < 2000; ++r) {
      start_table_row(b);
      for (int c = 0; c < 2000; ++c) push_table_cell(b);
    }
    Table t = finish_table(std::move(b));
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_BuilderOneLargeSpan)->Unit(benchmark::kMillisecond);

// A 2 by 2 span asked for at every position of 1,000 by 1,000: each claims
// positions the next ones ask for again.
void BM_BuilderOverlappingSpans(benchmark::State& state) {
  for (auto _ : state) {
    TableBuilder b;
    for (int r = 0; r < 1000; ++r) {
      start_table_row(b);
      while (b.rows.back().size() < 1000) (void)place_table_cell(b, text_cell("x"), 2, 2);
    }
    Table t = finish_table(std::move(b));
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_BuilderOverlappingSpans)->Unit(benchmark::kMillisecond);

// A sheet merged over 1,999 by 2,000 positions with a number under the
// merge, so every row is written.
void BM_MergedSheetToMarkdown(benchmark::State& state) {
  for (auto _ : state) {
    SheetCells cells;
    std::uint64_t text_bytes = 0;
    (void)sheet_put_cell(cells, 0, 0, "top", text_bytes);
    (void)sheet_put_cell(cells, 1999, 0, "below", text_bytes);
    cells.merged_ranges.push_back(MergedRange{0, 0, 1998, 1999});
    std::uint64_t slots = 0;
    auto table = sheet_to_table(std::move(cells), slots);
    if (!table || !*table) {
      state.SkipWithError("no table");
      return;
    }
    Document doc;
    doc.blocks.push_back(std::move(**table));
    const std::string out = render_markdown(doc);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_MergedSheetToMarkdown)->Unit(benchmark::kMillisecond);

}  // namespace
