#include "tables/acceptance_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvath::tables {
namespace {

CellGrid rows_of(std::size_t rows, std::vector<std::string> row) { return CellGrid(rows, std::move(row)); }

TEST(HeuristicAcceptance, FormList) {
  CellGrid form;
  for (int r = 0; r < 10; ++r) form.push_back({r < 6 ? "Name:" : "note", r < 8 ? "" : "x"});
  EXPECT_TRUE(looks_like_form_list(form));
  CellGrid wide;
  for (const auto& row : form) {
    auto w = row;
    w.resize(7);
    wide.push_back(w);
  }
  EXPECT_FALSE(looks_like_form_list(wide));
  EXPECT_FALSE(looks_like_form_list(rows_of(4, {"ABC", ""})));
  EXPECT_TRUE(looks_like_form_list(rows_of(4, {"ABCD", ""})));
  EXPECT_FALSE(looks_like_form_list({}));
}

TEST(HeuristicAcceptance, ConsistentFill) {
  EXPECT_TRUE(has_consistent_fill({{"a", "b", "c", "d"}, {"a", "b", "c", "d"}, {"a", "", "", ""}, {"a", "", "", ""},
                                   {"a", "", "", ""}}));
  EXPECT_TRUE(has_consistent_fill({{"a", "b", "c", "d"}, {"a", "b", "c", "d"}, {"a", "", "", ""}, {"a", "", "", ""}}));
  EXPECT_TRUE(has_consistent_fill({{"", ""}, {"a", "b"}}));
  std::vector<std::string> wide(8, "x");
  std::vector<std::string> one(8, "");
  one[0] = "x";
  EXPECT_FALSE(has_consistent_fill({wide, one, wide, one, {"x", "x", "x", "x", "x", "", "", ""}}));
}

TEST(HeuristicAcceptance, MeasurementCells) {
  EXPECT_TRUE(has_measurement_cells({{"a", "b", "c"}}, true));
  EXPECT_FALSE(has_measurement_cells({{"", "", ""}}, false));
  EXPECT_FALSE(has_measurement_cells({{"alpha", "beta"}, {"gamma", "delta"}}, false));
  EXPECT_TRUE(has_measurement_cells({{"alpha", "5V"}, {"gamma", "delta"}}, false));
  EXPECT_TRUE(has_measurement_cells({{"Head", "Head"}, {"short one", "short two"}}, true));
  EXPECT_TRUE(has_measurement_cells({{"Date", "2024-01-05"}, {"x", "y"}}, false));
  EXPECT_FALSE(has_measurement_cells({{"Date", "2024-01-05"}, {"x", "y"}, {"z", "w"}}, false));
}

TEST(HeuristicAcceptance, ProseCells) {
  EXPECT_FALSE(looks_like_prose_cells({{"one", "two", "three"}}));
  CellGrid ten = rows_of(10, {"word", "", "", ""});
  EXPECT_FALSE(looks_like_prose_cells(ten));
  CellGrid eleven = rows_of(11, {"word", "", "", ""});
  EXPECT_TRUE(looks_like_prose_cells(eleven));
  EXPECT_TRUE(looks_like_prose_cells({{"con-", "b"}, {"c", "d"}, {"e", "f"}}));
  EXPECT_TRUE(looks_like_prose_cells({{"T A B L E", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}, {"i", "j"},
                                      {"k", "l"}}));
  const std::string long_text(61, 'a');
  EXPECT_TRUE(looks_like_prose_cells({{long_text, "b"}, {long_text, "d"}, {"e", "f"}}));
}

}  // namespace
}  // namespace morvath::tables
