#pragma once
// The path operators of a page's content, kept only as far as they draw
// axis-aligned boxes and straight stroked rules. Nothing is rendered; curves
// leave the path unchanged.

#include <cstdint>
#include <string_view>
#include <vector>

#include "content/content_geometry.h"
#include "content/content_tokenizer.h"
#include "extract/page_boxes.h"
#include "extract/page_content.h"
#include "extract/stroked_segment.h"

namespace morvath::content {

using morvath::StrokedSegment;

// The candidates a page's box choice picks from, in the order made, and the
// stroked rules.
struct PathCollection : CollectedBoxes {
  std::vector<LineSegment> line_segments;
  std::vector<StrokedSegment> stroked_segments;
};

class PathCollector {
 public:
  // `op` is one of m l h re S s f F f* B B* b b* n W W*; `numbers` its
  // operands, non-numbers read as 0. Other operators are ignored.
  void apply(std::string_view op, const std::vector<float>& numbers, const Matrix& ctm, float line_width,
             std::uint32_t page);

  static bool handles(std::string_view op);

  const PathCollection& collection() const { return out_; }
  PathCollection take() { return std::move(out_); }

 private:
  struct Segment {
    float x1, y1, x2, y2;
  };
  struct Point {
    float x = 0, y = 0;
    bool valid = false;
  };

  void close_current();
  // The segment back to the subpath's start, when both points are known
  // and apart.
  void add_closing_segment();
  void stroke(const Matrix& ctm, float line_width, std::uint32_t page);
  void fill_boxes(const Matrix& ctm, std::uint32_t page);
  void clip(const Matrix& ctm, std::uint32_t page);
  void reset(bool painted);

  std::vector<Segment> current_;
  std::vector<std::vector<Segment>> closed_;
  Point current_point_;
  Point subpath_start_;
  std::vector<PdfRect> pending_re_;
  PathCollection out_;
};

}  // namespace morvath::content
