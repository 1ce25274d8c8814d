#include "markdown/repeated_furniture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "markdown_items.h"

namespace morvath::markdown {
namespace {

using morvath::testing::md_line;

// `pages` pages of `body` body lines from y 700 down, each with `header` at
// y 800 (on `header_pages` of them when non-empty) and a page number at 40.
std::vector<TextLine> document(std::uint32_t pages, int body, const std::string& header,
                               std::vector<std::uint32_t> header_pages = {}) {
  std::vector<TextLine> lines;
  for (std::uint32_t p = 1; p <= pages; ++p) {
    const bool has_header =
        header_pages.empty() || std::find(header_pages.begin(), header_pages.end(), p) != header_pages.end();
    if (has_header) lines.push_back(md_line(header, 800, p));
    for (int b = 0; b < body; ++b)
      lines.push_back(md_line("body text " + std::to_string(p) + "." + std::to_string(b), 700.0f - 14.0f * b, p));
    lines.push_back(md_line(std::to_string(p), 40, p, 300));
  }
  return lines;
}

std::size_t count_text(const std::vector<TextLine>& lines, const std::string& text) {
  std::size_t n = 0;
  for (const TextLine& l : lines)
    if (l.items.front().text == text) ++n;
  return n;
}

TEST(RepeatedFurniture, RepeatedHeadersGoAfterTheirFirstPage) {
  struct Case {
    const char* name;
    std::vector<TextLine> lines;
    std::uint32_t page_count;
    std::string text;
    std::size_t left;
  } cases[] = {
      {"three pages", document(3, 5, "Company Confidential"), 3, "Company Confidential", 1},
      {"two pages stay", document(2, 5, "Company Confidential"), 2, "Company Confidential", 2},
      {"4 of 20 pages stay", document(20, 5, "Company Confidential", {1, 5, 9, 13}), 20, "Company Confidential", 4},
      {"6 of 20 pages go", document(20, 5, "Company Confidential", {1, 5, 9, 13, 15, 17}), 20,
       "Company Confidential", 1},
      {"a key under 10 bytes stays", document(4, 5, "Page"), 4, "Page", 4},
      {"a rule of one character stays", document(4, 5, "____________"), 4, "____________", 4},
      {"a list line stays", document(4, 5, "- Company Confidential"), 4, "- Company Confidential", 4},
      {"deep inside a long page stays", [] {
         auto lines = document(4, 12, "x");
         for (auto& l : lines)
           if (l.items.front().text.ends_with(".5")) l.items.front().text = "Company Confidential";
         return lines;
       }(),
       4, "Company Confidential", 4},
  };
  for (Case& c : cases) {
    const std::vector<TextLine> out = remove_repeated_headers_footers(c.lines, c.page_count);
    EXPECT_EQ(count_text(out, c.text), c.left) << c.name;
  }
}

TEST(RepeatedFurniture, NumberedHeadersAndSharedBaselines) {
  // The page number in the header text is no obstacle, and the number on
  // the header's baseline goes with it.
  std::vector<TextLine> lines;
  for (std::uint32_t p = 1; p <= 4; ++p) {
    lines.push_back(md_line("Annual Report 2023 - Page " + std::to_string(p), 800, p));
    lines.push_back(md_line("Vol. " + std::to_string(p), 800, p, 400));
    lines.push_back(md_line("body", 700, p));
  }
  const std::vector<TextLine> out = remove_repeated_headers_footers(lines, 4);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].items.front().text, "Annual Report 2023 - Page 1");
  EXPECT_EQ(out[1].items.front().text, "Vol. 1");
  for (std::size_t i = 2; i < out.size(); ++i) EXPECT_EQ(out[i].items.front().text, "body");
}

TEST(RepeatedFurniture, HeightsMustBeSteady) {
  for (const float swing : {0.3f, 40.0f}) {
    std::vector<TextLine> lines;
    for (std::uint32_t p = 1; p <= 6; ++p) {
      lines.push_back(md_line("Journal of Things", p % 2 ? 800.0f : 800.0f - swing, p));
      lines.push_back(md_line("body", 400, p));
    }
    const std::size_t left = count_text(remove_repeated_headers_footers(lines, 6), "Journal of Things");
    EXPECT_EQ(left, swing < 1.0f ? 1u : 6u) << swing;
  }
}

TEST(RepeatedFurniture, KeyText) {
  EXPECT_EQ(normalize_repeat_text("Annual Report 2023   Page 7"), "Annual Report 2023 Page");
  EXPECT_EQ(normalize_repeat_text("12 Chapter 3"), "Chapter");
  EXPECT_EQ(normalize_repeat_text("\u00A0 42 \u2003"), "");
  EXPECT_TRUE(all_same_char("\u2014\u2014\u2014"));
  EXPECT_FALSE(all_same_char("ab"));
  EXPECT_TRUE(is_structural_line("# Title"));
  EXPECT_TRUE(is_structural_line("\u2022 item"));
  EXPECT_TRUE(is_structural_line("2. Results"));
  EXPECT_FALSE(is_structural_line("2 Results"));
  EXPECT_FALSE(is_structural_line(""));
}

}  // namespace
}  // namespace morvath::markdown
