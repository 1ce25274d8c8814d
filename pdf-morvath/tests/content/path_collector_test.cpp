/*
 * Checks what PathCollector records for small paths. The local collect helper turns a script of
 * semicolon-separated operator lines into apply calls, then takes the finished PathCollection. The
 * table test compares the boxes in each of its four box lists, and its segment counts, against the
 * expected values. The matrix test checks how the current transform changes box coordinates and
 * stroke widths.
 */
#include "content/path_collector.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace morvath::content {
namespace {

// Runs "op n n ..." lines through a collector.
PathCollection collect(const std::string& script, const Matrix& ctm = {}, float line_width = 1) {
  PathCollector collector;
  std::istringstream in(script);
  std::string line;
  // Each piece between semicolons is one operator followed by its operands; reading floats stops
  // at the first word that is not a number.
  while (std::getline(in, line, ';')) {
    std::istringstream words(line);
    std::string op;
    words >> op;
    std::vector<float> numbers;
    float v;
    while (words >> v) numbers.push_back(v);
    collector.apply(op, numbers, ctm, line_width, 1);
  }
  return collector.take();
}

// Each coordinate is cut to an int so lists compare as text, e.g. "(10,10,100,50)"; an empty list
// gives "".
std::string boxes(const std::vector<PdfRect>& list) {
  std::string s;
  for (const PdfRect& r : list)
    s += "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + "," +
         std::to_string(static_cast<int>(r.width)) + "," + std::to_string(static_cast<int>(r.height)) + ")";
  return s;
}

TEST(PathCollector, CollectsBoxesAndSegments) {
  struct Case {
    const char* name;
    std::string script;
    std::string painted, filled, clips, all_re;
    std::size_t segments;
  } cases[] = {
      {"re filled", "re 10 10 100 50;f", "(10,10,100,50)", "", "", "(10,10,100,50)", 0},
      {"re ended by n", "re 10 10 100 50;n", "", "", "", "(10,10,100,50)", 0},
      {"implied fourth side", "m 0 0;l 100 0;l 100 50;l 0 50;f", "", "(0,0,100,50)", "", "", 0},
      {"same path stroked", "m 0 0;l 100 0;l 100 50;l 0 50;S", "", "", "", "", 3},
      {"closed then stroked", "m 0 0;l 100 0;l 100 50;l 0 50;h;S", "", "", "", "", 0},
      {"closed then filled", "m 0 0;l 100 0;l 100 50;l 0 50;h;f", "", "(0,0,100,50)", "", "", 0},
      {"corners 0.6 off", "m 0 0;l 100 0.6;l 100 50;l 0 50;h;f", "", "", "", "", 0},
      {"too thin", "m 0 0;l 100 0;l 100 1;l 0 1;h;f", "", "", "", "", 0},
      {"clip then n", "m 0 0;l 100 0;l 100 50;l 0 50;h;W;n", "", "", "(0,0,100,50)", "", 0},
      {"two open three-sided pieces", "m 0 0;l 10 0;l 10 10;m 20 0;l 30 0;l 30 10;f", "", "", "", "", 0},
      {"re clip idiom", "re 0 0 50 50;W;n", "", "", "", "(0,0,50,50)", 0},
      {"s closes before stroking", "m 0 0;l 10 0;l 10 10;s", "", "", "", "", 3},
      {"l without a current point", "l 5 5;S", "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    const PathCollection out = collect(c.script);
    EXPECT_EQ(boxes(out.painted_re_boxes), c.painted) << c.name;
    EXPECT_EQ(boxes(out.filled_path_boxes), c.filled) << c.name;
    EXPECT_EQ(boxes(out.clip_boxes), c.clips) << c.name;
    EXPECT_EQ(boxes(out.all_re_boxes), c.all_re) << c.name;
    EXPECT_EQ(out.line_segments.size(), c.segments) << c.name;
    // Every case expects the same count of line segments and stroked segments.
    EXPECT_EQ(out.stroked_segments.size(), c.segments) << c.name;
  }
}

TEST(PathCollector, MatrixScalesBoxesAndStrokeWidths) {
  const PathCollection mirrored = collect("re 10 10 100 50;f", Matrix{1, 0, 0, -1, 0, 0});
  ASSERT_EQ(mirrored.painted_re_boxes.size(), 1U);
  EXPECT_FLOAT_EQ(mirrored.painted_re_boxes[0].height, -50);
  // A y scale of -1 turns y 10 into -10 and height 50 into -50, so the box is not flipped back to
  // a positive height.
  EXPECT_FLOAT_EQ(mirrored.painted_re_boxes[0].y, -10);

  const PathCollection stroked = collect("m 0 0;l 100 0;S", Matrix{1, 0, 0, 2, 0, 0}, 0.5F);
  ASSERT_EQ(stroked.stroked_segments.size(), 1U);
  // A width of 0.5 drawn under a y scale of 2 is expected to come out as 1.
  EXPECT_FLOAT_EQ(stroked.stroked_segments[0].width, 1);

  const PathCollection dot = collect("m 5 5;l 5 5;S", Matrix{3, 0, 0, 3, 0, 0}, -2);
  ASSERT_EQ(dot.stroked_segments.size(), 1U);
  // With a line width of -2 and a scale of 3, the width is expected as 2 and the point x 5 as 15.
  EXPECT_FLOAT_EQ(dot.stroked_segments[0].width, 2);
  EXPECT_FLOAT_EQ(dot.line_segments[0].x1, 15);
}

}  // namespace
}  // namespace morvath::content
