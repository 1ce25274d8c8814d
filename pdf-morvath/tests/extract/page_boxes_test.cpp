/*
 * Tests the page-box helpers. sort_and_dedup_clip_boxes orders clip rectangles by page and then by
 * position, and folds near copies into the first. choose_page_boxes picks which collected list
 * becomes the page boxes and builds the drawn boxes. page_runs_vertically and rotate_vertical_page
 * decide whether a page turns a quarter and then move its items, boxes and segments.
 */
#include "extract/page_boxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace morvath {
namespace {

PdfRect box(float x, float y, float w, float h, std::uint32_t page = 1) { return PdfRect{x, y, w, h, page}; }

// Builds n boxes of 10 by 10 at y 10, stepping x by 20 from x0, so boxes(3, 1000) gives x 1000,
// 1020 and 1040. The step is far past the half-point merge. The starts 0, 1000 and 5000 let x
// alone show which input list a chosen box came from.
std::vector<PdfRect> boxes(std::size_t n, float x0) {
  std::vector<PdfRect> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(box(x0 + 20.0f * static_cast<float>(i), 10, 10, 10));
  return out;
}

void expect_box(const PdfRect& r, float x, float y, float w, float h, std::uint32_t page) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
  EXPECT_EQ(r.page, page);
}

// A stroked segment as the path collector records it: the turn must leave
// its width and page alone.
struct Stroked {
  // Passed to rotate_vertical_page beside the LineSegment list, so the turn is also checked on a
  // segment type that carries a width.
  float x1, y1, x2, y2, width;
  std::uint32_t page;
};

TEST(ClipBoxes, HalfPointNeighboursCollapseToTheFirst) {
  // The second box is within half a point of the first on every coordinate and goes; the third
  // matches the first but sits on page 2, so it stays.
  std::vector<PdfRect> clips{box(10, 10, 100, 50), box(10.3f, 10.2f, 100.4f, 50.2f), box(10, 10, 100, 50, 2)};
  sort_and_dedup_clip_boxes(clips);
  ASSERT_EQ(clips.size(), 2u);
  expect_box(clips[0], 10, 10, 100, 50, 1);
  expect_box(clips[1], 10, 10, 100, 50, 2);
}

TEST(ClipBoxes, CloseButNotWithinHalfAPointStay) {
  std::vector<PdfRect> clips{box(10, 10, 100, 50), box(10, 10, 100, 50.6f)};
  sort_and_dedup_clip_boxes(clips);
  EXPECT_EQ(clips.size(), 2u);
}

TEST(ClipBoxes, SortByPageThenHalfPointKeysStably) {
  // Same keys keep their order; the page outranks the position.
  std::vector<PdfRect> clips{box(300, 0, 5, 5, 1), box(50, 0, 5, 5, 2), box(50, 0, 5, 5, 1),
                             box(50.2f, 0, 5, 5, 1), box(-40, 0, 5, 5, 1)};
  sort_and_dedup_clip_boxes(clips);
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_FLOAT_EQ(clips[0].x, -40);
  EXPECT_FLOAT_EQ(clips[1].x, 50);  // 50 and 50.2 share a key and collapse
  EXPECT_FLOAT_EQ(clips[2].x, 300);
  EXPECT_EQ(clips[3].page, 2u);
}

TEST(ClipBoxes, NotANumberSortsAsZeroAndNeverCollapses) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<PdfRect> clips{box(1, 0, 5, 5), box(nan, 0, 5, 5), box(nan, 0, 5, 5), box(-inf, 0, 5, 5),
                             box(inf, 0, 5, 5)};
  // NaN compares false with everything, so the two NaN boxes are never taken for copies, and for
  // order they stand where 0 would, between -inf and 1.
  sort_and_dedup_clip_boxes(clips);
  ASSERT_EQ(clips.size(), 5u);
  EXPECT_EQ(clips[0].x, -inf);
  EXPECT_TRUE(std::isnan(clips[1].x));
  EXPECT_TRUE(std::isnan(clips[2].x));
  EXPECT_FLOAT_EQ(clips[3].x, 1);
  EXPECT_EQ(clips[4].x, inf);
}

