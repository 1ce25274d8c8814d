#pragma once
// The content of a set of pages of one document, as the extraction returns it.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "extract/page_content.h"

namespace morvath {

struct ExtractionResult {
  // Per pass: page by page, content items then links; the pass's form
  // fields after its last page. A second pass follows the first.
  std::vector<TextItem> items;
  std::vector<PdfRect> rects;
  std::vector<LineSegment> segments;
  // Typical word gap in font sizes (0.5 to 2.0) of letter-spaced pages;
  // pages without a usable measurement have no entry.
  std::map<std::uint32_t, float> word_gap_ratios;
  // Pages whose interpretation reported a failed font check.
  std::set<std::uint32_t> font_check_pages;
};

}  // namespace morvath
