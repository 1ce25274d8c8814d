// The ruling-line table detector on geometry read from the input: segments
// and text items with raw float coordinates (NaN and infinities too), a few
// texts of the kinds the detector looks at, and two pages. Every table must
// name items of the set in ascending order, each once, in rows of one width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tables/ruled/line_tables.h"
#include "support/fuzz_bytes.h"

namespace {

const char* const texts[] = {"12",      "3.50",       "Name",  "Total:", "Table 3: Results", "____",
                             "Signed:", "(",          ")",     "",       " ",                "a b c d e f",
                             "Region",  "2024 2025", "\u00e9t\u00e9", "x_1"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvath::fuzz::FuzzBytes in{data, size};
  const bool with_grids = (in.byte() & 1) != 0;
  const bool with_rule_only = (in.byte() & 1) != 0;
  std::vector<morvath::TextItem> items;
  std::vector<morvath::LineSegment> segments;
  while (in.has(1) && items.size() + segments.size() < 4000) {
    const std::uint8_t tag = in.byte();
    const std::uint32_t page = 1 + (tag >> 7);
    if (tag & 1) {
      morvath::LineSegment s;
      s.x1 = in.number(4.0f);
      s.y1 = in.number(4.0f);
      // Mostly axis-aligned, as rules are.
      s.x2 = (tag & 2) ? s.x1 : in.number(4.0f);
      s.y2 = (tag & 4) ? s.y1 : in.number(4.0f);
      s.page = page;
      segments.push_back(s);
    } else {
      morvath::TextItem item;
      item.page = page;
      item.x = in.number(4.0f);
      item.y = in.number(4.0f);
      item.width = in.number(1.0f);
      item.font_size = item.height = 10;
      item.kind = (tag & 2) ? morvath::ItemKind::image() : morvath::ItemKind::text();
      item.text = texts[(tag >> 2) % (sizeof texts / sizeof texts[0])];
      items.push_back(item);
    }
  }
  for (const morvath::DetectedTable& table :
       morvath::tables::detect_line_tables(items, segments, 1, with_grids, with_rule_only)) {
    for (std::size_t i = 0; i < table.item_indices.size(); ++i) {
      if (table.item_indices[i] >= items.size()) std::abort();
      if (i > 0 && table.item_indices[i] <= table.item_indices[i - 1]) std::abort();
    }
    for (const auto& row : table.cells)
      if (row.size() != table.cells.front().size()) std::abort();
  }
  return 0;
}
