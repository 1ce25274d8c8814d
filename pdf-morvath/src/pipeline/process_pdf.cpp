#include "pipeline/process_pdf.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <variant>

#include "base/text/white_space.h"
#include "content/extract_pages.h"
#include "content/form_fields.h"
#include "document/classify.h"
#include "document/garbled_text.h"
#include "pipeline/document_title.h"
#include "pipeline/finish_result.h"
#include "pipeline/ocr_pages.h"
#include "pipeline/prepare_content.h"
#include "pipeline/survey_layout.h"
#include "structure/struct_tables.h"
#include "structure/structure_tree.h"

namespace morvath {
namespace {

constexpr std::size_t sample_items = 200;

using Extraction = kolvex::Expected<ExtractionResult, PdfError>;

// A mixed document's text may sit in an invisible layer over its scans, and
// so may an OCRed scan that classified as text: when the visible text is
// missing or unusable, extract again with the invisible text.
bool wants_invisible_text(const Extraction& first, const PdfOptions& options) {
  if (!first) return true;
  const std::string sample = extraction_sample(first->items, options.page_filter);
  return kolvex::is_blank(sample) || symbol_heavy_text(sample);
}

// A limit of the work the document may cost ends it whatever its kind; a
// retry would only pay it again.
bool hit_limit(const Extraction& extraction) {
  return !extraction && std::holds_alternative<pdf_errors::ResourceLimit>(extraction.error());
}

// Whether the pages the extraction will read hold more content than its
// budget, which it would meet after reading them. Measured once the survey
// has read a heavy page or much content, by the extraction's own yardsticks:
// decoding the pages costs far less than surveying them, and a document
// that passes then ends before the survey reads the rest.
class ContentForecast {
 public:
  ContentForecast(const reader::QpdfDocument& document, const std::optional<std::set<std::uint32_t>>& page_filter,
                  std::uint64_t budget, std::uint64_t max_page_bytes)
      : document_(document), page_filter_(page_filter), budget_(budget), max_page_bytes_(max_page_bytes) {}

  bool passes(const PageScanner& scanner) {
    if (budget_ == 0 || measured_) return passes_;
    const std::uint64_t heavy_page = std::max<std::uint64_t>(budget_ / 1024, 1);
    if (scanner.heaviest_page() < heavy_page && scanner.decoded() < budget_ / 4) return false;
    measured_ = true;
    // No page charges more than its cap: a few pages cannot pass.
    const std::uint64_t pages = page_filter_ ? page_filter_->size() : document_.page_count();
    if (max_page_bytes_ == 0 || pages <= budget_ / max_page_bytes_) return false;
    passes_ = content::pages_content_at_least(document_, 0, page_filter_, max_page_bytes_, budget_) > budget_;
    return passes_;
  }

