#include "markdown/assemble_markdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown_items.h"

namespace morvath::markdown {
namespace {

using morvath::testing::md_item;

TextItem image(std::string text, float x, float y, std::uint32_t page) {
  TextItem i = md_item(std::move(text), x, y, 100, page);
  i.kind = ItemKind::image();
  i.height = 80;
  return i;
}

TextItem link(std::uint32_t page) {
  TextItem i = md_item("", 60, 700, 100, page);
  i.kind = ItemKind::link("https://example.org/");
  return i;
}

// The clean-up's own page-number step is off, so what is missing was left
// out by the assembly.
MarkdownOptions driver_options() {
  MarkdownOptions options;
  options.drop_page_number_lines = false;
  return options;
}

std::string assemble(std::vector<TextItem> items, const MarkdownOptions& options = driver_options(),
                     const MarkdownContext& context = {}, const std::vector<PdfRect>& rects = {}) {
  return assemble_pdf_markdown(std::move(items), options, rects, {}, context);
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Past its byte limit the assembly stops, its text left longer than the
// limit for the caller to refuse.
TEST(AssembleMarkdown, StopsPastItsByteLimit) {
  std::vector<TextItem> items;
  for (int i = 0; i < 200; ++i)
    items.push_back(md_item("Line " + std::to_string(i) + " of a long page of prose.", 60, 780 - 3.5f * i, 300));
  const std::string whole = assemble(items);
  ASSERT_GT(whole.size(), 4000u);
  MarkdownOptions bounded = driver_options();
  bounded.max_output_bytes = 1000;
  const std::string part = assemble(items, bounded);
  EXPECT_GT(part.size(), 1000u);
  EXPECT_LT(part.size(), 1200u);
  EXPECT_EQ(whole.compare(0, 1000, part, 0, 1000), 0);
}

TEST(AssembleMarkdown, NothingToWrite) {
  EXPECT_EQ(assemble({}, driver_options(), {}, {{0, 0, 10, 10, 1}}), "");
  EXPECT_EQ(assemble({link(1), link(2)}), "");
  MarkdownOptions no_links = driver_options();
  no_links.emit_links = false;
  EXPECT_EQ(assemble({link(1)}, no_links), "");
  // Images only write nothing unless asked for.
  EXPECT_EQ(assemble({image("[Image: Im1]", 60, 400, 1)}), "");
}

TEST(AssembleMarkdown, ImageBlocks) {
  MarkdownOptions options = driver_options();
  options.emit_images = true;
  const std::string md =
      assemble({image("[Image: Im1]", 60, 400, 1), image("[Image: Im2", 60, 300, 1), image("Im3]", 60, 200, 1),
                md_item("A paragraph of text between the pictures.", 60, 350, 300)},
               options);
  EXPECT_TRUE(has(md, "![Image: Im1](image)")) << md;
  // Without the prefix and the closing bracket the whole text is the name.
  EXPECT_TRUE(has(md, "![Image: [Image: Im2](image)")) << md;
  EXPECT_TRUE(has(md, "![Image: Im3]](image)")) << md;
  EXPECT_LT(md.find("Im1"), md.find("A paragraph")) << md;
  EXPECT_LT(md.find("A paragraph"), md.find("Im2")) << md;
}

TEST(AssembleMarkdown, PagesInAscendingOrder) {
  const std::string md = assemble({md_item("Third page words.", 60, 700, 200, 3), md_item("First page words.", 60, 700, 200, 1),
                                   md_item("Second page words.", 60, 700, 200, 2)});
  EXPECT_LT(md.find("First"), md.find("Second")) << md;
  EXPECT_LT(md.find("Second"), md.find("Third")) << md;
}

// Five pages of prose, each with its page number at the foot and a running
// header at the head.
std::vector<TextItem> pages_with_furniture() {
  std::vector<TextItem> items;
  for (std::uint32_t p = 1; p <= 5; ++p) {
    items.push_back(md_item("Harbour Survey Annual Notes", 60, 800, 200, p, 9));
    for (int r = 0; r < 3; ++r)
      items.push_back(md_item("Prose line " + std::to_string(r) + " of page " + std::to_string(p) + " runs on.", 60,
                              700.0f - 14.0f * static_cast<float>(r), 300, p));
    items.push_back(md_item(std::to_string(p), 300, 40, 6, p, 9));
  }
  return items;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(AssembleMarkdown, RunningItemsAndRepeatedHeaders) {
  MarkdownContext context;
  context.page_count = 5;
  // Without flags the assembly finds the page numbers itself.
  const std::string found = assemble(pages_with_furniture(), driver_options(), context);
  EXPECT_EQ(occurrences(found, "Harbour Survey Annual Notes"), 1u) << found;
  for (const char* number : {"\n2\n", "\n3\n", "\n4\n"}) EXPECT_FALSE(has(found, number)) << found;
  EXPECT_TRUE(has(found, "Prose line 2 of page 5 runs on.")) << found;

  MarkdownOptions keep_headers = driver_options();
  keep_headers.remove_headers_footers = false;
  EXPECT_EQ(occurrences(assemble(pages_with_furniture(), keep_headers, context), "Harbour Survey Annual Notes"), 5u);

  // Flags, even none at all, replace the search; past their end nothing is flagged.
  context.removal_flags = std::vector<bool>{};
  const MarkdownOptions plain = keep_headers;
  const std::string unflagged = assemble(pages_with_furniture(), plain, context);
  EXPECT_TRUE(has(unflagged, "Prose line 0 of page 1 runs on.")) << unflagged;
  EXPECT_EQ(occurrences(unflagged, "Harbour Survey Annual Notes"), 5u) << unflagged;
  context.removal_flags = std::vector<bool>{true, true};
  const std::string flagged = assemble(pages_with_furniture(), plain, context);
  EXPECT_EQ(occurrences(flagged, "Harbour Survey Annual Notes"), 4u) << flagged;
  EXPECT_FALSE(has(flagged, "Prose line 0 of page 1 runs on.")) << flagged;
  EXPECT_TRUE(has(flagged, "Prose line 1 of page 1 runs on.")) << flagged;
}

// A page of two columns of many small boxes with a line of text beside
// each group: each range is laid out apart, so lines on one baseline never
// join across the gutter; the page's lines then go by height, left first.
TEST(AssembleMarkdown, BoxGridPagesKeepTheirColumnsApart) {
  std::vector<PdfRect> rects;
  std::vector<TextItem> items;
  for (int g = 0; g < 6; ++g) {
    const float gx = g % 2 == 0 ? 50.0f : 350.0f;
    const float gy = 600.0f - 200.0f * static_cast<float>(g / 2);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 8; ++c)
        rects.push_back({gx + 6.0f * static_cast<float>(c), gy + 6.0f * static_cast<float>(r), 5, 5, 1});
    const std::string side = g % 2 == 0 ? "Left" : "Right";
    items.push_back(md_item(side + " entry number " + std::to_string(g / 2) + " reads here.", gx, gy + 30, 200));
  }
  const std::string md = assemble(items, driver_options(), {}, rects);
  for (int row = 0; row < 3; ++row) {
    const std::string left = "Left entry number " + std::to_string(row) + " reads here.\n";
    const std::string right = "Right entry number " + std::to_string(row) + " reads here.\n";
    ASSERT_TRUE(has(md, left)) << md;
    ASSERT_TRUE(has(md, right)) << md;
    EXPECT_LT(md.find(left), md.find(right)) << md;
  }
  EXPECT_LT(md.find("Right entry number 0"), md.find("Left entry number 1")) << md;
  // Without the boxes the page is one column and each baseline one line.
  const std::string plain = assemble(items, driver_options(), {}, {});
  EXPECT_FALSE(has(plain, "Left entry number 0 reads here.\n")) << plain;
}

}  // namespace
}  // namespace morvath::markdown
