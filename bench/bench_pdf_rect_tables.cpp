// The box-table detector on crafted pages: one group of 3,998 boxes through
// the bar-chart test (bars of slightly different widths, each holding a
// word, so that every box is tried as the reference and fails late; and
// identical boxes), and a page of 50,000 rectangles (a field of touching
// cells with text, and scattered boxes of all sizes).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "extract/page_content.h"
#include "extract/text_item.h"
#include "tables/boxed/bar_chart.h"
#include "tables/boxed/rect_tables.h"

namespace {

morvath::TextItem text_at(std::string text, float x, float y) {
  morvath::TextItem item;
  item.page = 1;
  item.text = std::move(text);
  item.x = x;
  item.y = y;
  item.width = 12;
  item.height = 8;
  item.font_size = 8;
  return item;
}

void bar_chart_labelled_bars(benchmark::State& state) {
  std::vector<morvath::NormRect> boxes;
  std::vector<morvath::TextItem> items;
  for (std::size_t i = 0; i < 3998; ++i) {
    const float x = 40.0f * static_cast<float>(i);
    boxes.push_back({x, 100, 20.0f + 0.0013f * static_cast<float>(i % 1000), 50.0f + static_cast<float>((i * 37) % 200)});
    items.push_back(text_at("Label", x + 4, 110));
  }
  for (auto _ : state) benchmark::DoNotOptimize(morvath::tables::is_bar_chart(items, boxes, 1));
}
BENCHMARK(bar_chart_labelled_bars)->Unit(benchmark::kMillisecond);

void bar_chart_identical_boxes(benchmark::State& state) {
  const std::vector<morvath::NormRect> boxes(3998, morvath::NormRect{100, 100, 20, 50});
  for (auto _ : state) benchmark::DoNotOptimize(morvath::tables::is_bar_chart({}, boxes, 1));
}
BENCHMARK(bar_chart_identical_boxes)->Unit(benchmark::kMillisecond);

void rect_tables_cell_field(benchmark::State& state) {
  std::vector<morvath::PdfRect> rects;
  std::vector<morvath::TextItem> items;
  for (std::size_t i = 0; i < 50000; ++i) {
    const float x = 20.0f + 12.0f * static_cast<float>(i % 250);
    const float y = 20.0f + 8.0f * static_cast<float>(i / 250);
    rects.push_back({x, y, 12, 8, 1});
    if (i % 3 == 0) items.push_back(text_at(std::to_string(i % 97), x + 1, y + 1));
  }
  for (auto _ : state) benchmark::DoNotOptimize(morvath::tables::detect_rect_tables(items, rects, 1));
}
BENCHMARK(rect_tables_cell_field)->Unit(benchmark::kMillisecond);

void rect_tables_scattered(benchmark::State& state) {
  std::vector<morvath::PdfRect> rects;
  std::vector<morvath::TextItem> items;
  std::uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (std::size_t i = 0; i < 50000; ++i) {
    const float w = i % 50 == 0 ? 300 + 400 * next() : 5 + 60 * next();
    const float h = i % 70 == 0 ? 300 + 400 * next() : 5 + 30 * next();
    rects.push_back({600 * next(), 800 * next(), w, h, 1});
    if (i % 2 == 0) items.push_back(text_at("w" + std::to_string(i % 13), 600 * next(), 800 * next()));
  }
  for (auto _ : state) benchmark::DoNotOptimize(morvath::tables::detect_rect_tables(items, rects, 1));
}
BENCHMARK(rect_tables_scattered)->Unit(benchmark::kMillisecond);

}  // namespace
