#pragma once
// The first pass over what a page's operator loop leaves: which of the boxes
// the path collector gathered the page reports, which feed the rule passes,
// and the quarter turn of pages whose text runs vertically.
//
// Order of use, once per page, right after the operator loop:
//   PageBoxes boxes = choose_page_boxes(std::move(collected));
//   const bool rotated = rotate_vertical_page(items, boxes, line_segments,
//                                             stroked_segments, counts);
// then the rule passes read boxes.drawn_boxes, and boxes.page_boxes becomes
// PageContent::rects.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "extract/page_content.h"
#include "extract/text_item.h"

namespace morvath {

// The box lists of one page as the path collector fills them, each in the
// order its entries were made.
struct CollectedBoxes {
  // The re boxes of every painted path.
  std::vector<PdfRect> painted_re_boxes;
  // Four-sided subpaths of filled paths that form an axis-aligned box.
  std::vector<PdfRect> filled_path_boxes;
  // Four-sided clipping paths that form an axis-aligned box.
  std::vector<PdfRect> clip_boxes;
  // Every re, painted or not.
  std::vector<PdfRect> all_re_boxes;
};

struct PageBoxes {
  // Painted re boxes then filled-path boxes: the rule passes' box source,
  // never part of the page's result.
  std::vector<PdfRect> drawn_boxes;
  // The one list the page reports as its rects.
  std::vector<PdfRect> page_boxes;
};

// How many shown strings ran horizontally and how many vertically.
struct ShowCounts {
  std::uint32_t horizontal = 0;
  std::uint32_t vertical = 0;
};

// Sorts stably by (page, then x, y, width, height in half-point steps) and
// drops each box within 0.5 on all four measures of the last one kept on
// the same page.
void sort_and_dedup_clip_boxes(std::vector<PdfRect>& clips);

// Builds the drawn boxes and chooses the page's boxes: the clips when there
// are more than 3 of them and fewer than three times as many filled paths,
// or any clip and no filled path; else the filled paths when there are any;
// else every re box.
PageBoxes choose_page_boxes(CollectedBoxes collected);

// At least 2 items and a vertical share of at least two thirds of the shows.
bool page_runs_vertically(std::size_t item_count, ShowCounts counts);

// The quarter turn that makes vertical text read horizontally: (x, y) goes
// to (y, -x). Items without a usable width get one from their text.
void turn_items(std::vector<TextItem>& items);
void turn_boxes(std::vector<PdfRect>& boxes);

// Any segment record with x1, y1, x2, y2 (line and stroked segments alike);
// the other fields stay.
template <class Segment>
void turn_segments(std::vector<Segment>& segments) {
  for (Segment& s : segments) {
    const float x1 = s.x1;
    const float x2 = s.x2;
    s.x1 = s.y1;
    s.y1 = -x1;
    s.x2 = s.y2;
    s.y2 = -x2;
  }
}

// Turns everything of a vertical page (items, both box lists, both segment
// lists) and answers whether it did; a horizontal page is left as it is.
template <class StrokedSegment>
bool rotate_vertical_page(std::vector<TextItem>& items, PageBoxes& boxes, std::vector<LineSegment>& line_segments,
                          std::vector<StrokedSegment>& stroked_segments, ShowCounts counts) {
  if (!page_runs_vertically(items.size(), counts)) return false;
  turn_items(items);
  turn_boxes(boxes.page_boxes);
  turn_boxes(boxes.drawn_boxes);
  turn_segments(line_segments);
  turn_segments(stroked_segments);
  return true;
}

}  // namespace morvath
