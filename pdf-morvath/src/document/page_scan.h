#pragma once
// The cheap survey of one page before any text is extracted: operator
// counts from the raw content, images from the resources, and whether the
// fonts the text uses can be mapped to Unicode.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "reader/qpdf_document.h"

namespace morvath {

struct PageScan {
  std::uint64_t total_image_pixels = 0;
  std::uint32_t text_ops = 0;
  std::uint32_t image_count = 0;
  std::uint32_t distinct_codes = 0;
  std::uint32_t alnum_codes = 0;
  std::uint32_t path_ops = 0;
  std::uint32_t font_ops = 0;
  bool has_images = false;
  bool has_large_image = false;
  bool vector_drawn_text = false;
  bool unmapped_cid_font = false;
  bool unmapped_type3_font = false;
  bool has_text_font = false;
  bool operator==(const PageScan&) const = default;
};

// Scans pages of one document. Keeps the composite font test's answer per
// font, and what each stream, XObject dictionary and resources dictionary
// added to a scan, since the pipeline scans many pages sharing them.
class PageScanner {
 public:
  // `max_decoded_bytes` bounds the content one page scan decodes and scans,
  // over all its streams and forms; all scans together decode afresh at
  // most `document_pages_of_content` times as much.
  PageScanner(const reader::QpdfDocument& document, std::uint64_t max_decoded_bytes);
  ~PageScanner();
  PageScanner(const PageScanner&) = delete;
  PageScanner& operator=(const PageScanner&) = delete;

  static constexpr std::uint64_t document_pages_of_content = 16;

  // Never fails: what cannot be read is skipped. Past the last page, zeros.
  PageScan scan(std::size_t page_index);

  // Memoized cid_font_is_mappable for a font dictionary with an id.
  bool cid_font_mappable(reader::ObjectId font, const reader::PdfObject& font_dict);

  // The most content one scan read, its streams and forms, remembered
  // ones included; and all the content the scans decoded afresh.
  std::uint64_t heaviest_page() const { return heaviest_page_; }
  std::uint64_t decoded() const;

 private:
  const reader::QpdfDocument& document_;
  std::uint64_t max_decoded_bytes_;
  std::uint64_t heaviest_page_ = 0;
  std::unordered_map<std::uint64_t, bool> mappable_;

 public:
  struct Memo;

 private:
  std::unique_ptr<Memo> memo_;
};

// One page with a scanner of its own.
PageScan scan_page_content(const reader::QpdfDocument& document, std::size_t page_index,
                           std::uint64_t max_decoded_bytes);

}  // namespace morvath
