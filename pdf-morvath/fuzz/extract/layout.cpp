// The page layout on item sets read from the input: each record gives an
// item's page, kind, coordinates (raw floats: NaN and infinities too) and
// text; the tail adds picture boxes and chart regions. Every item must come
// back in exactly one line.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "extract/layout/page_layout.h"
#include "support/fuzz_bytes.h"

namespace {

const char* const texts[] = {"12", "The words of a line", "more words in lowercase here", "\u2022",
                             "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", "\u4e2d\u6587\u4e2d\u6587", "",
                             " ", "Bold Heading", "x"};

// Small values below 200, in steps of 4.
float number(morvath::fuzz::FuzzBytes& in) { return in.number(4.0f, 200); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvath::fuzz::FuzzBytes in{data, size};
  std::vector<morvath::TextItem> items;
  morvath::PageRegions images, charts;
  std::map<std::uint32_t, float> ratios;
  std::set<std::uint32_t> tables;
  while (in.has(1) && items.size() < 4000) {
    const std::uint8_t op = in.byte();
    const std::uint32_t page = 1 + (op >> 6);
    if ((op & 0x3F) < 48) {
      morvath::TextItem item;
      item.page = page;
      item.kind = (op & 7) == 7 ? morvath::ItemKind::image() : morvath::ItemKind::text();
      item.x = number(in);
      item.y = number(in);
      item.width = number(in);
      item.font_size = number(in);
      item.height = item.font_size;
      const std::uint8_t t = in.byte();
      item.text = texts[t % std::size(texts)];
      item.is_bold = t & 0x80;
      items.push_back(std::move(item));
    } else if ((op & 0x3F) < 56) {
      const morvath::RegionBox box{number(in), number(in), number(in), number(in)};
      ((op & 1) ? charts : images)[page].push_back(box);
    } else if ((op & 0x3F) < 60) {
      charts[page];  // an empty list of charts
    } else if ((op & 0x3F) < 62) {
      ratios[page] = number(in);
    } else {
      tables.insert(page);
    }
  }
  const std::size_t n = items.size();
  const morvath::RunningItemTests running = {
      [](const std::vector<morvath::TextItem>& all, std::uint32_t) {
        std::vector<bool> flags(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) flags[i] = all[i].text == "12";
        return flags;
      },
      [](const morvath::TextItem& item) { return item.text == "12" && !(item.y >= 100 && item.y <= 720); }};
  const bool drop = size > 0 && (data[0] & 1);
  std::size_t kept = n;
  if (drop)
    for (const auto& item : items) kept -= item.text == "12";
  std::size_t placed = 0;
  for (const auto& line : morvath::layout_text_lines(std::move(items), ratios, tables, charts, images, drop, running)) {
    if (line.items.empty()) __builtin_trap();
    placed += line.items.size();
  }
  if (placed != kept) __builtin_trap();
  return 0;
}
