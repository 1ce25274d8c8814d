#include "pipeline/finish_result.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "document/garbled_text.h"

namespace morvath {
namespace {

// Both lists ascending without repeats.
void add_missing_sorted(std::vector<std::uint32_t>& list, const std::vector<std::uint32_t>& more) {
  std::vector<std::uint32_t> merged;
  merged.reserve(list.size() + more.size());
  std::set_union(list.begin(), list.end(), more.begin(), more.end(), std::back_inserter(merged));
  list = std::move(merged);
}

std::vector<std::uint32_t> every_page(std::uint32_t page_count) {
  std::vector<std::uint32_t> pages(page_count);
  for (std::uint32_t p = 0; p < page_count; ++p) pages[p] = p + 1;
  return pages;
}

bool markdown_looks_garbled(const std::string& markdown) {
  if (markdown.find("\xEF\xBF\xBD") != std::string::npos) return true;
  if (dollar_substitution(markdown)) return true;
  LetterStats stats;
  count_letter_stats(stats, markdown);
  return letters_look_substituted(stats);
}

}  // namespace

std::uint64_t elapsed_ms(std::chrono::steady_clock::time_point start) {
  const auto now = std::chrono::steady_clock::now();
  if (now < start) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
}

PdfResult early_result(PipelineState state) {
  PdfResult r;
  r.ocr_pages = std::move(state.ocr_pages);
  for (auto& entry : state.page_labels) r.page_labels.emplace_back(entry.first, std::move(entry.second));
  r.title = std::move(state.title);
  r.processing_time_ms = elapsed_ms(state.start);
  r.page_count = state.page_count;
  r.confidence = state.confidence;
  r.pdf_type = state.pdf_type;
  return r;
}

PdfResult finish_result(PipelineState state, std::optional<PreparedContent> content, LayoutSurvey survey,
                        MarkdownContext context, const PdfOptions& options, PdfServices& services) {
  PageLabels garbled_labels;
  std::vector<std::uint32_t> garbled_pages;
  std::vector<std::uint32_t> font_check_failed;
  std::optional<std::string> markdown;
  bool suspected_garbled = false;
  if (content) {
    garbled_labels = std::move(content->garbled_labels);
    garbled_pages = std::move(content->garbled_pages);
    font_check_failed.assign(content->font_check_failed_pages.begin(), content->font_check_failed_pages.end());
    suspected_garbled = !garbled_labels.empty();
    if (options.extraction_mode != 1) {
      context.page_number_pages = std::move(content->page_number_pages);
      context.removal_flags = std::move(content->removal_flags);
      context.chart_regions = std::move(survey.chart_regions);
      context.page_count = state.page_count;
      markdown = services.assemble_pdf_markdown(std::move(content->items), markdown_options(options), content->rects,
                                                content->segments, context);
      if (!suspected_garbled) suspected_garbled = markdown_looks_garbled(*markdown);
    }
  }

  if (markdown && symbol_heavy_text(*markdown)) {
    if (state.pdf_type == PdfType::Mixed) {
      state.pdf_type = PdfType::Scanned;
      state.confidence = 0.95f;
      markdown.reset();
    } else if (state.pdf_type == PdfType::TextBased) {
      markdown.reset();
      state.ocr_pages = every_page(state.page_count);
      suspected_garbled = true;
    }
  }

  add_missing_sorted(state.ocr_pages, font_check_failed);
  add_missing_sorted(state.ocr_pages, garbled_pages);

  if (state.pdf_type == PdfType::TextBased && state.page_count != 0 && state.ocr_pages.empty() && markdown &&
      markdown->size() <= 499 &&
      static_cast<float>(markdown->size()) / static_cast<float>(state.page_count) < 50.0f)
    state.ocr_pages = every_page(state.page_count);

  if (!font_check_failed.empty() && font_check_failed.size() >= state.page_count) markdown.reset();

  merge_page_labels(state.page_labels, std::move(garbled_labels));

  PdfResult r;
  r.ocr_pages = std::move(state.ocr_pages);
  for (auto& entry : state.page_labels) r.page_labels.emplace_back(entry.first, std::move(entry.second));
  r.table_pages = std::move(survey.table_pages);
  r.multi_column_pages = std::move(survey.multi_column_pages);
  r.has_tables_or_columns = !r.table_pages.empty() || !r.multi_column_pages.empty();
  r.markdown_text = std::move(markdown);
  r.title = std::move(state.title);
  r.processing_time_ms = elapsed_ms(state.start);
  r.page_count = state.page_count;
  r.confidence = state.confidence;
  r.suspected_garbled = suspected_garbled;
  r.pdf_type = state.pdf_type;
  return r;
}

}  // namespace morvath
