// The line conversion over crafted documents: many one-line pages, one page
// of very many items, a page of stacked bold lines (the split-title and
// heading scans), and a page of many image blocks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "markdown/line_conversion.h"

namespace {

using morvath::TextItem;
using morvath::TextLine;
using morvath::markdown::LineConversionInput;
using morvath::markdown::PageBlock;

TextItem item(std::string text, float x, float y, std::uint32_t page, bool bold = false) {
  TextItem i;
  i.width = static_cast<float>(text.size()) * 5.0f;
  i.text = std::move(text);
  i.x = x;
  i.y = y;
  i.font_size = 10;
  i.height = 10;
  i.page = page;
  i.font = "Body";
  i.is_bold = bold;
  return i;
}

TextLine line_of(std::vector<TextItem> items) {
  TextLine line;
  line.y = items.front().y;
  line.page = items.front().page;
  line.gap_ratio = 0.1f;
  line.items = std::move(items);
  return line;
}

void run(benchmark::State& state, const std::vector<TextLine>& lines, const LineConversionInput& blocks = {}) {
  for (auto _ : state) {
    LineConversionInput input = blocks;
    input.lines = lines;
    benchmark::DoNotOptimize(morvath::markdown::convert_lines_to_markdown(std::move(input), {}));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

void one_line_pages(benchmark::State& state) {
  std::vector<TextLine> lines;
  for (std::uint32_t p = 1; p <= 10000; ++p) lines.push_back(line_of({item("A line of text on its page", 72, 700, p, p % 3 == 0)}));
  run(state, lines);
}
BENCHMARK(one_line_pages)->Unit(benchmark::kMillisecond);

void many_items_one_page(benchmark::State& state) {
  std::vector<TextLine> lines;
  for (int r = 0; r < 5000; ++r) {
    std::vector<TextItem> items;
    const float y = 800 - static_cast<float>(r) * 0.5f;
    for (int c = 0; c < 20; ++c) items.push_back(item(c % 5 ? "word" : "Big", 72 + 30.0f * static_cast<float>(c), y, 1, r % 7 == 0));
    lines.push_back(line_of(std::move(items)));
  }
  run(state, lines);
}
BENCHMARK(many_items_one_page)->Unit(benchmark::kMillisecond);

void stacked_bold_lines(benchmark::State& state) {
  std::vector<TextLine> lines;
  for (int r = 0; r < 20000; ++r) {
    const float y = 100 + static_cast<float>(r % 2) * 0.1f + static_cast<float>(r) * 0.0001f;
    lines.push_back(line_of({item(r % 2 ? "Bold Title Words" : "Second Part", 72 + static_cast<float>(r % 50), y, 1, true)}));
  }
  run(state, lines);
}
BENCHMARK(stacked_bold_lines)->Unit(benchmark::kMillisecond);

void many_image_blocks(benchmark::State& state) {
  std::vector<TextLine> lines;
  LineConversionInput blocks;
  for (int r = 0; r < 5000; ++r) {
    const float y = 800 - static_cast<float>(r) * 0.1f;
    lines.push_back(line_of({item("the body text of the page goes on here", 72, y, 1)}));
    blocks.image_blocks[1].push_back(PageBlock{"![i](i.png)", std::nullopt, -static_cast<float>(r), 72});
  }
  run(state, lines, blocks);
}
BENCHMARK(many_image_blocks)->Unit(benchmark::kMillisecond);

// Prose whose wrapped lines open with years and marks, between typed items
// and paragraphs after them: every marked line is judged against its
// column's edge and its list's sequence, on pages of 60 lines.
void marked_lines(benchmark::State& state) {
  static const char* const texts[] = {
      "and the lines of the page run on in the same measure and the line of",
      "2003. As the work went on, more people came and the hall was full",
      "1. Open the box",
      "2. Take the old wrapping out and keep it for the next parcel that",
      "goes out. Wash it in warm water. Let it dry.",
      "A parcel that rattles is likely to break on the way, so fill every",
      "- 5 degrees by night, and the pipes froze in the old mill by the",
      "a) keep the present system",
  };
  std::vector<TextLine> lines;
  for (int r = 0; r < 60000; ++r) {
    const auto page = static_cast<std::uint32_t>(1 + r / 60);
    const float y = 760 - 12.0f * static_cast<float>(r % 60);
    lines.push_back(line_of({item(texts[(r * 7 + r / 3) % 8], 72, y, page)}));
  }
  run(state, lines);
}
BENCHMARK(marked_lines)->Unit(benchmark::kMillisecond);

}  // namespace
