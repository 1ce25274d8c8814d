#include "content/page_box.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "reader/load_for_test.h"
#include "support/pdf_writer.h"

namespace morvath::content {
namespace {

using testing::load_for_test;
using testing::PdfWriter;

std::string ref(int n) { return std::to_string(n) + " 0 R"; }

// One page under `levels` nested page-tree nodes below the root; `root_extra`
// goes into the root node, `page_extra` into the page.
std::string tree_pdf(int levels, const std::string& root_extra, const std::string& page_extra,
                     const std::string& node_extra = "") {
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  std::vector<int> nodes{root};
  for (int i = 0; i < levels; ++i) nodes.push_back(w.reserve());
  const int page = w.reserve();
  w.set(catalog, "<</Type/Catalog/Pages " + ref(root) + ">>");
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int kid = i + 1 < nodes.size() ? nodes[i + 1] : page;
    std::string body = "<</Type/Pages/Count 1/Kids[" + ref(kid) + "]";
    if (i > 0) body += "/Parent " + ref(nodes[i - 1]) + node_extra;
    if (i == 0) body += root_extra;
    w.set(nodes[i], body + ">>");
  }
  w.set(page, "<</Type/Page/Parent " + ref(nodes.back()) + page_extra + ">>");
  return w.finish(catalog);
}

std::optional<PageBox> box_of(const std::string& pdf) {
  const auto doc = load_for_test(pdf);
  PageAttributeCache cache;
  return find_page_box(doc, 0, cache);
}

void expect_box(const std::optional<PageBox>& box, float x0, float y0, float x1, float y1) {
  ASSERT_TRUE(box.has_value());
  EXPECT_FLOAT_EQ(box->x_min, x0);
  EXPECT_FLOAT_EQ(box->y_min, y0);
  EXPECT_FLOAT_EQ(box->x_max, x1);
  EXPECT_FLOAT_EQ(box->y_max, y1);
}

TEST(PageBox, CropBoxWinsOverMediaBoxWhereverEachIsFound) {
  struct Case {
    const char* label;
    std::string root, page;
    float x0, y0, x1, y1;
  };
  const std::string huge = "1" + std::string(60, '0') + ".0";
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"own media box", "", "/MediaBox[0 0 612 792]", 0, 0, 612, 792},
      {"own crop box", "", "/MediaBox[0 0 612 792]/CropBox[10 20 300 400]", 10, 20, 300, 400},
      {"crop box of the root", "/CropBox[5 5 500 700]", "/MediaBox[0 0 612 792]", 5, 5, 500, 700},
      {"media box of the root", "/MediaBox[0 0 595 842]", "", 0, 0, 595, 842},
      {"swapped corners", "", "/MediaBox[612 792 0 -10]", 0, -10, 612, 792},
      {"reals", "", "/MediaBox[0.5 1.25 300.75 400]", 0.5f, 1.25f, 300.75f, 400},
      {"non-numbers skipped", "", "/MediaBox[/x 0 (y) 0 612 true 792]", 0, 0, 612, 792},
      {"three numbers do not count", "/MediaBox[0 0 200 300]", "/MediaBox[0 0 612]", 0, 0, 200, 300},
      {"short crop box falls to the media box", "", "/CropBox[0 0 1]/MediaBox[0 0 612 792]", 0, 0, 612, 792},
      {"not an array", "/MediaBox[0 0 200 300]", "/MediaBox 5", 0, 0, 200, 300},
      {"more than four", "", "/MediaBox[1 2 3 4 5 6]", 1, 2, 3, 4},
      {"past the float range", "", "/MediaBox[-" + huge + " 0 " + huge + " 10]", -inf, 0, inf, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    expect_box(box_of(tree_pdf(0, c.root, c.page)), c.x0, c.y0, c.x1, c.y1);
  }
}

TEST(PageBox, NoneWithoutAnyBoxUpTheTree) { EXPECT_FALSE(box_of(tree_pdf(3, "", "")).has_value()); }

TEST(PageBox, ReferencedArrayAndReferencedNumbers) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  const int page = w.reserve();
  const int height = w.add("500");
  const int box = w.add("[0 0 400 " + ref(height) + "]");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(root) + ">>");
  w.set(root, "<</Type/Pages/Count 1/Kids[" + ref(page) + "]/MediaBox " + ref(box) + ">>");
  w.set(page, "<</Type/Page/Parent " + ref(root) + ">>");
  expect_box(box_of(w.finish(catalog)), 0, 0, 400, 500);
}

TEST(PageBox, InheritanceStopsAfterThirtyOneParentLinks) {
  // The page's chain to the root holds levels + 1 links.
  expect_box(box_of(tree_pdf(30, "/MediaBox[0 0 100 100]", "")), 0, 0, 100, 100);
  EXPECT_FALSE(box_of(tree_pdf(31, "/MediaBox[0 0 100 100]", "")).has_value());
  // A box on the way up is found before the limit matters.
  expect_box(box_of(tree_pdf(40, "", "", "/CropBox[1 1 50 50]")), 1, 1, 50, 50);
}

