#include "content/link_annotations.h"

#include <gtest/gtest.h>

#include <variant>

#include "pipeline/engine_services.h"
#include "reader/load_for_test.h"
#include "support/content_pdf.h"
#include "support/pdf_writer.h"

namespace {

TEST(LinkAnnotations, UriLinksBecomeItems) {
  morvath::testing::PdfWriter w;
  const int catalog = w.reserve(), tree = w.reserve();
  const int action = w.add("<</S/URI/URI(https://example.org/\xFF)>>");
  const std::string annots =
      "[<</Rect[10 20 110 40]/A " + std::to_string(action) + " 0 R>>"  // no Subtype: a link
      "<</Subtype/Widget/Rect[0 0 1 1]/A<</URI(x)>>>>"                 // another kind
      "<</Subtype/Link/Rect[200 300 100 280]/A<</URI(b)>>>>"           // corners reversed
      "<</Subtype/Link/Rect[0 0 1]/A<</URI(c)>>>>"                     // short Rect
      "<</Subtype/Link/Rect[0 0 1 1]/A<</URI/NotAString>>>>]";
  const int page = w.add("<</Type/Page/Parent " + std::to_string(tree) + " 0 R/Annots" + annots + ">>");
  w.set(tree, "<</Type/Pages/Kids[" + std::to_string(page) + " 0 R]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + std::to_string(tree) + " 0 R>>");
  const auto doc = morvath::testing::load_for_test(w.finish(catalog));
  const auto items = morvath::page_link_items(doc.page(0), 3);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "https://example.org/\xEF\xBF\xBD");
  EXPECT_TRUE(items[0].kind.is_link());
  EXPECT_EQ(items[0].kind.uri(), items[0].text);
  EXPECT_FLOAT_EQ(items[0].width, 100);
  EXPECT_EQ(items[0].page, 3u);
  EXPECT_FLOAT_EQ(items[1].width, -100);
  EXPECT_FLOAT_EQ(items[1].height, -20);
}

// Links naming one long URI are charged as they are made: past the budget
// no more are made, and the document ends in ResourceLimit; within it
// every link comes out.
TEST(LinkAnnotations, LinksSharingOneUriAreChargedAsTheyAreMade) {
  const auto doc = morvath::testing::load_for_test(morvath::testing::shared_uri_links_pdf(50, 1000));
  const auto all = morvath::page_link_items(doc.page(0), 1);
  ASSERT_EQ(all.size(), 50u);
  const std::uint64_t each = morvath::content::item_cost(2 * all[0].text.size());
  morvath::content::ItemBudget ten;
  ten.max_bytes = 10 * each;
  const auto some = morvath::page_link_items(doc.page(0), 1, &ten);
  EXPECT_EQ(some.size(), 10u);
  EXPECT_TRUE(ten.exhausted);
  EXPECT_FALSE(ten.page_full);

  const struct {
    std::uint64_t max_bytes;
    bool converts;
  } cases[] = {{1 << 20, true}, {10 * each, false}};
  for (const auto& c : cases) {
    morvath::EngineServices services({1 << 20, 1 << 20, c.max_bytes});
    const auto extracted = services.extract_document(doc, services.load_document_fonts(doc), std::nullopt, false);
    ASSERT_EQ(extracted.has_value(), c.converts) << c.max_bytes;
    if (c.converts) {
      std::size_t links = 0;
      for (const auto& item : extracted->items) links += item.kind.is_link() ? 1 : 0;
      EXPECT_EQ(links, 50u);
    } else {
      const auto* limit = std::get_if<morvath::pdf_errors::ResourceLimit>(&extracted.error());
      ASSERT_NE(limit, nullptr);
      EXPECT_EQ(limit->limit, "max_output_bytes");
      EXPECT_EQ(limit->detail, "the links of page 1 pass the limit of the output");
    }
  }
}

}  // namespace
