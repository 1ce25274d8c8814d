// The box-table detector on pages read from the input: rectangles (raw
// floats: NaN, infinities and negative sizes too, some on another page)
// and text items of a few kinds. Every table must name items of the list,
// never an image, each once; regions come only without tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "tables/boxed/rect_tables.h"
#include "support/fuzz_bytes.h"

namespace {

const char* const texts[] = {"12", "3.50", "Total", "The words of a line", "", " ", "(a)", "1.", "kg", "Region",
                             "runs on,", "\u05e9\u05dc\u05d5\u05dd"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvath::fuzz::FuzzBytes in{data, size};
  std::vector<morvath::PdfRect> rects;
  std::vector<morvath::TextItem> items;
  while (in.has(1) && rects.size() + items.size() < 4000) {
    const std::uint8_t tag = in.byte();
    if (tag & 1) {
      morvath::PdfRect r;
      r.x = in.number(3.0f);
      r.y = in.number(3.0f);
      r.width = in.number(2.0f) * ((tag & 2) ? -1.0f : 1.0f);
      r.height = in.number(1.0f) * ((tag & 4) ? -1.0f : 1.0f);
      r.page = (tag & 8) ? 2 : 1;
      rects.push_back(r);
      // Repeat the box in a row or a column, as tables draw their cells.
      const std::uint8_t copies = (tag >> 4) & 7;
      for (std::uint8_t k = 0; k < copies; ++k) {
        morvath::PdfRect next = rects.back();
        if (tag & 0x80) next.y -= next.height < 0 ? -next.height : next.height;
        else next.x += next.width < 0 ? -next.width : next.width;
        rects.push_back(next);
      }
    } else {
      morvath::TextItem item;
      item.page = (tag & 2) ? 2 : 1;
      item.x = in.number(3.0f);
      item.y = in.number(3.0f);
      item.width = in.number(1.0f);
      item.font_size = in.number(0.1f);
      item.height = item.font_size;
      item.text = texts[(tag >> 2) % (sizeof texts / sizeof texts[0])];
      if ((tag >> 6) == 3) item.kind = morvath::ItemKind::image();
      items.push_back(item);
    }
  }
  const morvath::tables::RectTableFindings found = morvath::tables::detect_rect_tables(items, rects, 1);
  if (!found.tables.empty() && !found.regions.empty()) std::abort();
  for (const morvath::DetectedTable& table : found.tables) {
    std::set<std::size_t> once;
    for (const std::size_t i : table.item_indices) {
      if (i >= items.size() || items[i].kind.is_image() || !once.insert(i).second) std::abort();
    }
    for (const auto& row : table.cells)
      if (row.size() != table.cells.front().size()) std::abort();
  }
  return 0;
}
