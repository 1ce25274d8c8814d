// Crafted pages that must finish with the same results as small ones; how
// long they take is measured in bench/bench_pdf_hostile.cpp.
#include <gtest/gtest.h>

#include "content/page_interpreter.h"
#include "reader/load_for_test.h"
#include "support/content_pdf.h"

namespace morvath::content {
namespace {

PageInterpretation interpret(const std::string& pdf, std::uint64_t cap = default_max_entry_bytes) {
  const reader::QpdfDocument document = testing::load_for_test(pdf);
  const DocumentDecoders decoders;
  FontProgramStyleCache styles;
  std::uint64_t bytes = 0;
  auto result = interpret_page_content(document, 0, decoders, styles, false, cap, bytes);
  EXPECT_TRUE(result.has_value());
  return result ? std::move(*result) : PageInterpretation{};
}

TEST(HostileContent, MoreThanAMillionOperatorsGiveAnEmptyPage) {
  const PageInterpretation over = interpret(testing::many_operators_pdf(1'000'001));
  EXPECT_TRUE(over.content.items.empty());
  EXPECT_FALSE(over.content.font_check_failed);
}

TEST(HostileContent, InlineImagesWithoutEnd) {
  const PageInterpretation page = interpret(testing::inline_images_without_end_pdf(100'000));
  ASSERT_EQ(page.content.items.size(), 1U);
  EXPECT_EQ(page.content.items[0].text, "a");
}

TEST(HostileContent, DeepMarkedContent) {
  const PageInterpretation page = interpret(testing::nested_marked_content_pdf(500'000));
  ASSERT_EQ(page.content.items.size(), 1U);
  EXPECT_EQ(page.content.items[0].mcid, 500'000);
}

TEST(HostileContent, LongFontNameIsStoredOnce) {
  const std::size_t n = 499'000;
  const PageInterpretation page = interpret(testing::long_font_name_pdf(1 << 20, n));
  ASSERT_EQ(page.content.items.size(), n);
  EXPECT_EQ(page.content.items.front().font.size(), 1U << 20);
  EXPECT_EQ(page.content.items.front().font.data(), page.content.items.back().font.data());
}

TEST(HostileContent, OneStreamListedManyTimes) {
  // 100,000 × 1 KB against a 16 MB cap: refused once past it.
  const PageInterpretation page = interpret(testing::repeated_stream_pdf(1024, 100'000), 16 << 20);
  EXPECT_TRUE(page.content.items.empty());
  EXPECT_TRUE(page.paths.all_re_boxes.empty());
}

}  // namespace
}  // namespace morvath::content
