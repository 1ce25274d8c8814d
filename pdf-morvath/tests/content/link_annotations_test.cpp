#include "content/link_annotations.h"

#include <gtest/gtest.h>

#include "reader/load_for_test.h"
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

}  // namespace
