// Writes seed inputs for the Markdown fuzz targets when KOLVEX_FUZZ_SEEDS is
// set: documents of items, rectangles and segments for the assembly, lines
// with blocks and roles for the line conversion, and Markdown for the
// clean-up, each in the records its target reads.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/assemble_texts.h"
#include "support/fuzz_seed_test.h"
#include "support/layout_pages.h"
#include "support/running_items_input.h"

namespace morvath::testing {
namespace {

// A byte below 256 that is `index` modulo `count` with the `flags` bits
// set, or `index` itself when none is.
unsigned pick(unsigned index, unsigned count, unsigned flags, unsigned flag_mask) {
  // Walks index, index + count, index + 2·count and so on below 256, so any byte returned is
  // congruent to index modulo count while its masked bits equal flags; e.g. index 3, count 10,
  // flags 0x80, mask 0xE0 gives 133 (0x85).
  for (unsigned b = index; b < 256; b += count)
    if ((b & flag_mask) == flags) return b;
  // No candidate had the bits, so the top bits are simply those of index itself.
  return index;
}

// The assembly target's input: switches, the page count, then records.
class AssembleInput {
 public:
  // The three styles sit in the top three bits, the ones pick tests with the mask 0xE0, and may be
  // or-ed together.
  enum Style : unsigned { Bold = 0x80, Italic = 0x40, Mono = 0x20 };
  // Every seed begins with these two bytes; the records the builder methods append follow in call
  // order.
  AssembleInput(unsigned switches, unsigned page_count) { bytes_.byte(switches).byte(page_count); }

  // Appends one item record: the op byte, the page made zero-based, x, y, width and font size,
  // then one byte naming a text from the fuzz list with the style in its top bits.
  AssembleInput& item(const TextItem& item, unsigned style = 0, std::optional<unsigned> mcid = std::nullopt) {
    // Built once from fuzz::assemble_texts so that closest_text can return an index into it.
    static const std::vector<std::string_view> texts(fuzz::assemble_texts.begin(), fuzz::assemble_texts.end());
    // op >> 3 picks the kind: 1 text, 0 an image, 13 a link, 17 a field;
    // from 16 on the op's low seven bits are the MCID.
    unsigned kind = item.kind.is_image() ? 0 : item.kind.is_form_field() ? 17 : item.kind.is_link() ? 13 : 1;
    // Only a text item turns into the tagged kind; an image, link or field keeps its kind even
    // when an MCID is given.
    if (mcid && kind == 1) kind = 18;
    // Only the MCID's two low bits fit beside the kind: a plain text item gives 1 << 3 = 8, a link
    // 13 << 3 = 104, and text with MCID 7 gives 18 << 3 | 3 = 147.
    const unsigned op = kind << 3 | (mcid ? *mcid & 3 : 0);
    // TextItem pages count from 1 while the record stores them from 0, so page 1 is written as 0.
    bytes_.byte(op).byte(item.page - 1);
    number(item.x).number(item.y).number(item.width).number(item.font_size);
    // The closest text's index, lifted by multiples of the list size until its top three bits
    // equal style.
    bytes_.byte(
        pick(static_cast<unsigned>(closest_text(item.text, texts)), static_cast<unsigned>(texts.size()), style, 0xE0));
    return *this;
  }
  // Items added in bulk carry no style and no MCID.
  AssembleInput& items(const std::vector<TextItem>& items) {
    for (const TextItem& i : items) item(i);
    return *this;
  }
  // A record with op 4, then the zero-based page and x, y, width and height.
  AssembleInput& rect(std::uint32_t page, float x, float y, float w, float h) {
    bytes_.byte(4).byte(page - 1);
    return number(x).number(y).number(w).number(h);
  }
  // Op 6 and the two end points, (x1, y1) then (x2, y2).
  AssembleInput& segment(std::uint32_t page, float x1, float y1, float x2, float y2) {
    bytes_.byte(6).byte(page - 1);
    return number(x1).number(y1).number(x2).number(y2);
  }
  // Op 15 and two corners of a region; the charts seed places its bars and their labels inside
  // one.
  AssembleInput& chart(std::uint32_t page, float x0, float y0, float x1, float y1) {
    bytes_.byte(15).byte(page - 1);
    return number(x0).number(y0).number(x1).number(y1);
  }
  // A two-byte record with no numbers: op 23 for true, 7 for false, and a page byte of 0.
  AssembleInput& removal(bool flag) {
    bytes_.byte(flag ? 23 : 7).byte(0);
    return *this;
  }
  std::string str() const { return bytes_.str(); }

