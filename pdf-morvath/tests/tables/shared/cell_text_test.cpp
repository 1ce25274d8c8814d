#include "tables/shared/cell_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace morvath::tables {
namespace {

TEST(CellText, DottedNumberPieces) {
  const struct {
    std::string_view word;
    std::size_t pieces;
  } cases[] = {
      {"2", 1},       {"2.1", 2},    {"3.1.4", 3},  {"100.200.300", 3}, {"1000.1", 0}, {"2.", 0},
      {".2", 0},      {"2..1", 0},   {"2.a", 0},    {"", 0},            {"1.2.3.4.5.6.7", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(dotted_number_pieces(c.word), c.pieces) << c.word;
}

TEST(CellText, SplitWordsOnAnyWhiteSpace) {
  // U+00A0 and U+3000 separate words as the ASCII spaces do.
  const std::vector<std::string_view> expected = {"a", "b\xC3\xA9", "c", "d"};
  EXPECT_EQ(split_words("  a\tb\xC3\xA9\xC2\xA0" "c\xE3\x80\x80" "d \n"), expected);
  EXPECT_TRUE(split_words(" \t ").empty());
}

}  // namespace
}  // namespace morvath::tables
