// Whether a line of running text wraps into the next one.
#include <gtest/gtest.h>

#include "extract/layout/line_wrap.h"

namespace {

TEST(LineWrap, RunningTextAgainstCellsHeadingsAndNumbers) {
  struct Case {
    const char* upper;
    const char* lower;
    bool runs_on;
  } cases[] = {
      {"and the waiting list", "is now shorter than", true},
      {"Sentence 52: the river", "bank was measured in", true},
      {"the soft bank on the \u201Cnorth", "side\u201D of the pond", true},
      {"measured in 1917.", "Sentence 18: the", false},
      {"a question for them?", "answers came later", false},
      {"he said \u201Cstop.\u201D", "and they stopped", false},
      {"the tall lantern tower was measured in", "1917. Sentence 18: the", true},
      {"the sum came to", "2,400 in all", true},
      {"based on", "1 for (var i = 2; i < 100; ++i) {", false},
      {"we evaluate it based on", "8. Related Work", false},
      {"as described in", "2.1.4 of the report", false},
      {"1925. Sentence", "26: the bridge was", true},
      {"as shown in Figure", "3 shows the same", true},
      {"as shown in Figure", "3. Results", false},
      {"Stone Keeper", "harbour", false},
      {"yes", "no", false},
      {"", "and more", false},
      {"a line of text", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(morvath::line_runs_on(c.upper, c.lower), c.runs_on) << c.upper << " | " << c.lower;
}

}  // namespace
