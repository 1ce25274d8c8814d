// Crafted PDFs that once crashed or stalled the engine, each at its full
// size on the 512 KiB stack the tests use: a 60,000-level page tree, 100,000
// chained forms, a content stream inflating far past the decode cap, and
// 400,000 font operators the raw scan ignores; and for the layout, a page of
// 1,000,000 items and one of 100,000 items beside 100,000 picture boxes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "conversion_limits.h"
#include "document/page_scan.h"
#include "document/raw_content_scan.h"
#include "extract/layout/page_layout.h"
#include "reader/qpdf_document.h"
#include "support/layout_pages.h"
#include "support/pdf_writer.h"
#include "support/stack_runner.h"

namespace {

using morvath::reader::QpdfDocument;
using morvath::reader::Source;

constexpr std::uint64_t cap = converter::limits::max_entry_bytes;

QpdfDocument load(const std::string& pdf) {
  return std::move(QpdfDocument::load(Source::borrowed(kolvex::as_bytes(pdf)), std::nullopt)).value();
}

template <typename Work>
void on_small_stack(benchmark::State& state, Work work) {
  for (auto _ : state)
    if (!morvath::testing::run_with_stack(morvath::testing::small_stack, work)) state.SkipWithError("no thread");
}

void deep_page_tree(benchmark::State& state) {
  const std::string pdf = morvath::testing::deep_page_tree_pdf(60000);
  on_small_stack(state, [&] {
    QpdfDocument doc = load(pdf);
    benchmark::DoNotOptimize(doc.page_font_names(0));
  });
}
BENCHMARK(deep_page_tree)->Unit(benchmark::kMillisecond)->Iterations(3);

void chained_forms(benchmark::State& state) {
  const std::string pdf = morvath::testing::chained_forms_pdf(100000);
  on_small_stack(state, [&] {
    QpdfDocument doc = load(pdf);
    benchmark::DoNotOptimize(morvath::scan_page_content(doc, 0, cap));
  });
}
BENCHMARK(chained_forms)->Unit(benchmark::kMillisecond)->Iterations(3);

void inflating_content(benchmark::State& state) {
  const std::string pdf = morvath::testing::inflating_pdf(4 * cap);
  on_small_stack(state, [&] {
    QpdfDocument doc = load(pdf);
    benchmark::DoNotOptimize(morvath::scan_page_content(doc, 0, cap));
  });
}
BENCHMARK(inflating_content)->Unit(benchmark::kMillisecond)->Iterations(3);

void ignored_font_operators(benchmark::State& state) {
  std::string content = "(";
  for (int i = 0; i < 400000; ++i) content += "aTf[";
  content += "(A) Tj /F1 12 Tf";
  on_small_stack(state, [&] {
    morvath::ShownCodes codes;
    morvath::FontNames names;
    benchmark::DoNotOptimize(morvath::count_content_operators(kolvex::as_bytes(content), codes, names));
  });
}
BENCHMARK(ignored_font_operators)->Unit(benchmark::kMillisecond)->Iterations(3);

void layout_million_items(benchmark::State& state) {
  const auto items = morvath::testing::scattered_items(1000000);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::layout_text_lines(items, {}, {}, {}, {}, false));
}
BENCHMARK(layout_million_items)->Unit(benchmark::kMillisecond)->Iterations(3);

void layout_items_beside_picture_boxes(benchmark::State& state) {
  const auto items = morvath::testing::scattered_items(100000);
  const morvath::PageRegions boxes = {{1, morvath::testing::crafted_image_boxes(100000)}};
  for (auto _ : state) benchmark::DoNotOptimize(morvath::layout_text_lines(items, {}, {}, {}, boxes, false));
}
BENCHMARK(layout_items_beside_picture_boxes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