TEST(PageBoxChoice, FollowsTheCountsOfFilledPathsAndClips) {
  struct Case {
    std::size_t filled, clips, re;
    const char* chosen;  // "filled", "clips" or "re"
  };
  // With filled paths present, four clips beat up to eleven filled paths but not twelve, while two
  // or three clips lose. With no filled paths any clip wins. Re boxes are taken only when both
  // other lists are empty.
  const Case cases[] = {
      {5, 2, 0, "filled"}, {5, 4, 0, "clips"},  {12, 4, 0, "filled"}, {11, 4, 0, "clips"},
      {1, 3, 2, "filled"}, {0, 1, 3, "clips"},  {0, 0, 3, "re"},      {0, 0, 0, "re"},
      {3, 0, 2, "filled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.filled) + " filled, " + std::to_string(c.clips) + " clips");
    CollectedBoxes in;
    in.filled_path_boxes = boxes(c.filled, 0);
    in.clip_boxes = boxes(c.clips, 1000);
    in.all_re_boxes = boxes(c.re, 5000);
    const PageBoxes out = choose_page_boxes(in);
    const std::string chosen = c.chosen;
    const std::vector<PdfRect>& want =
        chosen == "filled" ? in.filled_path_boxes : chosen == "clips" ? in.clip_boxes : in.all_re_boxes;
    ASSERT_EQ(out.page_boxes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(out.page_boxes[i].x, want[i].x);
  }
}

TEST(PageBoxChoice, ClipsAreCountedAfterDuplicatesGo) {
  // Five filled paths and four clips of which two are one box: three
  // distinct clips do not outweigh the filled paths.
  CollectedBoxes in;
  in.filled_path_boxes = boxes(5, 0);
  in.clip_boxes = boxes(3, 1000);
  // The copy brings the clips to four, the count that beat five filled paths above; five page
  // boxes show the duplicate goes before counting.
  in.clip_boxes.push_back(in.clip_boxes.front());
  EXPECT_EQ(choose_page_boxes(in).page_boxes.size(), 5u);
}

TEST(PageBoxChoice, ReBoxesReachThePageOnlyWithoutFilledPathsOrClips) {
  CollectedBoxes in;
  in.all_re_boxes = {box(10, 10, 100, 50), box(0, 0, 3, 3)};  // the second never painted
  in.painted_re_boxes = {box(10, 10, 100, 50)};
  PageBoxes out = choose_page_boxes(in);
  EXPECT_EQ(out.page_boxes.size(), 2u);

  in.clip_boxes = {box(0, 0, 612, 792)};
  out = choose_page_boxes(in);
  ASSERT_EQ(out.page_boxes.size(), 1u);
  expect_box(out.page_boxes[0], 0, 0, 612, 792, 1);
}

TEST(PageBoxChoice, DrawnBoxesArePaintedReThenFilledPaths) {
  CollectedBoxes in;
  in.painted_re_boxes = {box(1, 0, 1, 1), box(2, 0, 1, 1)};
  in.filled_path_boxes = {box(3, 0, 1, 1)};
  in.clip_boxes = boxes(4, 1000);  // the page reports the clips
  in.all_re_boxes = {box(9, 0, 1, 1)};
  const PageBoxes out = choose_page_boxes(in);
  // Painted re boxes come first, then filled paths, each in input order; the box only in
  // all_re_boxes is not drawn.
  ASSERT_EQ(out.drawn_boxes.size(), 3u);
  EXPECT_FLOAT_EQ(out.drawn_boxes[0].x, 1);
  EXPECT_FLOAT_EQ(out.drawn_boxes[1].x, 2);
  EXPECT_FLOAT_EQ(out.drawn_boxes[2].x, 3);
  EXPECT_EQ(out.page_boxes.size(), 4u);
}

TEST(Rotation, TurnsWhenTwoThirdsOfTheShowsRunVertically) {
  struct Case {
    std::size_t items;
    std::uint32_t horizontal, vertical;
    bool turns;
  };
  constexpr std::uint32_t big = std::numeric_limits<std::uint32_t>::max();
  // The cases fit a turn when vertical shows are at least twice the horizontal ones, so exactly
  // two thirds turns ({5, 1, 2}); one item, or no shows, never turns here.
  const Case cases[] = {
      {2, 2, 4, true},    {2, 2, 3, false}, {1, 0, 5, false}, {5, 0, 0, false},  {5, 1, 2, true},
      {5, 0, 1, true},    {5, 1, 1, false},
      // Counts near the 32-bit limit: no wrapped product decides.
      {5, 0, big, true},  {5, big, big, false}, {5, big / 2, big, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.horizontal) + " horizontal, " + std::to_string(c.vertical) + " vertical");
    // The big cases need a comparison that does not wrap in 32 bits: big / 2 is 2147483647, and
    // twice that, 4294967294, is still below big, so that page turns.
    EXPECT_EQ(page_runs_vertically(c.items, ShowCounts{c.horizontal, c.vertical}), c.turns);
  }
}

TEST(Rotation, MovesItemsBoxesAndSegmentsAQuarterTurn) {
  std::vector<TextItem> items(3);
  items[0].text = "abc";
  items[0].x = 100;
  items[0].y = 700;
  items[0].width = 30;
  items[0].height = 10;
  items[0].font_size = 10;
  items[1].text = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // three characters, nine bytes
  items[1].font_size = 10;
  items[2].text = "[Image: Im1]";
  items[2].kind = ItemKind::image();
  items[2].width = 0.4f;  // too narrow to keep, and an image has no font size
  PageBoxes page;
  page.page_boxes = {box(10, 20, -5, 8)};
  page.drawn_boxes = {box(1, 2, 3, 4, 7)};
  std::vector<LineSegment> lines{{1, 2, 3, 4, 5}};
  std::vector<Stroked> stroked{{1, 2, 3, 4, 0.75f, 5}};

  // One horizontal and four vertical shows over three items turn the page: a point (x, y) becomes
  // (y, -x), so item 0 moves from (100, 700) to (700, -100).
  ASSERT_TRUE(rotate_vertical_page(items, page, lines, stroked, ShowCounts{1, 4}));
  EXPECT_FLOAT_EQ(items[0].x, 700);
  EXPECT_FLOAT_EQ(items[0].y, -100);
  EXPECT_FLOAT_EQ(items[0].width, 30);
  EXPECT_FLOAT_EQ(items[0].height, 10);
  EXPECT_FLOAT_EQ(items[1].width, 15);
  EXPECT_FLOAT_EQ(items[2].width, 0);
  expect_box(page.page_boxes[0], 20, -15, 8, -5, 1);
  // The box (1, 2, 3, 4) on page 7 becomes (2, -4, 4, 3): x takes y, y becomes -(1 + 3), width and
  // height swap, and the page stays.
  expect_box(page.drawn_boxes[0], 2, -4, 4, 3, 7);
  EXPECT_FLOAT_EQ(lines[0].x1, 2);
  EXPECT_FLOAT_EQ(lines[0].y1, -1);
  EXPECT_FLOAT_EQ(lines[0].x2, 4);
  EXPECT_FLOAT_EQ(lines[0].y2, -3);
  EXPECT_EQ(lines[0].page, 5u);
  EXPECT_FLOAT_EQ(stroked[0].x1, 2);
  EXPECT_FLOAT_EQ(stroked[0].y1, -1);
  EXPECT_FLOAT_EQ(stroked[0].x2, 4);
  EXPECT_FLOAT_EQ(stroked[0].y2, -3);
  EXPECT_FLOAT_EQ(stroked[0].width, 0.75f);
}

TEST(Rotation, AHorizontalPageStaysAsItIs) {
  std::vector<TextItem> items(2);
  items[0].x = 100;
  items[0].y = 700;
  PageBoxes page;
  page.page_boxes = {box(10, 20, -5, 8)};
  std::vector<LineSegment> lines{{1, 2, 3, 4, 5}};
  std::vector<Stroked> stroked;
  // Three vertical shows out of five fall short of two thirds, so nothing moves and item 1 keeps
  // its zero width.
  EXPECT_FALSE(rotate_vertical_page(items, page, lines, stroked, ShowCounts{2, 3}));
  EXPECT_FLOAT_EQ(items[0].x, 100);
  EXPECT_FLOAT_EQ(items[1].width, 0);
  expect_box(page.page_boxes[0], 10, 20, -5, 8, 1);
  EXPECT_FLOAT_EQ(lines[0].x1, 1);
}

}  // namespace
}  // namespace morvath
