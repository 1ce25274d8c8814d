// 100,000 values, special ones included, through the built-in formats and a
// set of custom ones: every text is valid UTF-8 and nothing fails.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "base/text/utf8.h"
#include "formats/sheets/cells/date_time.h"
#include "formats/sheets/cells/format_codes.h"
#include "formats/sheets/cells/render_number.h"

namespace converter {
namespace {

std::vector<double> sweep_values() {
  std::vector<double> values = {
      0.0, -0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
      std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e15, 1e15 - 0.5, 2958465.999999,
      2958466, 60, 59.99999999999, 0.5, 1, -1, 1e-300, 1e300, 0.9999999999, 4294967296.0, 1.8446744073709552e19};
  std::mt19937_64 rng(20261215);
  while (values.size() < 100000) {
    switch (values.size() % 4) {
      case 0: values.push_back(std::bit_cast<double>(rng())); break;  // any bit pattern
      case 1: values.push_back(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 150)); break;
      case 2: values.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 6000000)) / 2 - 1000000); break;
      default: values.push_back(-std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 2200) - 1100)); break;
    }
  }
  return values;
}

TEST(NumberFormatSweep, EveryValueThroughEveryFormatGivesValidText) {
  CustomFormats custom = {
      {164, "#,##0.000,,;[Red]-#,##0.0;\"zero\";@"},
      {165, "0.00%%%"},
      {166, "[>=1000]#,##0,\"k\";[<0]\"neg \"0.0;0.00"},
      {167, "# ??\?/???"},
      {168, "?/7"},
      {169, "##0.00E-0"},
      {170, "yyyy-mm-dd hh:mm:ss"},
      {171, "[h]:mm:ss.00"},
      {172, "\"<\"General\">\""},
      {173, "[$€-407] #,##0.00_);(#,##0.00)"},
      {174, "0." + std::string(512, '0')},
      {175, "0." + std::string(513, '0')},
      {176, "#,#" + std::string(400, '#')},
      {177, "0" + std::string(40, ',')},
  };
  std::vector<SharedNumberFormat> formats = {nullptr};
  for (std::uint32_t id = 0; id < 50; ++id) {
    if (auto f = numformat_lookup(id, custom)) formats.push_back(f);
  }
  for (const auto& [id, code] : custom) {
    auto f = numformat_lookup(id, custom);
    if (id != 175) {
      ASSERT_TRUE(f) << code;
    }
    formats.push_back(f);
  }
  const std::vector<double> values = sweep_values();
  std::size_t bad = 0;
  for (const auto& format : formats) {
    std::size_t tokens = 0;
    if (format) {
      for (const auto& section : format->sections) {
        if (const auto* n = std::get_if<NumberSection>(&section.kind)) tokens += n->tokens.size();
      }
    }
    // The widest formats take every 97th value: their texts are long.
    const std::size_t step = tokens > 100 ? 97 : 1;
    for (std::size_t k = 0; k < values.size(); k += step) {
      for (bool date1904 : {false, true}) {
        if (date1904 && k % 8 != 0) continue;
        const std::string text = numformat_value(format.get(), values[k], date1904);
        if (!kolvex::is_valid_utf8(text)) ++bad;
      }
    }
    const std::string text = numformat_text(format.get(), "a\xC2\xA0" "b");
    if (!kolvex::is_valid_utf8(text)) ++bad;
  }
  EXPECT_EQ(bad, 0u);
}

}  // namespace
}  // namespace converter
