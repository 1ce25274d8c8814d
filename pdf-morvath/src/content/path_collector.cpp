#include "content/path_collector.h"

#include <cmath>
#include <optional>

namespace morvath::content {

namespace {

constexpr float close_tolerance = 0.01F;
constexpr float box_tolerance = 0.5F;
constexpr float min_box_extent = 1.0F;
constexpr float min_segment_length = 1.1920929e-7F;

bool differ(float x1, float y1, float x2, float y2) {
  return std::fabs(x1 - x2) > close_tolerance || std::fabs(y1 - y2) > close_tolerance;
}

// The box a four-segment path forms, in user space, or nothing.
template <class Segments>
std::optional<PdfRect> measure_box(const Segments& segments, const Matrix& ctm, std::uint32_t page) {
  float xs[8], ys[8];
  int k = 0;
  for (const auto& s : segments) {
    xs[k] = s.x1;
    ys[k++] = s.y1;
    xs[k] = s.x2;
    ys[k++] = s.y2;
  }
  float min_x = NAN, max_x = NAN, min_y = NAN, max_y = NAN;
  for (int i = 0; i < 8; ++i) {
    min_x = std::fmin(min_x, xs[i]);
    max_x = std::fmax(max_x, xs[i]);
    min_y = std::fmin(min_y, ys[i]);
    max_y = std::fmax(max_y, ys[i]);
  }
  for (int i = 0; i < 8; ++i) {
    const bool x_ok = std::fabs(xs[i] - min_x) < box_tolerance || std::fabs(xs[i] - max_x) < box_tolerance;
    const bool y_ok = std::fabs(ys[i] - min_y) < box_tolerance || std::fabs(ys[i] - max_y) < box_tolerance;
    if (!x_ok || !y_ok) return std::nullopt;
  }
  if (!(max_x - min_x > min_box_extent) || !(max_y - min_y > min_box_extent)) return std::nullopt;
  return PdfRect{min_x * ctm.a + min_y * ctm.c + ctm.e, min_x * ctm.b + min_y * ctm.d + ctm.f,
                 (max_x - min_x) * ctm.a, (max_y - min_y) * ctm.d, page};
}

float number(const std::vector<float>& numbers, std::size_t i) { return numbers[i]; }

}  // namespace

bool PathCollector::handles(std::string_view op) {
  switch (operator_key(op)) {
    case operator_key("m"):
    case operator_key("l"):
    case operator_key("h"):
    case operator_key("re"):
    case operator_key("S"):
    case operator_key("s"):
    case operator_key("f"):
    case operator_key("F"):
    case operator_key("f*"):
    case operator_key("B"):
    case operator_key("B*"):
    case operator_key("b"):
    case operator_key("b*"):
    case operator_key("n"):
    case operator_key("W"):
    case operator_key("W*"):
      return true;
    default:
      return false;
  }
}

void PathCollector::add_closing_segment() {
  if (current_point_.valid && subpath_start_.valid &&
      differ(current_point_.x, current_point_.y, subpath_start_.x, subpath_start_.y))
    current_.push_back({current_point_.x, current_point_.y, subpath_start_.x, subpath_start_.y});
}

void PathCollector::close_current() {
  if (current_.empty()) return;
  closed_.push_back(std::move(current_));
  current_.clear();
}

void PathCollector::apply(std::string_view op, const std::vector<float>& numbers, const Matrix& ctm,
                          float line_width, std::uint32_t page) {
  const std::size_t n = numbers.size();
  switch (operator_key(op)) {
    case operator_key("m"):
      if (n < 2) return;
      current_point_ = subpath_start_ = {number(numbers, 0), number(numbers, 1), true};
      return;
    case operator_key("l"): {
      if (n < 2 || !current_point_.valid) return;
      const float x = number(numbers, 0), y = number(numbers, 1);
      current_.push_back({current_point_.x, current_point_.y, x, y});
      current_point_ = {x, y, true};
      return;
    }
    case operator_key("h"):
      add_closing_segment();
      if (current_point_.valid && subpath_start_.valid) current_point_ = subpath_start_;
      close_current();
      return;
    case operator_key("re"): {
      if (n < 4) return;
      const float x = number(numbers, 0), y = number(numbers, 1);
      const PdfRect box{x * ctm.a + y * ctm.c + ctm.e, x * ctm.b + y * ctm.d + ctm.f, number(numbers, 2) * ctm.a,
                        number(numbers, 3) * ctm.d, page};
      pending_re_.push_back(box);
      out_.all_re_boxes.push_back(box);
      return;
    }
    case operator_key("s"):
    case operator_key("b"):
    case operator_key("b*"):
      add_closing_segment();
      [[fallthrough]];
    case operator_key("S"):
    case operator_key("B"):
    case operator_key("B*"):
      stroke(ctm, line_width, page);
      reset(true);
      return;
    case operator_key("f"):
    case operator_key("F"):
    case operator_key("f*"):
      close_current();
      fill_boxes(ctm, page);
      reset(true);
      return;
    case operator_key("n"):
      pending_re_.clear();
      reset(false);
      return;
    case operator_key("W"):
    case operator_key("W*"):
      clip(ctm, page);
      return;
    default:
      return;
  }
}

void PathCollector::stroke(const Matrix& ctm, float line_width, std::uint32_t page) {
  const float stroke_width = std::fabs(line_width);
  for (const Segment& s : current_) {
    const float x1 = s.x1 * ctm.a + s.y1 * ctm.c + ctm.e, y1 = s.x1 * ctm.b + s.y1 * ctm.d + ctm.f;
    const float x2 = s.x2 * ctm.a + s.y2 * ctm.c + ctm.e, y2 = s.x2 * ctm.b + s.y2 * ctm.d + ctm.f;
    out_.line_segments.push_back({x1, y1, x2, y2, page});
    const float dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    float width = stroke_width;
    if (length > min_segment_length) {
      const float nx = -dy / length, ny = dx / length;
      const float tx = nx * ctm.a + ny * ctm.c, ty = nx * ctm.b + ny * ctm.d;
      width = stroke_width * std::sqrt(tx * tx + ty * ty);
    }
    out_.stroked_segments.push_back({x1, y1, x2, y2, width, page});
  }
}

void PathCollector::fill_boxes(const Matrix& ctm, std::uint32_t page) {
  for (const std::vector<Segment>& subpath : closed_) {
    Segment four[4];
    if (subpath.size() == 3) {
      const Segment& first = subpath.front();
      const Segment& last = subpath.back();
      if (!differ(last.x2, last.y2, first.x1, first.y1)) continue;
      four[0] = subpath[0];
      four[1] = subpath[1];
      four[2] = subpath[2];
      four[3] = {last.x2, last.y2, first.x1, first.y1};
    } else if (subpath.size() == 4) {
      for (int i = 0; i < 4; ++i) four[i] = subpath[i];
    } else {
      continue;
    }
    if (auto box = measure_box(four, ctm, page)) out_.filled_path_boxes.push_back(*box);
  }
}

void PathCollector::clip(const Matrix& ctm, std::uint32_t page) {
  const std::vector<Segment>* candidate = nullptr;
  if (!current_.empty())
    candidate = &current_;
  else if (!closed_.empty())
    candidate = &closed_.back();
  if (candidate == nullptr) return;
  Segment four[4];
  if (candidate->size() == 3) {
    if (!subpath_start_.valid) return;
    const Segment& last = candidate->back();
    if (!differ(last.x2, last.y2, subpath_start_.x, subpath_start_.y)) return;
    for (int i = 0; i < 3; ++i) four[i] = (*candidate)[i];
    four[3] = {last.x2, last.y2, subpath_start_.x, subpath_start_.y};
  } else if (candidate->size() == 4) {
    for (int i = 0; i < 4; ++i) four[i] = (*candidate)[i];
  } else {
    return;
  }
  if (auto box = measure_box(four, ctm, page)) out_.clip_boxes.push_back(*box);
}

void PathCollector::reset(bool painted) {
  if (painted) out_.painted_re_boxes.insert(out_.painted_re_boxes.end(), pending_re_.begin(), pending_re_.end());
  pending_re_.clear();
  current_.clear();
  closed_.clear();
  subpath_start_ = current_point_;
  subpath_start_.valid = false;
  current_point_.valid = false;
}

}  // namespace morvath::content
