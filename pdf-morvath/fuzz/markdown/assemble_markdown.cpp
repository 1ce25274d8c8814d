// The Markdown assembly on documents read from the input: each record gives
// an item (page, kind, raw-float coordinates, a text from a list), a
// rectangle, a segment, a chart region or a running flag; the first byte
// picks the switches. Item texts are valid UTF-8, so the Markdown must be.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/text/utf8.h"
#include "markdown/assemble_markdown.h"

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;

  bool has(std::size_t n) const { return size - pos >= n; }
  std::uint8_t byte() { return has(1) ? data[pos++] : 0; }
  float number() {
    // One byte picks a small value or four raw bytes.
    const std::uint8_t tag = byte();
    if (tag < 200) return static_cast<float>(tag) * 4.0f;
    float f = 0;
    if (has(4)) {
      std::memcpy(&f, data + pos, 4);
      pos += 4;
    }
    return f;
  }
};

const char* const texts[] = {"12",
                             "The words of a line in the running text",
                             "Harbour Survey Annual Notes",
                             "\u2022",
                             "1. A numbered item",
                             "Figure 2: A caption",
                             "https://example.org/a_(b)",
                             "```",
                             "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",
                             "\u4e2d\u6587\u4e2d\u6587",
                             "",
                             " ",
                             "Bold Heading",
                             "Page 3 of 9",
                             "3.3",
                             "[Image: Im1]",
                             "- ",
                             "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const std::uint8_t switches = in.byte();
  morvath::markdown::MarkdownOptions options;
  options.emit_images = switches & 1;
  options.remove_headers_footers = switches & 2;
  options.emit_page_markers = switches & 4;
  options.drop_page_number_lines = switches & 8;
  morvath::MarkdownContext context;
  if (switches & 16) context.removal_flags.emplace();
  if (switches & 32) context.chart_regions.emplace();
  context.page_count = in.byte();

  std::vector<morvath::TextItem> items;
  std::vector<morvath::PdfRect> rects;
  std::vector<morvath::LineSegment> segments;
  while (in.has(1) && items.size() + rects.size() < 6000) {
    const std::uint8_t op = in.byte();
    const std::uint32_t page = 1 + (in.byte() & 15);
    switch (op % 8) {
      case 0:
      case 1:
      case 2:
      case 3: {
        morvath::TextItem item;
        item.page = page;
        const std::uint8_t kind = op >> 3;
        item.kind = kind % 11 == 0   ? morvath::ItemKind::image()
                    : kind % 13 == 0 ? morvath::ItemKind::link("https://example.org/")
                    : kind % 17 == 0 ? morvath::ItemKind::form_field()
                                     : morvath::ItemKind::text();
        item.x = in.number();
        item.y = in.number();
        item.width = in.number();
        item.font_size = in.number();
        item.height = item.font_size;
        const std::uint8_t t = in.byte();
        item.text = texts[t % std::size(texts)];
        item.is_bold = t & 0x80;
        item.is_italic = t & 0x40;
        item.font = (t & 0x20) ? "Mono" : "F1";
        if (op & 0x80) item.mcid = op & 0x7F;
        items.push_back(std::move(item));
        break;
      }
      case 4:
      case 5:
        rects.push_back({in.number(), in.number(), in.number(), in.number(), page});
        break;
      case 6:
        segments.push_back({in.number(), in.number(), in.number(), in.number(), page});
        break;
      default:
        if (context.chart_regions && (op & 8)) {
          (*context.chart_regions)[page].push_back({in.number(), in.number(), in.number(), in.number()});
        } else if (context.removal_flags) {
          context.removal_flags->push_back(op & 16);
        }
        break;
    }
  }
  const std::string md = morvath::markdown::assemble_pdf_markdown(std::move(items), options, rects, segments, context);
  if (!kolvex::is_valid_utf8(md)) __builtin_trap();
  return 0;
}
