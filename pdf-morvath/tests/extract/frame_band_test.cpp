// The stretch of a page where a text frame stands beside the body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace morvath
