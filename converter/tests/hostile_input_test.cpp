// The hang guard: every document that once made the converter work for
// minutes converts at its full size within a bound of ten times the time
// measured here (more under the sanitizers). The documents that amplify
// their output are held to their limit by the output budget's own tests.
#include <gtest/gtest.h>

#include <chrono>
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

#if defined(__SANITIZE_ADDRESS__)
constexpr double build_slowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double build_slowdown = 10;
#else
constexpr double build_slowdown = 1;
#endif
#else
constexpr double build_slowdown = 1;
#endif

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
  const auto start = std::chrono::steady_clock::now();
  const auto md = converter::to_markdown_bytes(converter::ByteView(bytes.data(), bytes.size()), c.format);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(md.has_value()) << md.error().debug_string();
  EXPECT_FALSE(md->empty());
  EXPECT_LT(seconds, 10 * c.seconds * build_slowdown) << c.name;
}

std::string case_name(const ::testing::TestParamInfo<HostileCase>& info) {
  std::string name;
  for (char ch : info.param.name) name += (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(SlowPaths, HostileInput, ::testing::ValuesIn(slow_paths()), case_name);

}  // namespace