 private:
  // Every coordinate and size of this input goes through SeedBytes::number with the same two
  // arguments.
  AssembleInput& number(float v) {
    bytes_.number(v, 4.0f, 200);
    return *this;
  }
  SeedBytes bytes_;
};

// Three rows of three cells on a 100 by 20 grid whose left edge is x 72 and top edge is y top,
// each text 4 points in and 14 points down; with top 700 the rows sit at 686, 666 and 646 and the
// columns at 76, 176 and 276.
std::vector<TextItem> ruled_table_items(std::uint32_t page, float top) {
  std::vector<TextItem> items;
  const char* cells[3][3] = {{"Region", "2024", "2025"}, {"North", "12", "3.3"}, {"South", "12", "3.3"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) items.push_back(text_item(cells[r][c], 76 + 100.0f * c, top - 20.0f * r - 14, page));
  return items;
}

// Builds one seed per layout case and writes them all together under the target's name.
TEST(MarkdownFuzzSeeds, AssembleMarkdown) {
  // Switches 1|2|4|8 = 15 over two pages of running prose.
  AssembleInput prose(1 | 2 | 4 | 8, 2);
  prose.items(prose_pages(2, 6));

  AssembleInput structured(1 | 4, 1);
  // A 20-point bold title above two lines of words at y 700 and 688, 12 points apart.
  structured.item(text_item("Harbour Survey Annual Notes", 72, 740, 1, 20), AssembleInput::Bold);
  std::vector<TextItem> body;
  add_words(body, 1, 72, 700, {"The", "words", "of", "a", "line"});
  add_words(body, 1, 72, 688, {"in", "the", "running", "text"});
  structured.items(body);
  // One line has a bullet with a numbered item 12 points right of it; the next puts the same
  // numbered text alone at x 72.
  structured.item(text_item("\u2022", 72, 660, 1)).item(text_item("1. A numbered item", 84, 660, 1));
  structured.item(text_item("1. A numbered item", 72, 648, 1));
  structured.item(text_item("```", 72, 620, 1), AssembleInput::Mono)
      .item(text_item("x", 72, 608, 1), AssembleInput::Mono);
  // The italic caption at y 500 lies lower than the image item at y 520.
  structured.item(text_item("Figure 2: A caption", 72, 500, 1), AssembleInput::Italic);
  TextItem picture = text_item("[Image: Im1]", 72, 520, 1, 10, 200);
  picture.kind = ItemKind::image();
  structured.item(picture);
  TextItem link = text_item("https://example.org/a_(b)", 72, 480, 1);
  link.kind = ItemKind::link("https://example.org/");
  structured.item(link);
  TextItem field = text_item("x", 300, 480, 1);
  field.kind = ItemKind::form_field();
  // The footer text sits at y 20, far below the body lines.
  structured.item(field).item(text_item("Page 3 of 9", 280, 20, 1));

  AssembleInput ruled(0, 1);
  ruled.items(ruled_table_items(1, 700));
  // Four horizontal rules at y 700, 680, 660 and 640 from x 72 to 372.
  for (int r = 0; r <= 3; ++r) ruled.segment(1, 72, 700 - 20.0f * r, 372, 700 - 20.0f * r);
  // Four vertical rules at x 72, 172, 272 and 372 from y 700 to 640, closing the grid around the
  // nine cells of ruled_table_items(1, 700).
  for (int c = 0; c <= 3; ++c) ruled.segment(1, 72 + 100.0f * c, 700, 72 + 100.0f * c, 640);

  AssembleInput boxed(2, 1);
  boxed.items(ruled_table_items(1, 600));
  // Instead of rules, each cell gets its own 100 by 20 rectangle starting at y 580, 560 or 540, so
  // row 0's text at 586 lies between 580 and 600.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) boxed.rect(1, 72 + 100.0f * c, 580 - 20.0f * r, 100, 20);

  AssembleInput charts(32 | 16, 2);
  // Five bars 40 points apart from x 100 to 260, 20 wide and 20 to 100 tall, each with an 8-point
  // label at y 88.
  for (int i = 0; i < 5; ++i) {
    charts.rect(1, 100 + 40.0f * i, 100, 20, 20.0f * (i + 1));
    charts.item(text_item("12", 100 + 40.0f * i, 88, 1, 8));
  }
  // The region from (96, 80) to (300, 220) holds every bar (right edge 280, top 200) and every
  // label.
  charts.chart(1, 96, 80, 300, 220).removal(true).removal(false);
  charts.items(running_footer_pages(2));

  AssembleInput tagged(1, 1);
  for (unsigned i = 0; i < 6; ++i) tagged.item(text_item("The words of a line", 72, 700 - 12.0f * i, 1), 0, i);
  // MCID 7 is written as 3.
  tagged.item(text_item("Bold Heading", 72, 740, 1, 16), AssembleInput::Bold, 7);

  std::vector<TextItem> scripts;
  add_words(scripts, 1, 400, 700, {"\u05e9\u05dc\u05d5\u05dd", "\u05e2\u05d5\u05dc\u05dd"});
  add_words(scripts, 1, 72, 680, {"\u4e2d\u6587\u4e2d\u6587"});
  // A NaN x and, on page 2, an infinite y; the seed built from these declares three pages.
  scripts.push_back(text_item("x", std::numeric_limits<float>::quiet_NaN(), 600, 1));
  scripts.push_back(text_item("12", 100, std::numeric_limits<float>::infinity(), 2));

  write_seeds("assemble_markdown", {
                                       {"prose", prose.str()},
                                       {"structured", structured.str()},
                                       {"ruled_table", ruled.str()},
                                       {"boxed_table", boxed.str()},
                                       {"charts", charts.str()},
                                       {"tagged", tagged.str()},
                                       {"scripts_and_odd_values", AssembleInput(15, 3).items(scripts).str()},
                                       {"two_columns", AssembleInput(0, 1).items(stacked_lines(30)).str()},
                                   });
}

// The line conversion target's input: option flags, then lines of items
// picked from its word and font lists, table and image blocks and chart
// regions.
class LinesInput {
 public:
  // The 23 words, numbered 0 to 22; line() relies on that count by stepping its byte by 23.
  enum Word : unsigned {
    Bullet,
    Step,
    Figure,
    Leader,
    Fence,
    DropT,
    DropRest,
    Scope,
    Roman,
    Contents,
    Url,
    Blank,
    Empty,
    Equation,
    Results,
    Body,
    Dash,
    Twelve,
    Cjk,
    Minus,
    Invalid,
    Comma,
    Ab
  };
  // Six fonts, 0 to 5, matching the (c >> 5) % 6 test in line().
  enum Font : unsigned { BodyFont, Head, Courier, Cid, Mono, NoFont };
  struct Piece {
    Piece(Word w, Font f = BodyFont, unsigned size = 0, bool b = false, bool i = false,
          std::optional<std::pair<unsigned, unsigned>> role = std::nullopt)
        : word(w), font(f), size_code(size), bold(b), italic(i), mcid_role(role) {}
    Word word;
    Font font;
    unsigned size_code;  // 10 + 4 * code points
    bool bold;
    bool italic;
    std::optional<std::pair<unsigned, unsigned>> mcid_role;  // MCID, role
  };

  // The flags are the seed's first byte.
  explicit LinesInput(unsigned flags) { bytes_.byte(flags); }

  // Appends one line record: the op byte, then y and x when given, then two bytes per piece plus a
  // role record for a piece with an MCID.
  LinesInput& line(const std::vector<Piece>& pieces, bool next_page = false, std::optional<float> y = std::nullopt,
                   std::optional<float> x = std::nullopt, bool wide_gaps = false) {
    // The piece count takes the two low bits, so a line holds at most three pieces; 16 marks a new
    // page, 32 and 128 that y and x follow, 64 wide gaps.
    const unsigned op = static_cast<unsigned>(pieces.size() & 3) | (next_page ? 16 : 0) | (y ? 32 : 0) |
                        (wide_gaps ? 64 : 0) | (x ? 128 : 0);
    bytes_.byte(op);
    if (y) number(*y);
    if (x) number(*x);
    for (const Piece& p : pieces) {
      unsigned b = p.word;
      // Steps by 23 so the byte modulo 23 stays the word, stopping at the first byte whose bits
      // from 5 up give the font modulo 6; e.g. Body (15) in Mono (4) tries 15, 38, 61, 84 and 107
      // and takes 130. If none fits, the word's own index is kept.
      for (unsigned c = p.word; c < 256; c += 23)
        if ((c >> 5) % 6 == p.font) {
          b = c;
          break;
        }
      bytes_.byte(b);
      // Size code in the top three bits (so 0 to 7), 4 for bold, 8 for italic, 16 for a role
      // record following.
      bytes_.byte(p.size_code << 5 | (p.bold ? 4 : 0) | (p.italic ? 8 : 0) | (p.mcid_role ? 16 : 0));
      // The role record: a 1, the MCID, then the role, one byte each.
      if (p.mcid_role) bytes_.byte(1).byte(p.mcid_role->first).byte(p.mcid_role->second);
    }
    return *this;
  }
  LinesInput& block(bool image, unsigned page_ahead, float y, float x) {
    // Op 15, 32 for an image block, and the pages ahead in bits 6 and 7; then y before x.
    bytes_.byte(15 | (image ? 32 : 0) | page_ahead << 6);
    return number(y).number(x);
  }
  LinesInput& chart(float x0, float y0, float x1, float y1) {
    // Op 14 and the region's two corners.
    bytes_.byte(14);
    return number(x0).number(y0).number(x1).number(y1);
  }
  std::string str() const { return bytes_.str(); }

 private:
  LinesInput& number(float v) {
    // All numbers of this input use SeedBytes::flagged_number with the same two arguments.
    bytes_.flagged_number(v, 6.0f, -30);
    return *this;
  }
  SeedBytes bytes_;
};

TEST(MarkdownFuzzSeeds, MarkdownLines) {
  using L = LinesInput;
  // Flag bits 1 to 32, six in all; tagged adds 128 and odd adds 64.
  const unsigned all = 1 | 2 | 4 | 8 | 16 | 32;
  L headings(all);
  // Size code 2 makes the first heading 10 + 4 × 2 = 18 points; the Roman heading opens a new page
  // at y 700.
  headings.line({{L::Results, L::Head, 2, true}}, false, 720.0f)
      .line({{L::Body}, {L::Body}, {L::Comma}})
      .line({{L::Body}, {L::Ab}})
      .line({{L::Scope, L::Head, 1, true}})
      .line({{L::Body}})
      .line({{L::Roman, L::Head, 1}}, true, 700.0f)
      .line({{L::Body}, {L::Body}});
  L lists(all);
  lists.line({{L::Bullet}}, false, 700.0f)
      .line({{L::Bullet}})
      .line({{L::Step}})
      .line({{L::Step}, {L::Body}})
      .line({{L::Dash}, {L::Body}})
      .line({{L::Equation}})
      .line({{L::Minus}});
  L code(all);
  // Fences in Courier around lines in Mono, then a body line after the closing fence.
  code.line({{L::Fence, L::Courier}}, false, 700.0f)
      .line({{L::Body, L::Mono}})
      .line({{L::Minus, L::Mono}})
      .line({{L::Fence, L::Courier}})
      .line({{L::Body}});
  L contents(all);
  // Leaders run on to a second page, then an italic Figure line and a URL line.
  contents.line({{L::Contents, L::Head, 1, true}}, false, 720.0f)
      .line({{L::Leader}})
      .line({{L::Leader}})
      .line({{L::Leader}}, true, 700.0f)
      .line({{L::Figure, L::BodyFont, 0, false, true}})
      .line({{L::Url}});
  L blocks(1 | 8);
  // Flags 1|8 = 9; the Twelve line at (120, 500) lies inside the chart region from (60, 400) to
  // (300, 560), and the last block has a page-ahead of 1 after the new page.
  blocks.line({{L::Body}}, false, 700.0f)
      .block(false, 0, 650, 72)
      .block(true, 0, 600, 100)
      .chart(60, 400, 300, 560)
      .line({{L::Twelve}}, false, 500.0f, 120.0f)
      .line({{L::Body}}, true, 700.0f)
      .block(false, 1, 690, 72);
  L tagged(all | 128);
  // Each line's single piece has its own MCID, 0 to 4, with a role byte beside it.
  tagged.line({{L::Results, L::Head, 1, false, false, std::pair{0u, 13u}}}, false, 720.0f)
      .line({{L::Body, L::BodyFont, 0, false, false, std::pair{1u, 19u}}})
      .line({{L::Bullet, L::BodyFont, 0, false, false, std::pair{2u, 21u}}})
      .line({{L::Body, L::BodyFont, 0, false, false, std::pair{3u, 36u}}})
      .line({{L::Twelve, L::BodyFont, 0, false, false, std::pair{4u, 27u}}});
  L drop_cap(all);
  // A size-code-7 (38-point) DropT followed on the same line by DropRest at body size, then two
  // body lines.
  drop_cap.line({{L::DropT, L::Head, 7}, {L::DropRest}}, false, 700.0f).line({{L::Body}}).line({{L::Body}});
  L odd(all | 64);
  // A NaN y, then an infinite x with wide gaps, then a y of -1.0e30 on a new page.
  odd.line({{L::Cjk, L::Cid}, {L::Invalid, L::NoFont}}, false, std::numeric_limits<float>::quiet_NaN())
      .line({{L::Blank}, {L::Empty}}, false, std::nullopt, std::numeric_limits<float>::infinity(), true)
      .line({{L::Body}}, true, -1.0e30f);
  std::string odd_bytes = odd.str();
  // The body size override comes right after the flags.
  odd_bytes.insert(1, SeedBytes().flagged_number(9, 6.0f, -30).str());
  write_seeds("markdown_lines", {
                                    {"headings", headings.str()},
                                    {"lists", lists.str()},
                                    {"code", code.str()},
                                    {"contents", contents.str()},
                                    {"blocks_and_charts", blocks.str()},
                                    {"tagged_roles", tagged.str()},
                                    {"drop_cap", drop_cap.str()},
                                    {"odd_values", odd_bytes},
                                });
}

TEST(MarkdownFuzzSeeds, MarkdownPostprocess) {
  // Each postprocess seed is one flags byte followed by the Markdown text; 1, 2, 4 and 8 each get
  // their own seed, 15 sets all four and 0 none.
  const auto with = [](unsigned flags, const std::string& text) {
    return std::string(1, static_cast<char>(flags)) + text;
  };
  write_seeds("markdown_postprocess",
              {
                  {"leaders", with(1, "# Contents\n\nIntroduction ........ 1\nMethods . . . . . . 12\n\n\n\nEnd\n")},
                  {"hyphens", with(2, "  well - known and self -  made words, a - b\n\ncon- tinued\n")},
                  {"page_numbers", with(4, "Text\n\n12\n\nPage 3 of 9\n\n- 4 -\n\nMore text\n")},
                  {"urls", with(8,
                                "See https://example.org/a_(b). and www.example.com, or <http://x.y>\n"
                                "[a](https://example.org) `http://in.code`\n")},
                  {"everything", with(15,
                                      "\n\n  # Title  \n\n| a | b |\n| - | - |\n| 1 ........ | 2 |\n\n"
                                      "```\ncode   \n```\n\n* item\n\n\n\n12\n \t\n")},
                  {"white_space", with(0, " \t\r\n\r\n\xC2\xA0 text \xE2\x80\x83\n\n\n")},
                  {"invalid_utf8", with(15, "\xFF\xFE text \xC3 \xE2\x80 https://a.example/\xC3\xA9\n")},
              });
}

}  // namespace
}  // namespace morvath::testing
