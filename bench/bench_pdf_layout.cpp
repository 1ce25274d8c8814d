// The page layout over 500 pages of prose in two columns under a title.
#include <benchmark/benchmark.h>

#include "extract/layout/page_layout.h"
#include "support/layout_pages.h"

namespace {

void layout_prose_pages(benchmark::State& state) {
  const auto items = morvath::testing::prose_pages(500, 50);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::layout_text_lines(items, {}, {}, {}, {}, false));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
}
BENCHMARK(layout_prose_pages)->Unit(benchmark::kMillisecond);

}  // namespace
