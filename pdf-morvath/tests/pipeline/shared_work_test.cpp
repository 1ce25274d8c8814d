// Documents whose pages share their work (a long parent chain or loop, one
// resources dictionary or stream under every page, font programs that fail
// to decode or whose cmaps cover all of Unicode, many pages), built small:
// each converts with its text, or ends at the document's content budget.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/load_for_test.h"
#include "support/document_shapes.h"

namespace morvath {
namespace {

TEST(SharedWork, EachShapeConvertsOrMeetsItsLimit) {
  struct Case {
    const char* name;
    std::function<std::string()> make;
    std::vector<std::string> texts;  // empty: the content budget ends it
    std::uint64_t max_entry_bytes = std::uint64_t{1} << 27;
    std::uint64_t max_document_bytes = std::uint64_t{1} << 31;
  };
  const std::vector<Case> cases = {
      {"pages under a long parent chain", [] { return testing::parent_chain_pdf(5, 3000); },
       {"Text of leaf 1", "Text of leaf 5"}},
      {"pages under a parent chain looping back to its start", [] { return testing::parent_loop_pdf(5, 3000); },
       {"Text of leaf 1", "Text of leaf 5"}},
      {"pages sharing one resources dictionary of many forms",
       [] { return testing::shared_resources_pdf(30, 200); }, {"Text of leaf 1", "Text of leaf 30"}},
      // The program passes the entry cap: it fails on every page, and the
      // text still comes out.
      {"a font program too large to decode on every page", [] { return testing::font_bomb_pdf(8, 4 << 20); },
       {"Text of leaf 1", "Text of leaf 8"}, std::uint64_t{1} << 20},
      {"fonts whose cmaps cover all of Unicode", [] { return testing::wide_cmap_fonts_pdf(8); }, {}},
      {"pages in an object stream, each drawing its own stream",
       [] { return testing::own_content_pages_pdf(120); }, {"Text of leaf 1", "Text of leaf 120"}},
      {"one form drawn many times on every page", [] { return testing::form_drawn_on_every_page_pdf(3, 40); },
       {"x"}},
      {"one long stream on every page", [] { return testing::operators_on_every_page_pdf(20, 100'000); }, {},
       std::uint64_t{1} << 27, std::uint64_t{4} << 20},
      {"pages each drawing a long stream of their own",
       [] { return testing::operators_on_pages_of_their_own_pdf(20, 100'000); }, {}, std::uint64_t{1} << 27,
       std::uint64_t{4} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reader::QpdfDocument document = testing::load_for_test(c.make());
    const auto pages = static_cast<std::uint32_t>(document.page_count());
    EngineServices services({c.max_entry_bytes, c.max_document_bytes});
    auto result = process_pdf(std::move(document), pages, PdfOptions{}, std::chrono::steady_clock::now(),
                              {.max_decoded_bytes = c.max_entry_bytes, .max_document_bytes = c.max_document_bytes},
                              services);
    if (c.max_document_bytes < std::uint64_t{1} << 31) {
      ASSERT_FALSE(result);
      const auto* limit = std::get_if<pdf_errors::ResourceLimit>(&result.error());
      ASSERT_NE(limit, nullptr);
      EXPECT_EQ(limit->limit, "max_total_bytes");
      continue;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pdf_type, PdfType::TextBased);
    const std::string md = result->markdown_text.value_or("");
    for (const std::string& text : c.texts) EXPECT_NE(md.find(text), std::string::npos) << text << " in:\n" << md;
  }
}

// Many pages packed in one object stream share one content stream.
TEST(SharedWork, ManyPagesInAnObjectStream) {
  reader::QpdfDocument document = testing::load_for_test(testing::many_pages_pdf(70'000));
  ASSERT_EQ(document.page_count(), 70'000u);
  const reader::PdfObject last = document.page(69'999);
  EXPECT_EQ(last.get("Type").name(), "Page");
  EXPECT_EQ(document.page_content_ids(69'999).size(), 1u);
}

}  // namespace
}  // namespace morvath
