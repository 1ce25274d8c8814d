#pragma once
// Interpreting one page's content: shown strings become positioned Text
// items, images placeholders, Form XObjects the items of their runs,
// ActualText spans one replacement item each, and the path operators the
// box and rule candidates of the path collector.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/expected.h"
#include "content/content_tokenizer.h"
#include "content/path_collector.h"
#include "content/text_showing.h"
#include "document/pdf_error.h"
#include "extract/page_content.h"
#include "fonts/font_decoder.h"
#include "fonts/font_descriptor_style.h"
#include "reader/qpdf_document.h"

namespace morvath::content {

// The bytes one page may gather from its content streams by default.
inline constexpr std::uint64_t default_max_entry_bytes = 256ULL << 20;

// What the operator loop hands to the page's post-passes.
struct PageInterpretation {
  // The items in creation order with `font_check_failed` and
  // `has_invisible_text`; `rects`, `segments` and `rotated` are left to the
  // box choice, which picks among `paths`.
  PageContent content;
  PathCollection paths;
  // Shown strings whose text ran horizontally and vertically.
  std::uint32_t horizontal_shows = 0;
  std::uint32_t vertical_shows = 0;
};

// The operations of the last page read, for a following page whose content
// is the very same streams (crafted files draw one huge stream on every
// page): it is then neither decoded nor parsed again.
struct PageContentReuse {
  std::vector<std::uint64_t> keys;
  // Nothing for a page past the byte cap or the operator limit. Not changed
  // while in use; the next page's list is built in its storage.
  std::shared_ptr<OperationList> operations;
  // The content bytes the page gathered, counted again for each reuse.
  std::uint64_t bytes = 0;
  // The last page's fonts, prepared once for a run of pages that name the
  // very same font objects under the very same names.
  std::vector<std::pair<std::string, std::uint64_t>> font_keys;
  std::shared_ptr<const PreparedFonts> fonts;
  // The fonts of earlier pages and forms, one by one.
  PreparedFontCache font_cache;
  // Forms prepared on earlier pages (a letterhead drawn on every page),
  // while their content stays small.
  FormCache forms;
  // The last page's XObjects, for pages sharing one Resources dictionary.
  XObjectDirectoryReuse xobjects;
};

// The page `page_index` (0-based; items carry page_index + 1).
//
// - `decoders`: the document's font decoders; `style_cache`: the document's
//   font program styles, filled here as fonts are met.
// - `include_invisible_text`: strings in render mode 3 become items too;
//   without it they are skipped and reported in `has_invisible_text`.
// - `max_entry_bytes`: the content bytes the page may gather from its
//   streams; past it (as past 1,000,000 operators) the page is the empty
//   PageContent. The same cap bounds each form's and font program's decode,
//   and the content of the page's form runs together, counted at every
//   draw (further forms are not run).
// - `bytes_counter`: the content bytes the page gathered, also for a page
//   refused for its size, and each form run's content, are added to it
//   (saturating), for a document-wide budget the caller checks.
// - `reuse`: when given, the last page's operations, used and replaced.
// - `items`: when given, the document's item budget, charged for every item
//   of the page and its forms; once it is spent the page stops with what it
//   has, and `items->exhausted` is set. With it, content past
//   `max_entry_bytes` fails the page with ResourceLimit max_entry_bytes.
//
// Fails with PdfError Parse only when /Contents is present but neither a
// stream nor an array holding one; a page without /Contents is blank. Forms
// run within a fresh budget of 10,000 runs and 1,000,000 operators per
// page, nested at most 5 deep. The decoding choices start afresh per page.
kolvex::Expected<PageInterpretation, PdfError> interpret_page_content(
    const reader::QpdfDocument& document, std::size_t page_index, const DocumentDecoders& decoders,
    FontProgramStyleCache& style_cache, bool include_invisible_text, std::uint64_t max_entry_bytes,
    std::uint64_t& bytes_counter, PageContentReuse* reuse = nullptr, ItemBudget* items = nullptr);

// The same over `content` in place of the page's own streams (comments
// are removed first, as for the page's own). Never fails.
PageInterpretation interpret_page_bytes(const reader::QpdfDocument& document, std::size_t page_index,
                                        std::string_view content, const DocumentDecoders& decoders,
                                        FontProgramStyleCache& style_cache, bool include_invisible_text,
                                        std::uint64_t max_entry_bytes, std::uint64_t& bytes_counter);

}  // namespace morvath::content
