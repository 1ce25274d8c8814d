#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/options.h"

namespace {

using morvath::PageSelection;
using morvath::select_pages;
namespace ps = morvath::page_selection;
using Pages = std::vector<std::uint32_t>;

TEST(SelectPages, Cases) {
  struct Case {
    std::string name;
    PageSelection selection;
    std::uint32_t n;
    Pages pages;
  } cases[] = {
      {"sample 8 of 100", ps::Sample{8}, 100, {1, 15, 29, 43, 57, 71, 85, 100}},
      {"sample 8 of 9 skips page 8", ps::Sample{8}, 9, {1, 2, 3, 4, 5, 6, 7, 9}},
      {"sample 8 of 8", ps::Sample{8}, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"sample 8 of 3", ps::Sample{8}, 3, {1, 2, 3}},
      {"sample 1 of 5", ps::Sample{1}, 5, {1}},
      {"sample 2 of 5", ps::Sample{2}, 5, {1, 5}},
      {"sample 0", ps::Sample{0}, 5, {}},
      {"no pages", ps::Sample{8}, 0, {}},
      {"explicit", ps::Explicit{{5, 0, 3, 3, 12}}, 10, {3, 5}},
      {"explicit max", ps::Explicit{{0xFFFFFFFFu, 1}}, 10, {1}},
      {"all", ps::All{}, 3, {1, 2, 3}},
      {"quick", ps::Quick{}, 2, {1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(select_pages(c.selection, c.n), c.pages) << c.name;
}

TEST(PdfOptions, FrontEndDefaults) {
  const morvath::PdfOptions o;
  EXPECT_EQ(o.page_selection, PageSelection(ps::Sample{8}));
  EXPECT_EQ(o.min_text_ops, 3u);
  EXPECT_FLOAT_EQ(o.min_text_page_share, 0.6f);
  EXPECT_EQ(o.extraction_mode, 2);
  EXPECT_FALSE(o.page_filter);
  const auto m = morvath::markdown_options(o);
  const bool switches[] = {m.replace_dot_leaders, m.emit_headings, m.emit_lists, m.emit_code_blocks,
                           m.drop_page_number_lines, m.link_bare_urls, m.join_spaced_hyphens, m.emit_bold,
                           m.emit_italic, m.emit_underline_strike, m.emit_images, m.emit_links,
                           m.emit_page_markers, m.remove_headers_footers};
  const bool expected[] = {false, true, true, true, true, true, true, true, true, true, false, true, false, true};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(switches[i], expected[i]) << "switch " << i + 1;
  EXPECT_EQ(morvath::pdf_type_name(morvath::PdfType::ImageBased), "ImageBased");
}

}  // namespace
