// Crafted PDFs and pages that once crashed or stalled the engine, each at
// its full size on the 512 KiB stack the tests use: loading and scanning
// (a deep page tree, chained forms, an inflating stream, ignored font
// operators), the rule and item passes, the page interpreter, the
// page-number marks over crowded baselines and long runs of pages, the
// layout of a page of a million items and of one crowded with pictures, a
// long right-to-left string and a TJ array cut at every element, whole
// conversions of crafted pages (a box-field grid under one long run of
// numbers, big overlapping boxes, many short lines, a dense ruled grid), and
// whole conversions of documents whose pages share their work (a long parent
// chain or loop, shared forms and streams, font programs that fail or whose cmaps
// cover all of Unicode, very many pages).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "content/page_interpreter.h"
#include "conversion_limits.h"
#include "convert.h"
#include "document/page_scan.h"
#include "document/raw_content_scan.h"
#include "extract/layout/page_layout.h"
#include "extract/layout/running_items.h"
#include "extract/page_result.h"
#include "extract/rule_marks.h"
#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/qpdf_document.h"
#include "support/content_pdf.h"
#include "support/crafted_pages_pdf.h"
#include "support/document_shapes.h"
#include "support/layout_pages.h"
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

// 200,000 words, each over its own rule, and 200,000 words under 200,000
// rules that each span the whole line; then the item passes on the words.
void dense_rules(benchmark::State& state) {
  std::vector<morvath::TextItem> items;
  std::vector<morvath::StrokedSegment> rules;
  std::vector<morvath::TextItem> line;
  std::vector<morvath::StrokedSegment> spans;
  for (int i = 0; i < 200000; ++i) {
    morvath::TextItem word;
    word.text = "word";
    word.x = 10.0f + static_cast<float>(i % 400) * 25;
    word.y = 10.0f + static_cast<float>(i / 400) * 20;
    word.width = 20;
    word.height = word.font_size = 10;
    word.page = 1;
    items.push_back(word);
    rules.push_back({word.x, word.y - 1.5f, word.x + 20, word.y - 1.5f, 0.5f, 1});
    word.x = static_cast<float>(i) * 0.05f;
    word.y = 500;
    word.width = 0.05f;
    line.push_back(word);
    spans.push_back({0, 498.5f + static_cast<float>(i) * 1e-5f, 10000, 498.5f, 0.5f, 1});
  }
  for (auto _ : state) {
    // The pipeline hands its items over; the copies are set-up.
    state.PauseTiming();
    std::vector<morvath::TextItem> page = items;
    std::vector<morvath::TextItem> spanned = line;
    state.ResumeTiming();
    morvath::mark_rule_decorations(page, rules, {}, 1);
    morvath::mark_rule_decorations(spanned, spans, {}, 1);
    benchmark::DoNotOptimize(morvath::clean_page_items(std::move(page)));
  }
}
BENCHMARK(dense_rules)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// A form inflating to 100 MB drawn 10,000 times on one page: blank padding
// before one short string (arg 0), or one string of 100 MB (arg 1).
void big_form_drawn_often(benchmark::State& state) {
  const std::string pdf = morvath::testing::big_form_drawn_pdf(100'000'000, 10'000, state.range(0) != 0);
  state.counters["file_bytes"] = static_cast<double>(pdf.size());
  interpret_first_page(state, pdf, cap);
}
BENCHMARK(big_form_drawn_often)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole extraction of a document of 10,000 pages that all draw one
// stream inflating to 100 MB: it must stop at the document's content
// budget with ResourceLimit.
void big_stream_on_every_page(benchmark::State& state) {
  const std::string pdf = morvath::testing::big_stream_every_page_pdf(100'000'000, 10'000);
  state.counters["file_bytes"] = static_cast<double>(pdf.size());
  bool limited = false;
  on_small_stack(state, [&] {
    QpdfDocument doc = load(pdf);
    morvath::EngineServices services({cap, 4 * converter::limits::max_total_bytes});
    const auto result = services.extract_document(doc, {}, std::nullopt, false);
    limited = !result && std::holds_alternative<morvath::pdf_errors::ResourceLimit>(result.error());
  });
  state.counters["resource_limit"] = limited ? 1 : 0;
}
BENCHMARK(big_stream_on_every_page)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole extraction of one Tj of 100 MB whose byte reads as a Hebrew
// letter (arg 1), to be turned into reading order, or as a Latin one (arg 0).
void long_right_to_left_string(benchmark::State& state) {
  const std::string pdf = morvath::testing::one_long_string_pdf(100'000'000, state.range(0) != 0 ? "05D0" : "0061");
  state.counters["file_bytes"] = static_cast<double>(pdf.size());
  on_small_stack(state, [&] {
    QpdfDocument doc = load(pdf);
    morvath::EngineServices services({cap, 4 * converter::limits::max_total_bytes});
    benchmark::DoNotOptimize(services.extract_document(doc, services.load_document_fonts(doc), std::nullopt, false));
  });
}
BENCHMARK(long_right_to_left_string)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// One TJ array of 11 million elements cut at every gap: the extraction must
// stop with ResourceLimit before the array is parsed, since the page may
// hold no more than a million items.
void cut_tj_array(benchmark::State& state) {
  const std::string pdf = morvath::testing::cut_tj_array_pdf(5'500'000);
  state.counters["file_bytes"] = static_cast<double>(pdf.size());
  bool limited = false;
  on_small_stack(state, [&] {
    QpdfDocument doc = load(pdf);
    morvath::EngineServices services(
        {cap, 4 * converter::limits::max_total_bytes, converter::limits::max_output_bytes(pdf.size())});
    const auto result = services.extract_document(doc, {}, std::nullopt, false);
    limited = !result && std::holds_alternative<morvath::pdf_errors::ResourceLimit>(result.error());
  });
  state.counters["resource_limit"] = limited ? 1 : 0;
}
BENCHMARK(cut_tj_array)->Unit(benchmark::kMillisecond)->Iterations(1);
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
// The layout takes its items over: they are copied outside the timing.
template <typename Layout>
void lay_out_copies(benchmark::State& state, const std::vector<morvath::TextItem>& items, Layout layout) {
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = items;
    state.ResumeTiming();
    benchmark::DoNotOptimize(layout(std::move(copy)));
  }
}

void layout_million_items(benchmark::State& state) {
  const auto items = morvath::testing::scattered_items(1000000);
  lay_out_copies(state, items, [](std::vector<morvath::TextItem> copy) {
    return morvath::layout_text_lines(std::move(copy), {}, {}, {}, {}, false);
  });
}
BENCHMARK(layout_million_items)->Unit(benchmark::kMillisecond)->Iterations(3);

void layout_items_beside_picture_boxes(benchmark::State& state) {
  const auto items = morvath::testing::scattered_items(100000);
  const morvath::PageRegions boxes = {{1, morvath::testing::crafted_image_boxes(100000)}};
  lay_out_copies(state, items, [&](std::vector<morvath::TextItem> copy) {
    return morvath::layout_text_lines(std::move(copy), {}, {}, {}, boxes, false);
  });
}
BENCHMARK(layout_items_beside_picture_boxes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Crafted pages through the whole engine, from loading to Markdown.
void convert_whole(benchmark::State& state, const std::string& pdf) {
  state.counters["file_bytes"] = static_cast<double>(pdf.size());
  std::size_t markdown_bytes = 0;
  for (auto _ : state) {
    QpdfDocument doc = load(pdf);
    const auto pages = static_cast<std::uint32_t>(doc.page_count());
    morvath::EngineServices services({cap, converter::limits::max_total_bytes});
    const auto result = morvath::process_pdf(
        std::move(doc), pages, morvath::PdfOptions{}, std::chrono::steady_clock::now(),
        {.max_decoded_bytes = cap, .max_document_bytes = converter::limits::max_total_bytes}, services);
    markdown_bytes = result && result->markdown_text ? result->markdown_text->size() : 0;
  }
  state.counters["markdown_bytes"] = static_cast<double>(markdown_bytes);
}

// One string of 33,000 numbers over a box-field grid (a 130 KB page).
void box_field_numbers(benchmark::State& state) { convert_whole(state, morvath::testing::box_field_numbers_pdf(33000)); }
BENCHMARK(box_field_numbers)->Unit(benchmark::kMillisecond)->Iterations(1);

// 20,000 overlapping filled boxes 4,000 points wide (arg 0) or 600 (arg 1).
void big_overlapping_boxes(benchmark::State& state) {
  convert_whole(state, morvath::testing::big_boxes_pdf(20000, state.range(0) == 0 ? 4000 : 600));
}
BENCHMARK(big_overlapping_boxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two columns of 4,000 short lines on each of 300 pages sharing one stream.
void many_short_lines(benchmark::State& state) { convert_whole(state, morvath::testing::two_column_lines_pdf(300, 4000)); }
BENCHMARK(many_short_lines)->Unit(benchmark::kMillisecond)->Iterations(1);

// A grid of 250 x 250 cells ruled with thin boxes on a 600-point page, a
// digit in every cell.
void dense_rule_grid(benchmark::State& state) { convert_whole(state, morvath::testing::filled_rule_grid_pdf(250, 600)); }
BENCHMARK(dense_rule_grid)->Unit(benchmark::kMillisecond)->Iterations(1);

// Whole conversions of documents whose pages share their work, through the
// front door; each must end, converted or with a limit, within 2 s and 1 GB.
void convert_document(benchmark::State& state, const std::string& pdf) {
  state.counters["file_bytes"] = static_cast<double>(pdf.size());
  bool converted = false;
  for (auto _ : state) {
    const auto md = converter::to_markdown_bytes(converter::ByteView(reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size()),
                                                 converter::DocumentFormat::Pdf);
    converted = md.has_value();
  }
  state.counters["converted"] = converted ? 1 : 0;
}

// 200 pages under a chain of 44,000 parents.
void pages_under_long_parent_chain(benchmark::State& state) {
  convert_document(state, morvath::testing::parent_chain_pdf(200, 44'000));
}
BENCHMARK(pages_under_long_parent_chain)->Unit(benchmark::kMillisecond)->Iterations(1);

// 200 pages under a chain of 22,000 parents looping back to its start.
void pages_under_parent_loop(benchmark::State& state) {
  convert_document(state, morvath::testing::parent_loop_pdf(200, 22'000));
}
BENCHMARK(pages_under_parent_loop)->Unit(benchmark::kMillisecond)->Iterations(1);

// 6,000 pages sharing one resources dictionary of 6,000 empty forms.
void pages_sharing_many_forms(benchmark::State& state) {
  convert_document(state, morvath::testing::shared_resources_pdf(6'000, 6'000));
}
BENCHMARK(pages_sharing_many_forms)->Unit(benchmark::kMillisecond)->Iterations(1);

// 400 pages sharing one stream that inflates to 100 MB.
void pages_sharing_inflating_stream(benchmark::State& state) {
  convert_document(state, morvath::testing::big_stream_every_page_pdf(100'000'000, 400));
}
BENCHMARK(pages_sharing_inflating_stream)->Unit(benchmark::kMillisecond)->Iterations(1);

// A font program inflating to 600 MB, used by 100 pages.
void font_bomb_on_every_page(benchmark::State& state) {
  convert_document(state, morvath::testing::font_bomb_pdf(100, 600'000'000));
}
BENCHMARK(font_bomb_on_every_page)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,000 tiny TrueType programs whose cmaps cover all of Unicode.
void fonts_with_cmaps_over_all_unicode(benchmark::State& state) {
  convert_document(state, morvath::testing::wide_cmap_fonts_pdf(1'000));
}
BENCHMARK(fonts_with_cmaps_over_all_unicode)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 pages in an object stream.
void hundred_thousand_pages(benchmark::State& state) {
  convert_document(state, morvath::testing::many_pages_pdf(100'000));
}
BENCHMARK(hundred_thousand_pages)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 pages in an object stream, each drawing its own content stream.
void hundred_thousand_pages_of_their_own(benchmark::State& state) {
  convert_document(state, morvath::testing::own_content_pages_pdf(100'000));
}
BENCHMARK(hundred_thousand_pages_of_their_own)->Unit(benchmark::kMillisecond)->Iterations(1);

// One form drawn 10,000 times on each of 400 pages.
void form_drawn_often_on_every_page(benchmark::State& state) {
  convert_document(state, morvath::testing::form_drawn_on_every_page_pdf(400, 10'000));
}
BENCHMARK(form_drawn_often_on_every_page)->Unit(benchmark::kMillisecond)->Iterations(1);

// One content stream of 1,000,000 operators on each of 1,000 pages.
void million_operators_on_every_page(benchmark::State& state) {
  convert_document(state, morvath::testing::operators_on_every_page_pdf(1'000, 1'000'000));
}
BENCHMARK(million_operators_on_every_page)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,000 pages each drawing a stream of its own of 900,000 operators: their
// content passes the document's budget, which should end them early.
void nine_hundred_thousand_operators_on_pages_of_their_own(benchmark::State& state) {
  convert_document(state, morvath::testing::operators_on_pages_of_their_own_pdf(1'000, 900'000));
}
BENCHMARK(nine_hundred_thousand_operators_on_pages_of_their_own)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 pages of 300 Arabic words, a Tj a word, in a one-byte font (0) and in
// a two-byte Identity-H font (1): the same text should cost about the same.
void right_to_left_words(benchmark::State& state) {
  convert_document(state, morvath::testing::arabic_words_pdf(100, 300, state.range(0) == 1));
}
BENCHMARK(right_to_left_words)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 form fields whose value is one 200 KB string: their Markdown
// passes the output budget.
void fields_sharing_one_value(benchmark::State& state) {
  convert_document(state, morvath::testing::shared_value_fields_pdf(10'000, 200'000));
}
BENCHMARK(fields_sharing_one_value)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
