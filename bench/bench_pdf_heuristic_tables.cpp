// The alignment-only table detector over one page of 100,000 items: a large
// grid of figures, scattered items with a few NaN or infinite coordinates,
// and one long baseline of words.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/layout_pages.h"
#include "tables/text_aligned/detect_heuristic.h"

namespace {

std::vector<morvath::TextItem> figure_grid(std::size_t count) {
  std::vector<morvath::TextItem> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    morvath::TextItem item;
    item.page = 1;
    item.text = std::to_string(i % 997) + "." + std::to_string(i % 10);
    item.x = 40.0f + 60.0f * static_cast<float>(i % 8);
    item.y = 800.0f - 12.0f * static_cast<float>(i / 8);
    item.width = 25;
    item.font_size = i % 3 == 0 ? 7.0f : 10.0f;
    item.height = item.font_size;
    items.push_back(item);
  }
  return items;
}

void heuristic_figure_grid(benchmark::State& state) {
  const auto items = figure_grid(100000);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::detect_heuristic_tables(items, 10.0f, false, 500.0f));
}
BENCHMARK(heuristic_figure_grid)->Unit(benchmark::kMillisecond);

void heuristic_scattered(benchmark::State& state) {
  const auto items = morvath::testing::scattered_items(100000);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::detect_heuristic_tables(items, 10.0f, false, 500.0f));
}
BENCHMARK(heuristic_scattered)->Unit(benchmark::kMillisecond);

void heuristic_one_baseline(benchmark::State& state) {
  const auto items = morvath::testing::one_baseline_lines(100000);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::detect_heuristic_tables(items, 10.0f, false, 500.0f));
}
BENCHMARK(heuristic_one_baseline)->Unit(benchmark::kMillisecond);

void heuristic_stacked_lines(benchmark::State& state) {
  const auto items = morvath::testing::stacked_lines(100000);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::detect_heuristic_tables(items, 10.0f, false, 500.0f));
}
BENCHMARK(heuristic_stacked_lines)->Unit(benchmark::kMillisecond);

}  // namespace
