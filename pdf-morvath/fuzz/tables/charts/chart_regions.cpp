// The chart-region finder on geometry read from the input: rectangles,
// segments and text items with raw float coordinates (NaN and infinities
// too) over two pages. Every region must have its corners in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "markdown/chart_regions.h"
#include "tables/charts/chart_region_finder.h"
#include "support/fuzz_bytes.h"

namespace {

const char* const texts[] = {"10", "D1", "Figure 2: Rates", "lorem ipsum dolor sit amet consectetur", "", "-", "25%"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvath::fuzz::FuzzBytes in{data, size};
  std::map<std::uint32_t, std::vector<morvath::TextItem>> items;
  std::vector<morvath::PdfRect> rects;
  std::vector<morvath::LineSegment> segments;
  std::size_t count = 0;
  while (in.has(1) && count++ < 4000) {
    const std::uint8_t tag = in.byte();
    const std::uint32_t page = 1 + (tag >> 7);
    switch (tag & 3) {
      case 0: {
        morvath::TextItem item;
        item.page = page;
        item.x = in.number(3.0f);
        item.y = in.number(3.0f);
        item.width = in.number(2.0f);
        item.font_size = item.height = 9;
        item.text = texts[(tag >> 2) % (sizeof texts / sizeof texts[0])];
        items[page].push_back(item);
        break;
      }
      case 1:
        rects.push_back({in.number(3.0f), in.number(3.0f), in.number(1.0f) - 60, in.number(1.0f) - 60, page});
        break;
      default: {
        morvath::LineSegment s;
        s.x1 = in.number(3.0f);
        s.y1 = in.number(3.0f);
        s.x2 = (tag & 4) ? s.x1 : in.number(3.0f);
        s.y2 = (tag & 8) ? s.y1 : in.number(3.0f);
        s.page = page;
        segments.push_back(s);
      }
    }
  }
  const auto map = morvath::tables::find_document_chart_regions(items, rects, segments,
                                                                morvath::markdown::items_outside_chart_regions);
  for (const auto& [page, regions] : map) {
    if (regions.empty() || !items.contains(page)) std::abort();
    for (const morvath::ChartRegion& r : regions)
      if (r.x0 > r.x1 || r.y0 > r.y1) std::abort();
  }
  return 0;
}
