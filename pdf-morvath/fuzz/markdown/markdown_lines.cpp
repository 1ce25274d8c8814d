// The line conversion over lines, blocks and structure roles decoded from
// the input: every float may come raw, so NaN and infinities come through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "markdown/line_conversion.h"
#include "support/fuzz_bytes.h"

namespace {

// Texts that reach the line tests: bullets, numbers, captions, leaders,
// backticks, addresses, drop capitals, section numbers, white space.
constexpr const char* words[] = {
    "\xE2\x80\xA2 Point", "1. Step", "Figure 2: Chart", "Chapter 1 ........ 5", "```", "T", "he quick",
    "2.1 Scope", "IV. Scope", "Contents:", "http://a.example/x.", "  ", "", "(1) x = 2", "Results and Discussion",
    "the body text goes on", "-", "12", "\xE4\xB8\xAD\xE6\x96\x87", "a - b", "\xFF\xFE", "word,", "Ab",
};
constexpr const char* fonts[] = {"Body", "Head", "CourierNew", "C2_0", "DejaVu Sans Mono", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvath;
  using namespace morvath::markdown;
  morvath::fuzz::FuzzBytes in{data, size};
  // Mostly small grid values, so that items meet on lines and pages as
  // often as they scatter.
  const auto number = [&] { return in.flagged_number(6.0f, -30); };
  MarkdownOptions options;
  const std::uint8_t flags = in.byte();
  options.emit_headings = flags & 1;
  options.emit_lists = flags & 2;
  options.emit_code_blocks = flags & 4;
  options.emit_page_markers = flags & 8;
  options.emit_bold = flags & 16;
  options.replace_dot_leaders = flags & 32;
  if (flags & 64) options.body_size_override = number();

  StructIndex index;
  LineConversionInput input;
  std::uint32_t page = 1;
  float y = 700;
  while (in.has(1) && input.lines.size() < 400) {
    const std::uint8_t op = in.byte();
    if (op % 16 == 15) {
      PageBlock block;
      block.markdown = "| b |\n| - |";
      block.y = number();
      block.x = number();
      if (op & 16) block.context = BlockContext{ChartRegion{number(), number(), number(), number()}, number()};
      (op & 32 ? input.image_blocks : input.table_blocks)[page + (op >> 6)].push_back(block);
      continue;
    }
    if (op % 16 == 14) {
      input.chart_regions[page].push_back(ChartRegion{number(), number(), number(), number()});
      continue;
    }
    if (op & 16) ++page;
    y = op & 32 ? number() : y - 12;
    TextLine line;
    line.page = page;
    line.y = y;
    line.gap_ratio = op & 64 ? 0.3f : 0.1f;
    float x = op & 128 ? number() : 72;
    const std::size_t count = op % 4;
    for (std::size_t i = 0; i < count; ++i) {
      TextItem item;
      const std::uint8_t pick = in.byte();
      item.text = words[pick % (sizeof words / sizeof *words)];
      item.font = fonts[(pick >> 5) % (sizeof fonts / sizeof *fonts)];
      item.page = page;
      item.x = x;
      item.y = y;
      const std::uint8_t style = in.byte();
      item.font_size = style & 1 ? number() : 10.0f + static_cast<float>(style >> 5) * 4.0f;
      item.width = style & 2 ? number() : static_cast<float>(item.text.size()) * 5.0f;
      item.is_bold = style & 4;
      item.is_italic = style & 8;
      item.is_underlined = style & 16;
      if (style & 16 && in.byte() & 1) {
        item.mcid = in.byte() % 8;
        index[page][*item.mcid] = structure::StructRole{static_cast<structure::StructRoleKind>(in.byte() % 50), {}};
      }
      x += item.width + 5;
      line.items.push_back(std::move(item));
    }
    input.lines.push_back(std::move(line));
  }
  if (flags & 128) input.struct_index = &index;
  input.in_chart_region = [](const TextItem& item, const std::vector<ChartRegion>& regions) {
    for (const ChartRegion& r : regions)
      if (item.x >= r.left() && item.x <= r.right() && item.y >= r.bottom() && item.y <= r.top()) return true;
    return false;
  };
  const std::string out = convert_lines_to_markdown(std::move(input), options);
  if (!out.empty() && out.back() != '\n') std::abort();
  return 0;
}
