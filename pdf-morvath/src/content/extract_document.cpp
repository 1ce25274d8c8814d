/*
 * Extracts the pages the filter selects, and only when the callback finds their items need the
 * rest, extracts every other page with the filter passed as the strict pages, then merges that
 * second result into the first.
 */
#include "content/extract_document.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace morvath::content {

kolvex::Expected<ExtractionResult, PdfError> extract_document(
    const reader::QpdfDocument& document, const DocumentDecoders& decoders,
    const std::optional<std::set<std::uint32_t>>& page_filter, bool include_invisible_text,
    const TableDetectors& detectors, const ExtractionLimits& limits, const NeedsOtherPages& needs_other_pages) {
  if (!page_filter)
    return extract_pages(document, decoders, std::nullopt, include_invisible_text, std::nullopt, detectors, limits);
  auto first = extract_pages(document, decoders, page_filter, include_invisible_text, std::nullopt, detectors, limits);
  if (!first) return first;
  // The page count is clamped to UINT32_MAX so every page number fits the uint32 filter and
  // callback.
  const auto total = static_cast<std::uint32_t>(std::min<std::size_t>(document.page_count(), UINT32_MAX));
  if (!needs_other_pages || !needs_other_pages(first->items, total)) return first;
  std::set<std::uint32_t> others;
  // Page numbers run from 1, as the filter's do.
  for (std::uint32_t p = 1; p <= total; ++p)
    if (!page_filter->contains(p)) others.insert(p);
  // Failing pages outside the caller's filter are left out, not fatal.
  auto second = extract_pages(document, decoders, others, include_invisible_text, page_filter, detectors, limits);
  if (!second) return second;
  ExtractionResult& r = *first;
  // The other pages' items follow all the selected pages' items, so the merged list is not in page
  // order.
  for (TextItem& item : second->items) r.items.push_back(std::move(item));
  r.rects.insert(r.rects.end(), second->rects.begin(), second->rects.end());
  r.segments.insert(r.segments.end(), second->segments.begin(), second->segments.end());
  // The other pages exclude every filtered page, so their ratios add new keys.
  for (const auto& [page, ratio] : second->word_gap_ratios) r.word_gap_ratios.insert_or_assign(page, ratio);
  r.font_check_pages.insert(second->font_check_pages.begin(), second->font_check_pages.end());
  return first;
}

}  // namespace morvath::content