 private:
  const reader::QpdfDocument& document_;
  const std::optional<std::set<std::uint32_t>>& page_filter_;
  std::uint64_t budget_;
  std::uint64_t max_page_bytes_;
  bool measured_ = false;
  bool passes_ = false;
};

void read_structure(const reader::QpdfDocument& document, MarkdownContext& context) {
  const std::vector<structure::StructElem> elems = structure::read_structure_tree(document);
  if (elems.empty()) return;
  const structure::PageNumberMap pages = structure::build_page_number_map(document);
  structure::McidRoleIndex index;
  structure::index_struct_mcids(elems, pages, index);
  if (!index.empty()) context.mcid_roles = std::move(index);
  structure::collect_struct_tables(elems, pages, context.struct_tables);
}

}  // namespace

std::string extraction_sample(const std::vector<TextItem>& items,
                              const std::optional<std::set<std::uint32_t>>& page_filter) {
  std::string sample;
  std::size_t taken = 0;
  for (const TextItem& item : items) {
    if (taken == sample_items) break;
    if (page_filter && !page_filter->contains(item.page)) continue;
    sample += item.text;
    ++taken;
  }
  return sample;
}

kolvex::Expected<PdfResult, PdfError> process_pdf(reader::QpdfDocument document, std::uint32_t page_count,
                                                  PdfOptions options, std::chrono::steady_clock::time_point start,
                                                  PipelineLimits limits, PdfServices& services) {
  const auto tree_pages = static_cast<std::uint32_t>(
      std::min<std::size_t>(document.page_count(), std::numeric_limits<std::uint32_t>::max()));

  PageScanner scanner(document, limits.max_decoded_bytes);
  const std::vector<std::uint32_t> selected = select_pages(options.page_selection, tree_pages);
  // Only a document that is extracted meets the content budget: a mixed
  // one is, and the classification's walk over its pages stops for it.
  ContentForecast forecast(document, options.page_filter,
                           options.extraction_mode != 0 ? limits.max_document_bytes : 0, limits.max_decoded_bytes);
  const std::function<bool()> over_budget = [&] { return forecast.passes(scanner); };
  // A filled-in form's values are text its pages' content does not show;
  // the fields are walked only once a page without text asks.
  std::optional<std::set<std::uint32_t>> field_value_pages;
  const std::function<bool(std::uint32_t)> has_field_values = [&](std::uint32_t page) {
    if (!field_value_pages) field_value_pages = content::pages_with_field_values(document);
    return field_value_pages->contains(page);
  };
  Classification c =
      classify_document(document, selected, classify_options(options), scanner, over_budget, has_field_values);
  const bool extracted = c.pdf_type != PdfType::Scanned && c.pdf_type != PdfType::ImageBased;
  if (extracted && over_budget()) return kolvex::unexpected(content::content_past_budget());
  add_font_problem_pages(scanner, tree_pages, c.page_map, c.ocr_pages,
                         extracted ? over_budget : std::function<bool()>());
  if (extracted && over_budget()) return kolvex::unexpected(content::content_past_budget());

  PipelineState state;
  state.pdf_type = c.pdf_type;
  state.confidence = c.confidence;
  state.page_labels = ocr_page_labels(c.ocr_pages, c.page_map);
  state.ocr_pages = std::move(c.ocr_pages);
  state.title = document_title(document);
  state.page_count = page_count;
  state.start = start;

  if (options.extraction_mode == 0 || state.pdf_type == PdfType::Scanned || state.pdf_type == PdfType::ImageBased)
    return early_result(std::move(state));

  Extraction extraction = [&] {
    const DocumentDecoders decoders = services.load_document_fonts(document);
    Extraction first = services.extract_document(document, decoders, options.page_filter, false);
    if (hit_limit(first)) return first;
    const bool retry = state.pdf_type == PdfType::Mixed
                           ? wants_invisible_text(first, options)
                           // An OCRed scan: its only text is invisible.
                           : first && kolvex::is_blank(extraction_sample(first->items, options.page_filter));
    if (!retry) return first;
    Extraction second = services.extract_document(document, decoders, options.page_filter, true);
    // A text document keeps its first, successful extraction if the retry fails.
    if (state.pdf_type == PdfType::TextBased && !second) return first;
    return second;
  }();
  if (!extraction && (state.pdf_type == PdfType::TextBased || hit_limit(extraction))) return kolvex::unexpected(std::move(extraction).error());

  MarkdownContext context;
  read_structure(document, context);

  if (!extraction) return finish_result(std::move(state), std::nullopt, {}, std::move(context), options, services);

  context.word_gap_ratios = extraction->word_gap_ratios;
  PreparedContent content = prepare_content(std::move(*extraction), state.pdf_type, state.ocr_pages, page_count,
                                            options.page_filter, services);
  LayoutSurvey survey = survey_layout(content.items, content.removal_flags, content.rects, content.segments, services);
  return finish_result(std::move(state), std::move(content), std::move(survey), std::move(context), options,
                       services);
}

}  // namespace morvath
