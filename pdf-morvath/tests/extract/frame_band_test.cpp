// The stretch of a page where a text frame stands beside the body.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/layout/frame_band.h"
#include "layout_items.h"

namespace morvath {
namespace {

using testing::text_item;

// Body rows at x 50 (ending at 50 + body_width) from y 700 down, 14 apart;
// frame rows at x 400 beside the first `frame_rows` of them; a full-width
// line under both.
std::vector<TextItem> page(int body_rows, int frame_rows, float body_width, const std::string& frame_text) {
  std::vector<TextItem> items;
  for (int r = 0; r < body_rows; ++r)
    items.push_back(text_item("body text runs here " + std::to_string(r), 50, 700 - 14.0f * r, body_width));
  for (int r = 0; r < frame_rows; ++r) items.push_back(text_item(frame_text, 400, 700 - 14.0f * r, 150));
  items.push_back(text_item("a full width line of text under both", 50, 700 - 14.0f * body_rows - 20, 500));
  return items;
}

std::vector<TextItem> with_width(std::vector<TextItem> items, std::size_t index, float width) {
  items[index].width = width;
  return items;
}

TEST(FrameBand, FrameBesideBodyBetweenFullWidthText) {
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    bool found;
  } cases[] = {
      {"frame beside body", page(8, 5, 300, "frame words go here"), true},
      {"a body row ending within half a size of the frame", with_width(page(8, 5, 300, "frame words go here"), 2, 346),
       true},
      {"a body row crossing the edge", with_width(page(8, 5, 300, "frame words go here"), 2, 360), false},
      {"two frame rows", page(8, 2, 300, "frame words go here"), false},
      {"body crossing the edge", page(8, 5, 360, "frame words go here"), false},
      {"cells, no prose", page(8, 5, 300, "12.50"), false},
  };
  for (const Case& c : cases) {
    const auto band = find_frame_band(c.items);
    ASSERT_EQ(band.has_value(), c.found) << c.name;
    if (!band) continue;
    EXPECT_EQ(band->split, 400) << c.name;
    // The body rows under the frame belong to the stretch; the full-width
    // line does not.
    EXPECT_GT(band->top, 700) << c.name;
    EXPECT_LT(band->bottom, 700 - 14 * 7) << c.name;
    EXPECT_GT(band->bottom, 700 - 14 * 8 - 20) << c.name;
  }
}

// The band search written plainly: every usable item with its position,
// sorted by comparison, each test a loop over that order.
std::optional<FigureBand> plain_frame_band(const std::vector<TextItem>& items) {
  struct Entry {
    float x, y, right, font_size;
    std::size_t index;
  };
  const auto words = [](const std::string& text) {
    std::size_t n = 0;
    bool in_word = false;
    for (const char c : text) {
      const bool space = c == ' ' || c == '\t';
      if (!space && !in_word) ++n;
      in_word = !space;
    }
    return n;
  };
  std::vector<Entry> order;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& t = items[i];
    if (!t.kind.is_text() || !std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.width) ||
        !(t.font_size > 0) || kolvex::is_blank(t.text))
      continue;
    const float w =
        t.width > 0 ? t.width : static_cast<float>(kolvex::count_code_points(t.text)) * t.font_size * 0.5f;
    order.push_back({t.x, t.y, t.x + w, t.font_size, i});
  }
  if (order.size() < 6) return std::nullopt;
  std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
    if (a.y != b.y) return b.y < a.y;  // the two zeros compare equal
    return kolvex::TotalLess{}(a.x, b.x);
  });
  std::vector<std::int64_t> starts;
  for (std::size_t k = 1; k < order.size(); ++k)
    if (std::fabs(order[k - 1].y - order[k].y) <= 1 && order[k].x - order[k - 1].right > order[k].font_size)
      starts.push_back(kolvex::saturating_cast<std::int32_t>(std::round(order[k].x * 2)));
  std::sort(starts.begin(), starts.end());
  std::optional<std::int64_t> best;
  std::size_t best_count = 0;
  for (std::size_t i = 0; i < starts.size();) {
    std::size_t j = i;
    while (j < starts.size() && starts[j] == starts[i]) ++j;
    if (j - i >= 3 && j - i > best_count) {
      best = starts[i];
      best_count = j - i;
    }
    i = j;
  }
  if (!best) return std::nullopt;
  const float edge = static_cast<float>(*best) / 2;
  float top = -std::numeric_limits<float>::infinity(), bottom = std::numeric_limits<float>::infinity();
  std::size_t frame = 0;
  for (const Entry& e : order) {
    if (std::fabs(e.x - edge) > 1) continue;
    if (frame > 0 && bottom - e.y > 3 * e.font_size) return std::nullopt;
    top = std::max(top, e.y);
    bottom = std::min(bottom, e.y);
    ++frame;
  }
  if (!(top - bottom > 0)) return std::nullopt;
  std::size_t first_in = order.size(), last_in = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (order[k].y <= top + 0.5f && order[k].y >= bottom - 0.5f) {
      first_in = std::min(first_in, k);
      last_in = k;
    }
  }
  const auto follows = [&](const Entry& e, float from) {
    return e.right <= edge + 1 && std::fabs(e.y - from) <= 2.5f * e.font_size;
  };
  for (std::size_t k = last_in + 1; k < order.size() && follows(order[k], bottom); ++k) bottom = order[k].y;
  for (std::size_t k = first_in; k-- > 0 && follows(order[k], top);) top = order[k].y;
  std::size_t left_prose = 0, left_all = 0, right_prose = 0, right_all = 0;
  for (const Entry& e : order) {
    if (e.y > top + 0.5f || e.y < bottom - 0.5f) continue;
    if (e.x < edge - 1 && e.right > edge + 1) return std::nullopt;
    const bool prose = words(items[e.index].text) >= 3;
    (e.x < edge - 1 ? left_all : right_all) += 1;
    (e.x < edge - 1 ? left_prose : right_prose) += prose ? 1 : 0;
  }
  if (left_all < 3 || right_all < 3 || frame < 3) return std::nullopt;
  if (2 * left_prose < left_all || 2 * right_prose < right_all) return std::nullopt;
  return FigureBand{top + 0.5f, bottom - 0.5f, edge};
}

