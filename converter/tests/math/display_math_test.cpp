/*
 * Checks display_math_from_inlines against a table of inline sequences. The function yields the
 * formulas in order when the sequence holds at least one Math and otherwise only blank Text or
 * LineBreak items. It yields nullopt when anything else appears or no formula is present. Each
 * case also confirms that the input vector is left unchanged.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "math/display_math.h"

namespace {

using namespace converter;

using Formulas = std::optional<std::vector<std::string>>;

// One table row: a label printed on failure, the sequence fed in, and the expected formulas or
// nullopt.
struct Case {
  const char* name;
  std::vector<Inline> inlines;
  Formulas expected;
};

TEST(DisplayMath, OnlyEquationsAndBlanksMakeDisplayMath) {
  const std::vector<Case> cases = {
      {"two formulas around blanks and a break",
       {Math{"a"}, Text{"  "}, LineBreak{}, Math{"b^2"}},
       std::vector<std::string>{"a", "b^2"}},
      {"one formula", {Math{"x"}}, std::vector<std::string>{"x"}},
      {"no-break space and tab are blank", {Text{"\t\u00a0"}, Math{"y"}}, std::vector<std::string>{"y"}},
      {"empty text is blank", {Text{""}, Math{"z"}}, std::vector<std::string>{"z"}},
      {"visible letter", {Math{"x"}, Text{"a"}}, std::nullopt},
      {"letter after spaces", {Math{"x"}, Text{"   ."}}, std::nullopt},
      {"break alone", {LineBreak{}}, std::nullopt},
      {"blank text alone", {Text{" "}}, std::nullopt},
      {"nothing", {}, std::nullopt},
      {"link", {Math{"x"}, Link{LinkTarget::url("http://a"), {}}}, std::nullopt},
      {"bookmark", {Bookmark{"b"}, Math{"x"}}, std::nullopt},
      {"image", {Math{"x"}, Image{}}, std::nullopt},
      {"note reference", {Math{"x"}, FootnoteRef{"1"}}, std::nullopt},
      {"checkbox", {Checkbox{true}, Math{"x"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    // This copy lets the second check show that the call does not modify its argument.
    const std::vector<Inline> before = c.inlines;
    EXPECT_EQ(display_math_from_inlines(c.inlines), c.expected) << c.name;
    EXPECT_EQ(c.inlines, before) << c.name;
  }
}

}  // namespace
