// The Markdown assembly on documents read from the input: each record gives
// an item (page, kind, raw-float coordinates, a text from a list), a
// rectangle, a segment, a chart region or a running flag; the first byte
// picks the switches. Item texts are valid UTF-8, so the Markdown must be.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text/utf8.h"
#include "markdown/assemble_markdown.h"
#include "support/assemble_texts.h"
#include "support/fuzz_bytes.h"

namespace {

constexpr const auto& texts = morvath::fuzz::assemble_texts;

// Small values below 200, in steps of 4.
float number(morvath::fuzz::FuzzBytes& in) { return in.number(4.0f, 200); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvath::fuzz::FuzzBytes in{data, size};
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
        item.x = number(in);
        item.y = number(in);
        item.width = number(in);
        item.font_size = number(in);
        item.height = item.font_size;
        const std::uint8_t t = in.byte();
        item.text = std::string(texts[t % texts.size()]);
        item.is_bold = t & 0x80;
        item.is_italic = t & 0x40;
        item.font = (t & 0x20) ? "Mono" : "F1";
        if (op & 0x80) item.mcid = op & 0x7F;
        items.push_back(std::move(item));
        break;
      }
      case 4:
      case 5:
        rects.push_back({number(in), number(in), number(in), number(in), page});
        break;
      case 6:
        segments.push_back({number(in), number(in), number(in), number(in), page});
        break;
      default:
        if (context.chart_regions && (op & 8)) {
          (*context.chart_regions)[page].push_back({number(in), number(in), number(in), number(in)});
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
