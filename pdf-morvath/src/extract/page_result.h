#pragma once
// The end of a page's interpretation: the item clean-up passes in their
// order and the page's result.

#include <vector>

#include "extract/page_content.h"

namespace morvath {

// Row bands in reading order, pieces merged into words and phrases, then
// script digits attached to their words. Expects the items as the content
// drew them, after the box, rotation and rule passes; no items gives none.
std::vector<TextItem> clean_page_items(std::vector<TextItem> items);

struct PageFlags {
  bool font_check_failed = false;
  bool rotated = false;
  bool has_invisible_text = false;
};

// The page's result: its items cleaned, its rects (the chosen box list) and
// segments as the box and rotation passes left them, the flags unchanged.
PageContent finish_page_content(std::vector<TextItem> items, std::vector<PdfRect> rects,
                                std::vector<LineSegment> segments, PageFlags flags);

}  // namespace morvath
