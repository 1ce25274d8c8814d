// Builds a document from the input bytes (a small construction language, so
// that every input is a valid tree) and writes it as Markdown.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/document.h"
#include "render/markdown/render_markdown.h"

namespace {

using namespace converter;

// A single cursor i_ walks the input, and each choice below reads the next byte. Counts come from
// a modulo and nesting stops at max_depth, so any byte string, the empty one included, yields a
// finite document.
class Builder {
 public:
  Builder(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}

  // Top-level blocks start at depth 0 and footnote bodies at depth 1, with zero to three
  // footnotes. An empty input gives an empty Document, because every count reads 0.
  Document document() {
    Document d;
    d.blocks = blocks(0);
    const int notes = byte() % 4;
    for (int k = 0; k < notes; ++k) {
      Footnote fn;
      fn.id = small_name();
      fn.blocks = blocks(1);
      d.footnotes.push_back(std::move(fn));
    }
    return d;
  }

 private:
  static constexpr int max_depth = 10;

  // Past the end it returns 0 without advancing. Each count then becomes 0 and each switch takes
  // its zero case, so recursion ends once the bytes run out.
  std::uint8_t byte() { return i_ < n_ ? p_[i_++] : 0; }

  // The selector byte chooses a one-byte value, zero, a value within 255 of UINT64_MAX, or a value
  // built from two more bytes. List starts therefore reach both extremes.
  std::uint64_t number() {
    switch (byte() % 4) {
      case 0: return byte();
      case 1: return 0;
      case 2: return UINT64_MAX - byte();
      default: return static_cast<std::uint64_t>(byte()) << 8 | byte();
    }
  }

  // Raw bytes from the input, markup characters and invalid UTF-8 included.
  std::string text() {
    // The length is 0 to 23 bytes. The loop also stops at the end of input, so the last string can
    // be shorter than its length byte says.
    const std::size_t len = byte() % 24;
    std::string s;
    for (std::size_t k = 0; k < len && i_ < n_; ++k) s += static_cast<char>(p_[i_++]);
    return s;
  }

  // There are only four possible names, "a" to "d". Repeated and dangling ids among bookmarks,
  // anchors, footnotes and link targets are therefore common.
  std::string small_name() { return std::string(1, static_cast<char>('a' + byte() % 4)); }

  std::vector<Inline> inlines(int depth) {
    std::vector<Inline> v;
    const int count = byte() % 6;
    for (int k = 0; k < count; ++k) v.push_back(inline_(depth));
    return v;
  }

  // Cases 0 and 8, and case 1 once max_depth is reached, all fall through to Text, whose flags
  // come from the same op byte. For example, op 0x98 gives 152 % 9 = 8, so Text, bold and code
  // (0x80 and 0x08 are both set), not italic or strike.
  Inline inline_(int depth) {
    const std::uint8_t op = byte();
    switch (op % 9) {
      case 1:
        if (depth < max_depth) {
          Link l;
          l.target.kind = static_cast<LinkTarget::Kind>(byte() % 3);
          l.target.value = byte() % 2 ? small_name() : text();
          l.content = inlines(depth + 1);
          return l;
        }
        break;
      case 2: {
        Image img;
        img.alt = text();
        const std::uint8_t src = byte() % 3;
        // A src of 0 leaves the image source at its default.
        if (src == 1) img.src = ImageSource::from_url(text());
        if (src == 2) img.src = ImageSource::from_asset(byte());
        return img;
      }
      case 3: return Bookmark{small_name()};
      case 4: return FootnoteRef{small_name()};
      case 5: return LineBreak{};
      case 6: return Math{text()};
      // The selector and the checked state share one byte. For example, op 0x10 is 16 % 9 = 7, so
      // the result is a checked box.
      case 7: return Checkbox{(op & 0x10) != 0};
      default: break;
    }
    Text t;
    t.text = text();
    t.bold = op & 0x10;
    t.italic = op & 0x20;
    t.strike = op & 0x40;
    t.code = (op & 0x80) && (op & 0x08);
    return t;
  }

  std::vector<Block> blocks(int depth) {
    std::vector<Block> v;
    const int count = byte() % 4;
    for (int k = 0; k < count; ++k) v.push_back(block(depth));
    return v;
  }

  Block block(int depth) {
    const std::uint8_t op = byte();
    // The op byte is read before the depth test, so the byte stream stays aligned. At the limit
    // every block is a paragraph whose inlines are also at max_depth, so no Link is made and the
    // recursion stops.
    if (depth >= max_depth) return Paragraph{inlines(max_depth)};
    // A remainder of 1 has no case and becomes a Paragraph through default.
    switch (op % 8) {
      case 0: {
        Heading h;
        // Levels 0 to 8 include values outside the ATX heading range of 1 to 6.
        h.level = byte() % 9;
        h.content = inlines(depth + 1);
        if (op & 0x80) h.anchor = small_name();
        return h;
      }
      case 2: {
        List l;
        l.style = static_cast<ListStyle>(byte() % 7);
        l.start = number();
        const int items = byte() % 4;
        for (int k = 0; k < items; ++k) {
          ListItem item;
          item.blocks = blocks(depth + 1);
          if (byte() % 4 == 0) item.label = text();
          l.items.push_back(std::move(item));
        }
        return l;
      }
      case 3: {
        Table t;
        const int rows = byte() % 4;
        for (int r = 0; r < rows; ++r) {
          TableRow row;
          const int cols = byte() % 4;
          for (int c = 0; c < cols; ++c) {
            if (byte() % 5 == 0) {
              // About one slot in five is a covered slot. Each row reads its own column count, so
              // rows can have different widths.
              row.push_back(TableCell::covered_slot(0, 0));
            } else {
              TableCell cell;
              cell.content = blocks(depth + 1);
              row.push_back(std::move(cell));
            }
          }
          t.rows.push_back(std::move(row));
        }
        // The header row count can exceed the number of rows, for example 2 header rows over an
        // empty table.
        t.header_rows = byte() % 3;
        t.unwrap_single_cell = op & 0x80;
        return t;
      }
      case 4: return Quote{blocks(depth + 1)};
      case 5: {
        Code c;
        c.text = text();
        if (op & 0x80) c.language = text();
        return c;
      }
      case 6: return ThematicBreak{};
      case 7: return DisplayMath{text()};
      default: return Paragraph{inlines(depth + 1)};
    }
  }

  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t i_ = 0;
};

}  // namespace

// The same document is rendered twice. The run aborts when a non-empty output does not end in a
// newline, or when the two renderings differ.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Document doc = Builder(data, size).document();
  const std::string out = render_markdown(doc);
  if (!out.empty() && out.back() != '\n') std::abort();
  if (render_markdown(doc) != out) std::abort();
  return 0;
}
