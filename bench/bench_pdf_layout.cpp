// The page layout over 500 pages of prose in two columns under a title, and
// over crafted pages: very many scattered items, as many picture boxes as
// items, and very many lines each on a baseline of its own.
#include <benchmark/benchmark.h>

#include "extract/layout/page_layout.h"
#include "extract/layout/running_items.h"
#include "support/layout_pages.h"

namespace {

void layout_prose_pages(benchmark::State& state) {
  const auto items = morvath::testing::prose_pages(500, 50);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::layout_text_lines(items, {}, {}, {}, {}, false));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
}
BENCHMARK(layout_prose_pages)->Unit(benchmark::kMillisecond);

// The items are copied outside the timing: the layout takes them over.
void layout_million_items(benchmark::State& state) {
  const auto items = morvath::testing::scattered_items(1000000);
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = items;
    state.ResumeTiming();
    benchmark::DoNotOptimize(morvath::layout_text_lines(std::move(copy), {}, {}, {}, {}, false));
  }
}
BENCHMARK(layout_million_items)->Unit(benchmark::kMillisecond);

void layout_items_and_picture_boxes(benchmark::State& state) {
  const auto items = morvath::testing::scattered_items(100000);
  const morvath::PageRegions boxes = {{1, morvath::testing::crafted_image_boxes(100000)}};
  for (auto _ : state) benchmark::DoNotOptimize(morvath::layout_text_lines(items, {}, {}, {}, boxes, false));
}
BENCHMARK(layout_items_and_picture_boxes)->Unit(benchmark::kMillisecond);

void layout_lines_of_own_baselines(benchmark::State& state) {
  const auto items = morvath::testing::stacked_lines(100000);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::layout_text_lines(items, {}, {}, {}, {}, false));
}
BENCHMARK(layout_lines_of_own_baselines)->Unit(benchmark::kMillisecond);

void layout_lines_on_one_baseline(benchmark::State& state) {
  const auto items = morvath::testing::one_baseline_lines(100000);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::layout_text_lines(items, {}, {}, {}, {}, false));
}
BENCHMARK(layout_lines_on_one_baseline)->Unit(benchmark::kMillisecond);

void running_items_on_one_baseline(benchmark::State& state) {
  const auto items = morvath::testing::one_baseline_lines(100000);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::mark_running_items(items, 100));
}
BENCHMARK(running_items_on_one_baseline)->Unit(benchmark::kMillisecond);

}  // namespace