// Pages near the edge of every test: frames at edges a rounding apart, rows
// a point or two off, crossing rows, ties, zero and non-finite coordinates,
// blank, image and unsized items.
TEST(FrameBand, SameAsAPlainSearchOnRandomPages) {
  std::mt19937 rng(11);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Mostly prose, so that many pages get through to the band.
  const std::vector<std::string> texts = {"body text runs here", "frame words go here", "more words of prose",
                                          "text of the frame", "12.50", "a b", " ", "\u05D0\u05D1 \u05D2 \u05D3"};
  const std::vector<float> odd = {nan, inf, -inf, -0.0f, 0.0f, 1e30f};
  const auto pick = [&](const auto& v) { return v[rng() % v.size()]; };
  std::size_t found = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<TextItem> items;
    const int rows = 4 + static_cast<int>(rng() % 14);
    const float step = pick(std::vector<float>{14, 14, 10, 30, 0});
    const float edge = pick(std::vector<float>{400, 400.2f, 399.8f, 400.3f});
    const float frame_size = pick(std::vector<float>{10, 10, 10, 4, 0});
    // A row reaching to the edge, or across it, on some pages only.
    const int long_row = static_cast<int>(rng() % 24);
    const float long_width = pick(std::vector<float>{346, 351, 360, 0});
    float last_y = 0;
    for (int r = 0; r < rows; ++r) {
      const float y = last_y = 700 - step * static_cast<float>(r) + pick(std::vector<float>{0, 0, 0, 0.4f, 1.2f, -0.7f});
      // Body rows off the frame's by the limits of one row and of the
      // stretch, and gaps to the frame of exactly its size.
      const float body_y = y + pick(std::vector<float>{0, 0, 0, 0, 0.5f, -0.5f, 1.0f});
      const float body_width = r == long_row ? long_width : pick(std::vector<float>{300, 300, 300, 340});
      items.push_back(text_item(pick(texts), 50, body_y, body_width));
      if (rng() % 4 != 0)
        items.push_back(text_item(pick(texts), edge + static_cast<float>(rng() % 3) * 0.4f, y, 150, frame_size));
    }
    // A full-width line under both, some at the very limit of the stretch.
    if (rng() % 2)
      items.push_back(text_item(pick(texts), 50, last_y - pick(std::vector<float>{20, 0.5f, 0.6f}), 500));
    if (rng() % 2) items.push_back(text_item(pick(texts), 50, 740, 500));
    const int odd_items = static_cast<int>(rng() % 4);
    for (int k = 0; k < odd_items; ++k) {
      TextItem t = items[rng() % items.size()];
      switch (rng() % 5) {
        case 0: t.x = pick(odd); break;
        case 1: t.y = pick(odd); break;
        case 2: t.width = pick(odd); break;
        case 3: t.kind = ItemKind::image(); break;
        default: t.font_size = pick(odd); break;
      }
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(rng() % (items.size() + 1)), t);
    }
    if (rng() % 4 == 0) std::shuffle(items.begin(), items.end(), rng);
    const auto want = plain_frame_band(items);
    const auto got = find_frame_band(items);
    ASSERT_EQ(got.has_value(), want.has_value()) << "round " << round;
    if (!want) continue;
    ++found;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got->top), std::bit_cast<std::uint32_t>(want->top)) << round;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got->bottom), std::bit_cast<std::uint32_t>(want->bottom)) << round;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got->split), std::bit_cast<std::uint32_t>(want->split)) << round;
  }
  // The pages reach the end of the search often enough to compare bands.
  EXPECT_GT(found, 20u);
}

}  // namespace
}  // namespace morvath
