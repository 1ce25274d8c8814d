// Crafted PDFs that once crashed or stalled the engine, each at its full
// size on the 512 KiB stack the tests use: a 60,000-level page tree, 100,000
// chained forms, a content stream inflating far past the decode cap, and
// 400,000 font operators the raw scan ignores. Page-number marks over
// 100,000 numbers on one baseline and over 100,000 pages of one footer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "conversion_limits.h"
#include "document/page_scan.h"
#include "document/raw_content_scan.h"
#include "extract/layout/running_items.h"
#include "reader/qpdf_document.h"
#include "support/pdf_writer.h"
#include "support/running_items_input.h"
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

void crowded_page_number_baseline(benchmark::State& state) {
  const auto items = morvath::testing::crowded_baseline_items(50000, state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::mark_running_items(items, 3));
}
BENCHMARK(crowded_page_number_baseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void running_footer_pages(benchmark::State& state) {
  const auto items = morvath::testing::running_footer_pages(100000);
  for (auto _ : state) benchmark::DoNotOptimize(morvath::mark_running_items(items, 100000));
}
BENCHMARK(running_footer_pages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
