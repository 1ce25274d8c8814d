// Crafted PDFs that once crashed or stalled the engine, each at its full
// size on the 512 KiB stack the tests use: a 60,000-level page tree, 100,000
// chained forms, a content stream inflating far past the decode cap, and
// 400,000 font operators the raw scan ignores.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "content/page_interpreter.h"
#include "conversion_limits.h"
#include "document/page_scan.h"
#include "document/raw_content_scan.h"
#include "reader/qpdf_document.h"
#include "support/content_pdf.h"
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

// Crafted pages through the page interpreter: each must stay near-linear.
void interpret_first_page(benchmark::State& state, const std::string& pdf, std::uint64_t page_cap) {
  on_small_stack(state, [&] {
    QpdfDocument doc = load(pdf);
    const morvath::DocumentDecoders decoders;
    morvath::FontProgramStyleCache styles;
    std::uint64_t bytes = 0;
    benchmark::DoNotOptimize(
        morvath::content::interpret_page_content(doc, 0, decoders, styles, false, page_cap, bytes));
  });
}

void page_over_operator_limit(benchmark::State& state) {
  interpret_first_page(state, morvath::testing::many_operators_pdf(1'000'001), cap);
}
BENCHMARK(page_over_operator_limit)->Unit(benchmark::kMillisecond)->Iterations(3);

void inline_images_without_end(benchmark::State& state) {
  interpret_first_page(state, morvath::testing::inline_images_without_end_pdf(100'000), cap);
}
BENCHMARK(inline_images_without_end)->Unit(benchmark::kMillisecond)->Iterations(3);

void nested_marked_content(benchmark::State& state) {
  interpret_first_page(state, morvath::testing::nested_marked_content_pdf(500'000), cap);
}
BENCHMARK(nested_marked_content)->Unit(benchmark::kMillisecond)->Iterations(3);

void long_font_name(benchmark::State& state) {
  interpret_first_page(state, morvath::testing::long_font_name_pdf(1 << 20, 499'000), cap);
}
BENCHMARK(long_font_name)->Unit(benchmark::kMillisecond)->Iterations(3);

void stream_listed_many_times(benchmark::State& state) {
  interpret_first_page(state, morvath::testing::repeated_stream_pdf(64 << 10, 100'000), cap);
}
BENCHMARK(stream_listed_many_times)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
