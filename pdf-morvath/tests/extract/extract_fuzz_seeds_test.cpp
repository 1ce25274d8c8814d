// Writes seed inputs for the extract fuzz targets when KOLVEX_FUZZ_SEEDS is
// set: the layout's and the running-item pass's item sets, written in the
// records those targets read.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/fuzz_bytes.h"
#include "support/fuzz_seed_test.h"
#include "support/layout_pages.h"
#include "support/running_items_input.h"

namespace morvath::testing {
namespace {

// The seeds are only worth their shapes if the targets read back the
// coordinates they were written with.
TEST(ExtractFuzzSeeds, NumbersReadBackAsWritten) {
  // The values mix points on the grid, an off-grid fraction, a negative number, a huge value and
  // infinity. Each one goes through both encodings.
  const float values[] = {0, 4, 72, 796, 800, 2.5f, -12, 1e30f, std::numeric_limits<float>::infinity()};
  SeedBytes out;
  // Reads below must follow this exact order, alternating number and flagged_number with the same
  // scale and offset arguments used here.
  for (float v : values) out.number(v, 4.0f, 200).flagged_number(v, 5.0f, -20);
  out.number(std::numeric_limits<float>::quiet_NaN(), 3)
      .flagged_number(std::numeric_limits<float>::quiet_NaN(), 6, -30);
  const std::string& bytes = out.str();
  // The reader views the string's bytes without owning them, so `bytes` must stay alive while `in`
  // is used.
  fuzz::FuzzBytes in{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  for (float v : values) {
    EXPECT_EQ(in.number(4.0f, 200), v);
    EXPECT_EQ(in.flagged_number(5.0f, -20), v);
  }
  // NaN never compares equal, so it is checked with isnan rather than EXPECT_EQ.
  EXPECT_TRUE(std::isnan(in.number(3)));
  EXPECT_TRUE(std::isnan(in.flagged_number(6, -30)));
  // No byte is left over, which shows that the reads consumed exactly what was written.
  EXPECT_FALSE(in.has(1));
  // Values on the grid take one byte.
  EXPECT_EQ(SeedBytes().number(796, 4.0f, 200).flagged_number(615, 5, -20).str().size(), 2u);
}

// The layout target's records: items, picture and chart boxes, column
// ratios and table pages.
class LayoutInput {
 public:
  // Each item becomes one record: a head byte (page bits plus a low code), four numbers (x, y,
  // width and font size), then a byte giving the index of the nearest listed text.
  LayoutInput& items(const std::vector<TextItem>& items) {
    static const std::vector<std::string_view> texts = {"12",
                                                        "The words of a line",
                                                        "more words in lowercase here",
                                                        "\u2022",
                                                        "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",
                                                        "\u4e2d\u6587\u4e2d\u6587",
                                                        "",
                                                        " ",
                                                        "Bold Heading",
                                                        "x"};
    unsigned n = 0;
    for (const TextItem& item : items) {
      // Image items take low code 7. Text items cycle through 0 to 5 on a counter that only text
      // items advance.
      const unsigned low = item.kind.is_image() ? 7 : n++ % 6;
      bytes_.byte(page_bits(item.page) | low);
      number(item.x).number(item.y).number(item.width).number(item.font_size);
      const auto t = static_cast<unsigned>(closest_text(item.text, texts));
      // With ten listed texts, plain indexes run 0 to 9 and bold ones 130 to 139, so the two
      // ranges never overlap.
      bytes_.byte(item.is_bold ? 130 + t : t);
    }
    return *this;
  }
  // Box records use low code 48 for pictures and 49 for charts, followed by the four corner
  // numbers.
  LayoutInput& box(std::uint32_t page, bool chart, const RegionBox& b) {
    bytes_.byte(page_bits(page) | (chart ? 49 : 48));
    return number(b.x0).number(b.y0).number(b.x1).number(b.y1);
  }
  // Markers carry their own low codes: 56 for no charts, 60 for a ratio (followed by its number)
  // and 62 for a table page.
  LayoutInput& no_charts(std::uint32_t page) { return mark(page, 56); }
  LayoutInput& ratio(std::uint32_t page, float r) { return mark(page, 60).number(r); }
  LayoutInput& table_page(std::uint32_t page) { return mark(page, 62); }
  std::string str() const { return bytes_.str(); }

 private:
  // Pages 1 to 4 map to 0 to 3 in the top two bits; for example, page 2 gives 1 << 6 = 64. Page 5
  // wraps to page 1's bits. Page 0 underflows to 3 and gives 192, the same as page 4.
  static unsigned page_bits(std::uint32_t page) { return ((page - 1) & 3) << 6; }
  LayoutInput& mark(std::uint32_t page, unsigned low) {
    bytes_.byte(page_bits(page) | low);
    return *this;
  }
  // Every layout number uses scale 4 and offset 200, the same pair the read-back test checks.
  LayoutInput& number(float v) {
    bytes_.number(v, 4.0f, 200);
    return *this;
  }
  SeedBytes bytes_;
};

TEST(ExtractFuzzSeeds, Layout) {
  std::vector<TextItem> with_pictures = prose_pages(1, 6);
  LayoutInput pictures;
  pictures.items(with_pictures);
  for (const RegionBox& b : crafted_image_boxes(8)) pictures.box(1, false, b);
  // This one chain adds a chart box on page 1, a no-charts marker for page 2 and a column ratio of
  // 0.5 for page 1.
  pictures.box(1, true, {300, 300, 500, 500}).no_charts(2).ratio(1, 0.5f);
  std::vector<TextItem> footers = running_footer_pages(4);
  // The same three heading words go at the same place on each of the four footer pages.
  for (std::uint32_t page = 1; page <= 4; ++page) add_words(footers, page, 72, 700, {"Heading", "of", "page"}, 14);
  std::vector<TextItem> scripts;
  add_words(scripts, 1, 400, 700, {"\u05e9\u05dc\u05d5\u05dd", "\u05e2\u05d5\u05dc\u05dd"});
  add_words(scripts, 1, 72, 680, {"\u4e2d\u6587\u4e2d\u6587", "\u4e2d\u6587"});
  add_words(scripts, 1, 72, 660, {"\u2022", "more", "words", "in", "lowercase", "here"});
  std::vector<TextItem> odd = scattered_items(40);
  // These odd items add a NaN x and an infinite y alongside the scattered ones.
  odd.push_back(text_item("x", std::numeric_limits<float>::quiet_NaN(), 100, 2));
  odd.push_back(text_item("12", 100, std::numeric_limits<float>::infinity(), 2));
  odd.push_back(text_item("x", 100, 100, 2, 0, -5));
  write_seeds("layout", {
                            {"prose_two_pages", std::string(1, '\0') + LayoutInput().items(prose_pages(2, 8)).str()},
                            {"prose_drop_numbers", LayoutInput().items(prose_pages(1, 10)).table_page(1).str()},
                            {"stacked_lines", LayoutInput().items(stacked_lines(40)).str()},
                            {"one_baseline", LayoutInput().items(one_baseline_lines(30)).str()},
                            {"scattered", LayoutInput().items(odd).str()},
                            {"pictures_and_charts", pictures.str()},
                            {"running_footers", LayoutInput().items(footers).ratio(2, 0.3f).str()},
                            {"scripts", LayoutInput().items(scripts).str()},
                        });
}

// The running-item target's records: the page count, then items whose
// words come from its list.
std::string running_input(std::uint32_t total_pages, const std::vector<TextItem>& items) {
  static const std::vector<std::string_view> words = {"7",
                                                      "12",
                                                      "0042",
                                                      "12345",
                                                      "-",
                                                      "Page",
                                                      "page",
                                                      "of",
                                                      "OF",
                                                      "Chapter 3",
                                                      "Annual report",
                                                      "$",
                                                      "1.2",
                                                      "3/10",
                                                      " ",
                                                      "Total",
                                                      "2019",
                                                      "\xC2\xB2",
                                                      "\xD9\xA1",
                                                      "\xC3\x84rger",
                                                      "\xE3\x80\x80\x39",
                                                      "",
                                                      "\xFF",
                                                      "Intro",
                                                      "company of the year"};
  // The page count comes first, as a single byte ahead of all item records.
  SeedBytes out;
  out.byte(total_pages);
  for (const TextItem& item : items) {
    const unsigned word = static_cast<unsigned>(closest_text(item.text, words));
    // The kind code is 2 for images, 1 for form fields and 0 otherwise.
    const unsigned kind = item.kind.is_image() ? 2 : item.kind.is_form_field() ? 1 : 0;
    // A head byte of that word and kind, without a second word.
    unsigned head = word;
    // Stepping by the list size (25) keeps h % 25 equal to the word index while bits 5 and 6
    // change. For word 3 and kind 1: h = 3 and h = 28 give bits 0, but h = 53 gives (53 >> 5) & 3
    // = 1, so the head byte is 53. If no h under 128 matches, the head stays the bare word index.
    for (unsigned h = word; h < 128; h += static_cast<unsigned>(words.size()))
      if (((h >> 5) & 3) == kind) {
        head = h;
        break;
      }
    out.byte(head).byte(item.page % 8);
    // x is written divided by 8 and font size is written doubled. y and width are written
    // unchanged. All four use scale 5 and offset -20.
    out.flagged_number(item.x / 8, 5, -20).flagged_number(item.y, 5, -20).flagged_number(item.width, 5, -20);
    out.flagged_number(item.font_size * 2, 5, -20);
  }
  return out.str();
}

TEST(ExtractFuzzSeeds, RunningItems) {
  std::vector<TextItem> page_lines;
  for (std::uint32_t page = 1; page <= 5; ++page) {
    // All five pages repeat a "Page n of 5" line at y 20, a heading at 770 and a body row at 400.
    // Only the page number changes from page to page.
    add_words(page_lines, page, 280, 20, {"Page", std::to_string(page), "of", "5"});
    add_words(page_lines, page, 72, 770, {"Chapter 3", "Intro"});
    add_words(page_lines, page, 72, 400, {"Total", "2019", "1.2"});
  }
  std::vector<TextItem> odd;
  add_words(odd, 1, 0, 0, {"-", "7", "-"});
  add_words(odd, 2, 500, 20, {"\xD9\xA1", "\xC2\xB2", "\xE3\x80\x80\x39"});
  odd.push_back(text_item("12", std::numeric_limits<float>::quiet_NaN(), 20, 3));
  odd.push_back(text_item("12", 300, -std::numeric_limits<float>::infinity(), 4));
  // The "no_pages" seed gives a page count of 0 even though its items lie on pages 1 and 2.
  write_seeds("running_items", {
                                   {"footers", running_input(6, running_footer_pages(6))},
                                   {"crowded_witness", running_input(3, crowded_baseline_items(12, true))},
                                   {"crowded_alone", running_input(2, crowded_baseline_items(8, false, 12))},
                                   {"page_lines", running_input(5, page_lines)},
                                   {"odd_values", running_input(4, odd)},
                                   {"no_pages", running_input(0, running_footer_pages(2))},
                               });
}

}  // namespace
}  // namespace morvath::testing
