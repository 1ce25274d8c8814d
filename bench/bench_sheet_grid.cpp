// A worksheet's cells to a table: dense sheets stored in order and out of
// order, and a sparse sheet whose extent covers the whole grid budget.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "formats/sheets/grid/sheet_to_table.h"

namespace {

converter::SheetCells dense_cells(std::uint32_t rows, bool backwards) {
  converter::SheetCells cells;
  std::uint64_t text_bytes = 0;
  for (std::uint32_t i = 0; i < rows; ++i) {
    const std::uint32_t r = backwards ? rows - 1 - i : i;
    for (std::uint32_t c = 0; c < 10; ++c) {
      (void)converter::sheet_put_cell(cells, r, c, std::to_string(r * 10 + c), text_bytes);
    }
  }
  return cells;
}

void BM_DenseSheetToTable(benchmark::State& state) {
  const auto rows = static_cast<std::uint32_t>(state.range(0));
  const bool backwards = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    converter::SheetCells cells = dense_cells(rows, backwards);
    state.ResumeTiming();
    std::uint64_t slots = 0;
    auto table = converter::sheet_to_table(std::move(cells), slots);
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * rows * 10);
}
BENCHMARK(BM_DenseSheetToTable)->Args({50000, 0})->Args({50000, 1})->Unit(benchmark::kMillisecond);

// Four cells at the corners of 2,000 by 2,000 positions.
void BM_SparseSheetToTable(benchmark::State& state) {
  for (auto _ : state) {
    converter::SheetCells cells;
    std::uint64_t text_bytes = 0;
    for (std::uint32_t r : {0u, 1999u}) {
      for (std::uint32_t c : {0u, 1999u}) (void)converter::sheet_put_cell(cells, r, c, "x", text_bytes);
    }
    std::uint64_t slots = 0;
    auto table = converter::sheet_to_table(std::move(cells), slots);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_SparseSheetToTable)->Unit(benchmark::kMillisecond);

}  // namespace
