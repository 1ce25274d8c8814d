// The hang guard: every document that once made the converter work for
// minutes converts whole at its full size; a path that turns quadratic again
// runs into the test runner's timeout, and kolvex-hostile measures the time.
// The documents that amplify their output are held to their limit by the
// output budget's own tests.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "convert.h"
#include "support/convert_error_printer.h"
#include "support/hostile_cases.h"

namespace test_support {

// Test names and failures show the case's name, not its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

}  // namespace test_support

namespace {

using test_support::HostileCase;

std::vector<HostileCase> slow_paths() {
  std::vector<HostileCase> out;
  for (const HostileCase& c : test_support::hostile_cases())
    if (c.outcome == HostileCase::Outcome::Converts) out.push_back(c);
  return out;
}

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, ConvertsWellWithinItsBound) {
  const HostileCase& c = GetParam();
  const auto bytes = c.make();
  const auto md = converter::to_markdown_bytes(converter::ByteView(bytes.data(), bytes.size()), c.format);
  ASSERT_TRUE(md.has_value()) << md.error().debug_string();
  EXPECT_FALSE(md->empty());
}

std::string case_name(const ::testing::TestParamInfo<HostileCase>& info) {
  std::string name;
  for (char ch : info.param.name) name += (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(SlowPaths, HostileInput, ::testing::ValuesIn(slow_paths()), case_name);

}  // namespace
