// Crafted pages through the whole engine at a small size: each must convert
// and keep its text. Their full sizes are in the hostile-input benchmark.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/load_for_test.h"
#include "support/crafted_pages_pdf.h"

namespace morvath {
namespace {

std::string convert(const std::string& pdf) {
  reader::QpdfDocument document = testing::load_for_test(pdf);
  const auto pages = static_cast<std::uint32_t>(document.page_count());
  EngineServices services({std::uint64_t{1} << 27, std::uint64_t{1} << 31});
  auto result = process_pdf(std::move(document), pages, PdfOptions{}, std::chrono::steady_clock::now(),
                            {.max_decoded_bytes = std::uint64_t{1} << 27}, services);
  EXPECT_TRUE(result) << (result ? "" : "error");
  if (!result || !result->markdown_text) return {};
  return *result->markdown_text;
}

std::size_t digits(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += c >= '0' && c <= '9';
  return n;
}

// Its rules once underlined every digit, and the Markdown, mostly <u>
// tags, was withdrawn as symbols. Rows of lone digits may go as page
// numbers; the text as a whole stays.
TEST(CraftedPages, RuleGridKeepsItsText) {
  for (const auto& [cells, width] : {std::pair{200, 600}, std::pair{250, 600}, std::pair{250, 1000}}) {
    const std::string md = convert(testing::filled_rule_grid_pdf(cells, width));
    EXPECT_GE(digits(md), static_cast<std::size_t>(cells * cells / 2)) << cells << " in " << width;
    EXPECT_EQ(md.find("<u>"), std::string::npos) << cells << " in " << width;
  }
}

TEST(CraftedPages, BigBoxesLeaveTheTextAlone) {
  const std::string md = convert(testing::big_boxes_pdf(2000, 4000));
  EXPECT_NE(md.find("The quick brown fox jumps over the lazy dog"), std::string::npos) << md;
}

TEST(CraftedPages, BoxFieldNumbersBecomeOneTable) {
  const std::string md = convert(testing::box_field_numbers_pdf(2000));
  EXPECT_TRUE(md.starts_with("| 0 | 1 | 2")) << md.substr(0, 200);
  EXPECT_NE(md.find(" 998 999"), std::string::npos);
}

TEST(CraftedPages, ManyLinesOnManyPages) {
  const std::string md = convert(testing::two_column_lines_pdf(3, 400));
  for (const char* line : {"left 0", "left 399", "right 0", "right 399"}) EXPECT_NE(md.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace morvath
