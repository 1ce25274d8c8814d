#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "markdown/font_size_stats.h"
#include "markdown_lines.h"

namespace morvath::markdown {
namespace {

std::vector<TextItem> sized(const std::vector<float>& sizes) {
  std::vector<TextItem> items;
  for (float s : sizes) items.push_back(testing::md_item("w", 0, 0, testing::ItemStyle{.size = s}));
  return items;
}

TEST(FontSizeStats, NothingCountedGivesTwelve) {
  for (const auto& sizes : {std::vector<float>{}, std::vector<float>{8.99f, 5, 0},
                            std::vector<float>{std::numeric_limits<float>::quiet_NaN()}}) {
    const FontSizeStats stats = compute_font_size_stats(sized(sizes));
    EXPECT_TRUE(stats.size_counts.empty());
    EXPECT_EQ(stats.counted_items, 0u);
    EXPECT_EQ(stats.body_font_size, 12.0f);
  }
}

TEST(FontSizeStats, BucketsAreTenthsTruncated) {
  const FontSizeStats stats = compute_font_size_stats(sized({9.0f, 11.96f, 12.04f, 12.09f, 1e30f}));
  EXPECT_EQ(stats.counted_items, 5u);
  EXPECT_EQ(stats.size_counts.at(90), 1u);
  EXPECT_EQ(stats.size_counts.at(119), 1u);
  EXPECT_EQ(stats.size_counts.at(120), 2u);
  // Beyond the key range the key saturates instead of overflowing.
  EXPECT_EQ(stats.size_counts.at(std::numeric_limits<std::int32_t>::max()), 1u);
  EXPECT_EQ(stats.body_font_size, 12.0f);
}

TEST(FontSizeStats, EqualCountsTakeTheSmallerSize) {
  std::vector<float> sizes(10, 12.0f);
  sizes.insert(sizes.end(), 10, 10.0f);
  EXPECT_EQ(compute_font_size_stats(sized(sizes)).body_font_size, 10.0f);
  sizes.push_back(12.0f);
  EXPECT_EQ(compute_font_size_stats(sized(sizes)).body_font_size, 12.0f);
  EXPECT_EQ(compute_font_size_stats(sized({10.55f})).body_font_size, 10.5f);
}

}  // namespace
}  // namespace morvath::markdown
