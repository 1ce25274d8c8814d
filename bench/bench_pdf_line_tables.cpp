// The ruling-line table detector and the chart-region finder over one page
// of 50,000 segments: a grid of boxed cells drawn piece by piece with a word
// in every cell, scattered segments with a few NaN or infinite ends, and
// the dense rulings of chart grids.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "markdown/chart_regions.h"
#include "tables/charts/chart_region_finder.h"
#include "tables/ruled/line_tables.h"

namespace {

using morvath::LineSegment;
using morvath::TextItem;

constexpr std::size_t kSegments = 50000;

TextItem word(std::string text, float x, float y) {
  TextItem item;
  item.text = std::move(text);
  item.x = x;
  item.y = y;
  item.width = 5.5f * static_cast<float>(item.text.size());
  item.height = item.font_size = 10;
  item.page = 1;
  return item;
}

struct Page {
  std::vector<TextItem> items;
  std::vector<LineSegment> segments;
};

// Cells 40 wide and 14 high, each edge its own segment.
Page boxed_grid() {
  Page p;
  const std::size_t cols = 158;
  const std::size_t rows = 158;
  for (std::size_t r = 0; r <= rows; ++r) {
    const float y = 5000 - 14.0f * static_cast<float>(r);
    for (std::size_t c = 0; c < cols; ++c) {
      const float x = 20 + 40.0f * static_cast<float>(c);
      p.segments.push_back({x, y, x + 40, y, 1});
      if (r < rows) {
        p.segments.push_back({x, y, x, y - 14, 1});
        p.items.push_back(word(std::to_string(r * cols + c), x + 3, y - 11));
      }
    }
    if (r < rows) p.segments.push_back({20 + 40.0f * cols, y, 20 + 40.0f * cols, y - 14, 1});
  }
  p.segments.resize(kSegments);
  return p;
}

Page scattered() {
  Page p;
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (std::size_t i = 0; i < kSegments; ++i) {
    const float x = 600 * next();
    const float y = 800 * next();
    const float len = 20 + 200 * next();
    switch (i % 4) {
      case 0: p.segments.push_back({x, y, x + len, y, 1}); break;
      case 1: p.segments.push_back({x, y, x, y + len, 1}); break;
      case 2: p.segments.push_back({x, y, x + len, y + len * next(), 1}); break;
      default: p.segments.push_back({x, y, x + 0.5f, y + len, 1}); break;
    }
    if (i % 997 == 0) p.segments.back().x2 = std::numeric_limits<float>::quiet_NaN();
    if (i % 991 == 0) p.segments.back().y1 = std::numeric_limits<float>::infinity();
    if (i % 10 == 0) p.items.push_back(word("w" + std::to_string(i), x, y));
  }
  return p;
}

// Bands of 250 vertical rules 4 apart crossed by rules every 10 points.
Page chart_grids() {
  Page p;
  for (std::size_t band = 0; p.segments.size() < kSegments; ++band) {
    const float bottom = 100 + 130.0f * static_cast<float>(band % 50);
    const float left = 1100.0f * static_cast<float>(band / 50);
    for (int i = 0; i < 250; ++i) {
      const float x = left + 4.0f * static_cast<float>(i);
      p.segments.push_back({x, bottom, x, bottom + 100, 1});
    }
    for (int k = 0; k <= 10; ++k) {
      const float y = bottom + 10.0f * static_cast<float>(k);
      p.segments.push_back({left, y, left + 996, y, 1});
    }
    p.items.push_back(word(std::to_string(band), left, bottom - 10));
  }
  p.segments.resize(kSegments);
  return p;
}

// Many small three-rule tables of distinct widths, one under another, each
// with a header and a row of words: every rule group is a region of its own.
Page many_small_tables() {
  Page p;
  for (std::size_t t = 0; p.segments.size() < kSegments; ++t) {
    const float top = 40000 - 40.0f * static_cast<float>(t);
    const float right = 300 + 10.0f * static_cast<float>(t % 1000);
    for (const float y : {top, top - 14, top - 30}) p.segments.push_back({50, y, right, y, 1});
    p.items.push_back(word("Name", 55, top - 11));
    p.items.push_back(word("Value", 200, top - 11));
    p.items.push_back(word("alpha", 55, top - 26));
    p.items.push_back(word("12", 200, top - 26));
  }
  p.segments.resize(kSegments);
  return p;
}

// The small tables again, half the segments being short vertical ticks
// beside them: every region weighs the page's vertical rules.
Page small_tables_and_ticks() {
  Page p = many_small_tables();
  p.segments.resize(kSegments / 2);
  for (std::size_t i = 0; p.segments.size() < kSegments; ++i) {
    const float x = 60 + static_cast<float>(i % 200);
    const float y = 40000 - 3.0f * static_cast<float>(i / 200);
    p.segments.push_back({x, y, x, y + 20, 1});
  }
  return p;
}

void run_lines(benchmark::State& state, const Page& page) {
  for (auto _ : state) benchmark::DoNotOptimize(morvath::tables::detect_line_tables(page.items, page.segments, 1, true, true));
}

void run_charts(benchmark::State& state, const Page& page) {
  for (auto _ : state)
    benchmark::DoNotOptimize(
        morvath::tables::find_chart_regions(1, page.items, {}, page.segments, morvath::markdown::items_outside_chart_regions));
}

void lines_boxed_grid(benchmark::State& state) { run_lines(state, boxed_grid()); }
void lines_scattered(benchmark::State& state) { run_lines(state, scattered()); }
void lines_chart_grids(benchmark::State& state) { run_lines(state, chart_grids()); }
void lines_many_small_tables(benchmark::State& state) { run_lines(state, many_small_tables()); }
void lines_small_tables_and_ticks(benchmark::State& state) { run_lines(state, small_tables_and_ticks()); }
void charts_boxed_grid(benchmark::State& state) { run_charts(state, boxed_grid()); }
void charts_scattered(benchmark::State& state) { run_charts(state, scattered()); }
void charts_chart_grids(benchmark::State& state) { run_charts(state, chart_grids()); }

BENCHMARK(lines_boxed_grid)->Unit(benchmark::kMillisecond);
BENCHMARK(lines_scattered)->Unit(benchmark::kMillisecond);
BENCHMARK(lines_chart_grids)->Unit(benchmark::kMillisecond);
BENCHMARK(lines_many_small_tables)->Unit(benchmark::kMillisecond);
BENCHMARK(lines_small_tables_and_ticks)->Unit(benchmark::kMillisecond);
BENCHMARK(charts_boxed_grid)->Unit(benchmark::kMillisecond);
BENCHMARK(charts_scattered)->Unit(benchmark::kMillisecond);
BENCHMARK(charts_chart_grids)->Unit(benchmark::kMillisecond);

}  // namespace
