#pragma once
// The last stage: the Markdown, the checks that may withdraw it, the final
// OCR list and labels, and the result record.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/options.h"
#include "pipeline/page_labels.h"
#include "pipeline/prepare_content.h"
#include "pipeline/services.h"
#include "pipeline/survey_layout.h"

namespace morvath {

// What the earlier stages hand on.
struct PipelineState {
  PdfType pdf_type = PdfType::TextBased;
  float confidence = 0;
  std::vector<std::uint32_t> ocr_pages;
  PageLabels page_labels;
  std::optional<std::string> title;
  std::uint32_t page_count = 0;
  std::chrono::steady_clock::time_point start;
};

std::uint64_t elapsed_ms(std::chrono::steady_clock::time_point start);

// The result of a call that ends before extraction.
PdfResult early_result(PipelineState state);

// `context` carries the extraction's and the structure tree's parts; the
// stage fills in the rest. Without content (a failed extraction of a mixed
// document) there are no items, no Markdown and no page lists.
PdfResult finish_result(PipelineState state, std::optional<PreparedContent> content, LayoutSurvey survey,
                        MarkdownContext context, const PdfOptions& options, PdfServices& services);

}  // namespace morvath
