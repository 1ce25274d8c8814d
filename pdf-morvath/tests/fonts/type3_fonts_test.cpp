#include "fonts/type3_fonts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "reader/load_for_test.h"
#include "support/pdf_writer.h"

namespace morvath {
namespace {

// Each font body becomes an object; `extra` objects follow and may be referred to from 2 + fonts.size() on.
Type3SizeScales scales_of(const std::vector<std::pair<std::string, std::string>>& fonts,
                          const std::vector<std::string>& extra = {}) {
  morvath::testing::PdfWriter w;
  const int catalog = w.reserve();
  std::vector<int> numbers;
  for (const auto& [name, body] : fonts) numbers.push_back(w.add(body));
  for (const auto& body : extra) w.add(body);
  const int pages = w.add("<</Type/Pages/Kids[]/Count 0>>");
  w.set(catalog, "<</Type/Catalog/Pages " + std::to_string(pages) + " 0 R>>");
  const auto document = morvath::testing::load_for_test(w.finish(catalog));
  FontSet set;
  for (std::size_t i = 0; i < fonts.size(); ++i)
    set.emplace(fonts[i].first, document.object({static_cast<std::uint32_t>(numbers[i]), 0}));
  return load_type3_font(set);
}

std::string type3(const std::string& matrix, const std::string& box) {
  return "<</Type/Font/Subtype/Type3/FontMatrix" + matrix + "/FontBBox" + box + ">>";
}

TEST(Type3Fonts, SizeFactors) {
  struct Case {
    const char* name;
    std::string font;
    std::optional<float> factor;
  } cases[] = {
      {"ordinary", type3("[0.001 0 0 0.001 0 0]", "[0 0 1000 1000]"), std::nullopt},
      {"a thousand times too tall", type3("[1 0 0 1 0 0]", "[0 -200 1000 800]"), 1000.0F},
      {"ten times too small", type3("[0.0001 0 0 0.0001 0 0]", "[0 0 1000 1000]"), 0.1F},
      {"exactly 4", type3("[0.5 0 0 0.5 0 0]", "[0 0 8 8]"), std::nullopt},
      {"4.5", type3("[0.5 0 0 0.5 0 0]", "[0 0 8 9]"), 4.5F},
      {"exactly 0.25", type3("[0.25 0 0 0.25 0 0]", "[0 0 1 1]"), std::nullopt},
      {"rotated", type3("[0 0.001 -0.001 0 0 0]", "[0 0 500 500]"), std::nullopt},
      {"rotated and small", type3("[0 0.0001 -0.0001 0 0 0]", "[0 0 500 500]"), 0.05F},
      {"an upside-down box", type3("[1 0 0 1 0 0]", "[0 800 1000 -200]"), 1000.0F},
      {"an empty box", type3("[1 0 0 1 0 0]", "[0 0 0 0]"), std::nullopt},
      {"a three-element box", type3("[1 0 0 1 0 0]", "[0 0 10]"), std::nullopt},
      {"a short matrix", type3("[1 0 0]", "[0 0 10 10]"), std::nullopt},
      {"names count as 0", type3("[1 0 0 1 0 0]", "[/a /b /c /d]"), std::nullopt},
      {"a name for one corner", type3("[1 0 0 1 0 0]", "[0 /lly 10 10]"), 10.0F},
      {"matrix and box by reference", "<</Subtype/Type3/FontMatrix 3 0 R/FontBBox 4 0 R>>", 10.0F},
      {"elements by reference", type3("[1 0 0 5 0 R 0 0]", "[0 0 10 10]"), 20.0F},
      {"an element by a dangling reference", type3("[1 0 0 99 0 R 0 0]", "[0 0 10 10]"), std::nullopt},
      {"a square that overflows single precision", type3("[1 0 0 100000000000000000000.0 0 0]", "[0 0 10 10]"),
       std::nullopt},
      {"a value past single precision", type3("[1 0 0 1.0 0 0]", "[0 0 10 1000000000000000000000000000000000000000000.0]"),
       std::nullopt},
      {"not Type3", "<</Subtype/Type1/FontMatrix[1 0 0 1 0 0]/FontBBox[0 0 10 10]>>", std::nullopt},
      {"no FontMatrix", "<</Subtype/Type3/FontBBox[0 0 10 10]>>", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto scales = scales_of({{"T1", c.font}}, {"[1 0 0 1 0 0]", "[0 0 10 10]", "2"});
    if (!c.factor) {
      EXPECT_TRUE(scales.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(scales.size(), 1u) << c.name;
    EXPECT_FLOAT_EQ(scales.at("T1"), *c.factor) << c.name;
  }
}

TEST(Type3Fonts, NamesAsText) {
  const std::string big = type3("[1 0 0 1 0 0]", "[0 0 10 10]");
  const std::string small = type3("[0.001 0 0 0.001 0 0]", "[0 0 10 10]");
  // Two invalid byte names read as the same text: the later font (by byte order) wins.
  const auto scales = scales_of({{"A\xFF", big}, {"A\xFE", small}, {"Plain", small}, {"Other", "<</Subtype/Type1>>"}});
  EXPECT_EQ(scales.size(), 2u);
  EXPECT_FLOAT_EQ(scales.at("A\xEF\xBF\xBD"), 10.0F);
  EXPECT_FLOAT_EQ(scales.at("Plain"), 0.01F);
  EXPECT_TRUE(scales_of({{"F1", "<</Subtype/Type1>>"}}).empty());
}

}  // namespace
}  // namespace morvath