TEST(PageBox, ADirectParentEndsTheLookup) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  const int page = w.reserve();
  w.set(catalog, "<</Type/Catalog/Pages " + ref(root) + ">>");
  w.set(root, "<</Type/Pages/Count 1/Kids[" + ref(page) + "]>>");
  w.set(page, "<</Type/Page/Parent<</MediaBox[0 0 10 10]>>>>");
  const auto doc = load_for_test(w.finish(catalog));
  PageAttributeCache cache;
  EXPECT_EQ(get_inherited_page_attribute(doc.page(0), "MediaBox", cache), nullptr);
}

TEST(PageBox, AParentCycleEnds) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  const int loop = w.reserve();
  const int page = w.reserve();
  w.set(catalog, "<</Type/Catalog/Pages " + ref(root) + ">>");
  w.set(root, "<</Type/Pages/Count 1/Kids[" + ref(page) + "]>>");
  w.set(loop, "<</Type/Pages/Parent " + ref(loop) + ">>");
  w.set(page, "<</Type/Page/Parent " + ref(loop) + ">>");
  EXPECT_FALSE(box_of(w.finish(catalog)).has_value());
}

TEST(PageBox, ASharedBoxIsReadOncePerCache) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  const int pages[] = {w.reserve(), w.reserve(), w.reserve()};
  w.set(catalog, "<</Type/Catalog/Pages " + ref(root) + ">>");
  w.set(root, "<</Type/Pages/Count 3/Kids[" + ref(pages[0]) + " " + ref(pages[1]) + " " + ref(pages[2]) +
                  "]/MediaBox[0 0 612 792]>>");
  for (const int p : pages) w.set(p, "<</Type/Page/Parent " + ref(root) + ">>");
  const auto doc = load_for_test(w.finish(catalog));
  PageAttributeCache cache;
  const PageNumbers first = get_inherited_page_attribute(doc.page(0), "MediaBox", cache);
  ASSERT_NE(first, nullptr);
  for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(get_inherited_page_attribute(doc.page(i), "MediaBox", cache), first);
  EXPECT_EQ(*first, (std::vector<float>{0, 0, 612, 792}));
}

// What pages inherit is found once per parent: pages under two parents
// of different boxes, and one with its own, share one cache.
TEST(PageBox, EachParentAnswersForItsOwnPages) {
  PdfWriter w;
  const int catalog = w.reserve(), root = w.reserve(), left = w.reserve(), right = w.reserve();
  const int pages[] = {w.reserve(), w.reserve(), w.reserve(), w.reserve(), w.reserve()};
  w.set(catalog, "<</Type/Catalog/Pages " + ref(root) + ">>");
  w.set(root, "<</Type/Pages/Count 5/Kids[" + ref(left) + " " + ref(right) + "]/MediaBox[0 0 612 792]>>");
  w.set(left, "<</Type/Pages/Parent " + ref(root) + "/Count 3/Kids[" + ref(pages[0]) + " " + ref(pages[1]) + " " +
                  ref(pages[2]) + "]/CropBox[10 10 100 100]>>");
  w.set(right, "<</Type/Pages/Parent " + ref(root) + "/Count 2/Kids[" + ref(pages[3]) + " " + ref(pages[4]) + "]>>");
  w.set(pages[0], "<</Type/Page/Parent " + ref(left) + ">>");
  w.set(pages[1], "<</Type/Page/Parent " + ref(left) + "/CropBox[1 2 3 4]>>");
  w.set(pages[2], "<</Type/Page/Parent " + ref(left) + ">>");
  for (const int p : {pages[3], pages[4]}) w.set(p, "<</Type/Page/Parent " + ref(right) + ">>");
  const auto doc = load_for_test(w.finish(catalog));
  PageAttributeCache cache;
  const std::vector<float> crop[] = {{10, 10, 100, 100}, {1, 2, 3, 4}, {10, 10, 100, 100}, {}, {}};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const PageNumbers found = get_inherited_page_attribute(doc.page(i), "CropBox", cache);
    EXPECT_EQ(found ? *found : std::vector<float>{}, crop[i]);
    const PageNumbers media = get_inherited_page_attribute(doc.page(i), "MediaBox", cache);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(*media, (std::vector<float>{0, 0, 612, 792}));
  }
}

TEST(ArrayNumbers, IntegersAndRealsInOrderOthersSkipped) {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Numbers[1 2.5 /n (s) true null -3 [4] <<>>]>>");
  const auto doc = load_for_test(w.finish(catalog));
  EXPECT_EQ(array_numbers(doc.catalog().get("Numbers")), (std::vector<float>{1, 2.5f, -3}));
  EXPECT_TRUE(array_numbers(doc.catalog()).empty());
}

}  // namespace
}  // namespace morvath::content
