// The alignment-only table detector on item sets read from the input: each
// record gives an item's coordinates and size (raw floats: NaN and
// infinities too), its style flags and a text. Every table must name items
// of the set, ascending and each once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tables/text_aligned/detect_heuristic.h"
#include "support/fuzz_bytes.h"

namespace {

const char* const texts[] = {"12",    "3.50", "1,200 3,400 (560) 12%", "Total:", "The words of a line",
                             "con-",  "$",    "\u05e9\u05dc\u05d5\u05dd", "Item ........ 4",  "",
                             " ",     "kg",   "1.2 Scope of the work",   "\u2014",  "Region"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvath::fuzz::FuzzBytes in{data, size};
  const float body = in.number(0.1f);
  const bool small_only = (in.byte() & 1) != 0;
  const float width = in.number(4.0f);
  std::vector<morvath::TextItem> items;
  while (in.has(1) && items.size() < 3000) {
    const std::uint8_t flags = in.byte();
    morvath::TextItem item;
    item.page = 1;
    item.x = in.number(3.0f);
    item.y = in.number(3.0f);
    item.width = in.number(2.0f);
    item.font_size = in.number(0.1f);
    item.height = item.font_size;
    item.is_strikethrough = (flags & 1) != 0;
    item.is_underlined = (flags & 2) != 0;
    item.text = texts[(flags >> 2) % (sizeof texts / sizeof texts[0])];
    items.push_back(item);
  }
  for (const morvath::DetectedTable& table : morvath::detect_heuristic_tables(items, body, small_only, width)) {
    for (std::size_t i = 0; i < table.item_indices.size(); ++i) {
      if (table.item_indices[i] >= items.size()) std::abort();
      if (i > 0 && table.item_indices[i] <= table.item_indices[i - 1]) std::abort();
    }
  }
  return 0;
}
