#include "window_geometry.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(WindowGeometry, StartSize) {
  const auto first = start_size({});
  EXPECT_FALSE(first.maximized);
  ASSERT_TRUE(first.logical);
  EXPECT_EQ(first.logical->width, 960);
  EXPECT_EQ(first.logical->height, 780);

  const auto saved = start_size({1200, 900, 10, 10, false});
  ASSERT_TRUE(saved.physical);
  EXPECT_EQ(saved.physical->width, 1200);
  EXPECT_EQ(saved.physical->height, 900);

  const auto half = start_size({1200, 0, 10, 10, false});  // a zero side means no saved size
  EXPECT_TRUE(half.logical);
  EXPECT_FALSE(half.physical);

  const auto max = start_size({1200, 900, 10, 10, true});
  EXPECT_TRUE(max.maximized);
  EXPECT_FALSE(max.physical);
  EXPECT_FALSE(max.logical);
}

TEST(WindowGeometry, StartPosition) {
  const PixelSize monitor{1920, 1080};
  const PixelSize outer{960, 780};
  auto centred = start_position({}, monitor, {}, outer);
  ASSERT_TRUE(centred);
  EXPECT_EQ(centred->x, 480);
  EXPECT_EQ(centred->y, 150);
  // Centred on a second monitor, not on the desktop's origin.
  centred = start_position({}, monitor, {1920, 0}, outer);
  EXPECT_EQ(centred->x, 1920 + 480);
  // A window larger than the monitor sits at its corner; odd remainders are dropped.
  centred = start_position({}, {801, 601}, {}, {1000, 600});
  EXPECT_EQ(centred->x, 0);
  EXPECT_EQ(centred->y, 0);
  // Maximized without a saved width still centres.
  EXPECT_TRUE(start_position({0, 0, 0, 0, true}, monitor, {}, outer));

  EXPECT_FALSE(start_position({1200, 900, 50, 60, true}, monitor, {}, outer));
  const auto saved = start_position({1200, 0, 50, 60, false}, monitor, {}, outer);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->x, 50);
  EXPECT_EQ(saved->y, 60);
  EXPECT_FALSE(start_position({1200, 900, 0, 200, false}, monitor, {}, outer));
  EXPECT_FALSE(start_position({1200, 900, 200, 10000, false}, monitor, {}, outer));
}

TEST(WindowGeometry, OnClose) {
  const WindowGeometry loaded{1000, 800, 30, 40, false};
  // Normal close: everything taken from the window.
  auto g = geometry_on_close(loaded, false, {1100, 850}, {70, 80});
  EXPECT_EQ(g.width, 1100u);
  EXPECT_EQ(g.height, 850u);
  EXPECT_EQ(g.x, 70);
  EXPECT_EQ(g.y, 80);
  EXPECT_FALSE(g.maximized);
  // Maximized: only the flag changes.
  g = geometry_on_close(loaded, true, {1920, 1080}, {0, 0});
  EXPECT_EQ(g.width, 1000u);
  EXPECT_EQ(g.x, 30);
  EXPECT_TRUE(g.maximized);
  // Minimized far away, or dragged to the left edge: size and position stay as loaded.
  for (PixelPoint p : {PixelPoint{-32000, -32000}, PixelPoint{0, 100}, PixelPoint{100, 10000}}) {
    g = geometry_on_close({1000, 800, 30, 40, true}, false, {1200, 900}, p);
    EXPECT_EQ(g.width, 1000u);
    EXPECT_EQ(g.y, 40);
    EXPECT_FALSE(g.maximized);
  }
}

}  // namespace
}  // namespace app
