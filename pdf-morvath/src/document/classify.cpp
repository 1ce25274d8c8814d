#include "document/classify.h"

#include <algorithm>

namespace morvath {

bool is_image_heavy(const PageScan& scan) {
  return scan.image_count >= 11 && std::uint64_t{scan.image_count} > std::uint64_t{3} * scan.text_ops;
}

bool is_text_page(const PageScan& scan, std::uint32_t min_text_ops) {
  const bool images = scan.has_images || scan.image_count > 0;
  const std::uint32_t threshold = images ? std::max<std::uint32_t>(min_text_ops, 10) : min_text_ops;
  return !is_image_heavy(scan) && scan.text_ops >= threshold && !scan.vector_drawn_text && scan.distinct_codes >= 5 &&
         !scan.unmapped_type3_font;
}

bool is_scanned_page(const PageScan& scan) {
  return scan.alnum_codes < 10 && scan.has_large_image && scan.image_count < 2 &&
         scan.text_ops < (scan.has_text_font ? 10u : 50u);
}

namespace {

struct Tallies {
  std::uint32_t scanned = 0;
  std::uint32_t text = 0;
  std::uint32_t scanned_pages = 0;
  std::uint32_t image = 0;
  std::uint32_t vector = 0;
  std::uint64_t text_ops = 0;
};

std::vector<std::uint32_t> every_page(std::uint32_t n) {
  std::vector<std::uint32_t> pages(n);
  for (std::uint32_t p = 0; p < n; ++p) pages[p] = p + 1;
  return pages;
}

bool needs_ocr(const PageScan& scan, std::uint32_t min_text_ops) {
  return is_scanned_page(scan) || scan.vector_drawn_text || (scan.text_ops < min_text_ops && scan.has_images);
}

}  // namespace

Classification classify_document(const reader::QpdfDocument& document, const std::vector<std::uint32_t>& selected,
                                 const ClassifyOptions& options, PageScanner& scanner,
                                 const std::function<bool()>& stop,
                                 const std::function<bool(std::uint32_t)>& has_field_values) {
  Classification result;
  const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(document.page_count(), UINT32_MAX));
  const bool quick = options.quick;
  Tallies t;
  for (std::uint32_t p : selected) {
    if (p == 0 || p > n) continue;
    const PageScan scan = scanner.scan(p - 1);
    result.page_map[p] = scan;
    ++t.scanned;
    const bool text = is_text_page(scan, options.min_text_ops) || (has_field_values && has_field_values(p));
    if (text) ++t.text;
    if (is_scanned_page(scan)) ++t.scanned_pages;
    t.image += scan.has_images ? 1 : 0;
    t.vector += scan.vector_drawn_text ? 1 : 0;
    t.text_ops += scan.text_ops;
    if (quick && !text && (scan.has_images || scan.has_large_image) &&
        (is_image_heavy(scan) || scan.text_ops < options.min_text_ops || scan.distinct_codes < 5)) {
      break;
    }
  }

  const float text_share = t.scanned == 0 ? 0.0f : static_cast<float>(t.text) / static_cast<float>(t.scanned);
  const float scanned_share =
      t.scanned == 0 ? 0.0f : static_cast<float>(t.scanned_pages) / static_cast<float>(t.scanned);
  bool mixed_ocr = false;
  if (t.scanned_pages > 0 && t.text > 0) {
    result.pdf_type = PdfType::Mixed;
    result.confidence = 0.5f + 0.3f * (1.0f - scanned_share);
    mixed_ocr = true;
  } else if (text_share >= options.min_text_page_share) {
    result.pdf_type = PdfType::TextBased;
    result.confidence = text_share;
  } else if ((t.image > 0 || t.vector > 0) && t.text > 0) {
    result.pdf_type = PdfType::Mixed;
    result.confidence = 0.7f;
    mixed_ocr = true;
  } else if (t.image > 0 && t.vector == 0 && t.text_ops == 0) {
    result.pdf_type = PdfType::Scanned;
    result.confidence = 0.95f;
    result.ocr_pages = every_page(n);
  } else if (t.image > 0 || t.vector > 0) {
    result.pdf_type = PdfType::ImageBased;
    result.confidence = 0.8f;
    result.ocr_pages = every_page(n);
  } else if (t.text_ops == 0) {
    result.pdf_type = PdfType::Scanned;
    result.confidence = 0.9f;
    result.ocr_pages = every_page(n);
  } else {
    result.pdf_type = PdfType::TextBased;
    result.confidence = std::max(text_share, 0.5f);
  }

  if (mixed_ocr) {
    for (std::uint32_t p = 1; p <= n; ++p) {
      auto found = result.page_map.find(p);
      if (found == result.page_map.end()) {
        if (stop && stop()) break;
        found = result.page_map.emplace(p, scanner.scan(p - 1)).first;
      }
      if (needs_ocr(found->second, options.min_text_ops)) result.ocr_pages.push_back(p);
    }
  }
  return result;
}

}  // namespace morvath
