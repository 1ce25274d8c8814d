// The PDF Markdown assembly on crafted documents: 100,000 items on one page
// (scattered, a few with NaN or infinite coordinates, plus a dense grid of
// boxes), and 10,000 pages of one line each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "markdown/assemble_markdown.h"
#include "support/layout_pages.h"

namespace {

void assemble(const std::vector<morvath::TextItem>& items, const std::vector<morvath::PdfRect>& rects,
              std::uint32_t pages, benchmark::State& state) {
  morvath::MarkdownContext context;
  context.page_count = pages;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<morvath::TextItem> copy = items;
    state.ResumeTiming();
    benchmark::DoNotOptimize(morvath::markdown::assemble_pdf_markdown(std::move(copy), {}, rects, {}, context));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
}

void assemble_one_crowded_page(benchmark::State& state) {
  const auto items = morvath::testing::scattered_items(100000);
  std::vector<morvath::PdfRect> rects;
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 100; ++c)
      rects.push_back({50.0f + 5.0f * static_cast<float>(c), 50.0f + 7.0f * static_cast<float>(r), 4, 6, 1});
  assemble(items, rects, 1, state);
}
BENCHMARK(assemble_one_crowded_page)->Unit(benchmark::kMillisecond);

void assemble_one_line_pages(benchmark::State& state) {
  std::vector<morvath::TextItem> items;
  for (std::uint32_t p = 1; p <= 10000; ++p) {
    morvath::TextItem item;
    item.text = "The one line of page " + std::to_string(p) + " says a few words.";
    item.font = "F1";
    item.x = 72;
    item.y = 700;
    item.width = 250;
    item.height = 11;
    item.font_size = 11;
    item.page = p;
    items.push_back(std::move(item));
  }
  assemble(items, {}, 10000, state);
}
BENCHMARK(assemble_one_line_pages)->Unit(benchmark::kMillisecond);

}  // namespace
