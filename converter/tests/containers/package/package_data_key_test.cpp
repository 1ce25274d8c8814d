// Names whose central records share one stored copy have one data key, and
// charging such a name costs the budget what reading it would.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "conversion_limits.h"

#include "containers/package/package.h"
#include "support/zip_writer.h"

namespace {

using namespace converter;

TEST(PackageDataKey, AliasesShareTheirKey) {
  test_support::ZipWriter zip;
  zip.add("a.txt", "same");
  zip.add(test_support::zip_alias("b.txt", 0));
  zip.add("c.txt", "same");
  zip.add("d.txt", "same", false);
  const auto bytes = zip.finish();
  auto package = open_package(bytes);
  ASSERT_TRUE(package);
  const auto a = entry_data_key(*package, "a.txt");
  ASSERT_TRUE(a);
  EXPECT_EQ(entry_data_key(*package, "/b.txt"), a);
  EXPECT_NE(entry_data_key(*package, "c.txt"), a);  // the same bytes stored again
  EXPECT_NE(entry_data_key(*package, "d.txt"), entry_data_key(*package, "c.txt"));
  EXPECT_EQ(entry_data_key(*package, "e.txt"), std::nullopt);
  // The alias reads as its original.
  auto b = read_entry(*package, "b.txt");
  ASSERT_TRUE(b && *b);
  EXPECT_EQ(std::string((**b)->begin(), (**b)->end()), "same");
}

// Charging a name stands for reading it: the budget runs out at the same
// name with the same error, and a name charged or read before costs nothing.
TEST(PackageDataKey, ChargingLikeReading) {
  const std::string text(1000, 'x');
  test_support::ZipWriter zip;
  zip.add("a.txt", text);
  for (const char* name : {"b.txt", "c.txt", "d.txt"}) zip.add(test_support::zip_alias(name, 0));
  const auto bytes = zip.finish();
  for (std::uint64_t budget : {4000u, 3500u, 3000u, 2999u, 1000u}) {
    auto reading = open_package_with_limits(bytes, PackageLimits{limits::max_entry_bytes, budget});
    auto charging = open_package_with_limits(bytes, PackageLimits{limits::max_entry_bytes, budget});
    ASSERT_TRUE(reading && charging);
    for (const char* name : {"a.txt", "b.txt", "/b.txt", "a.txt", "c.txt", "d.txt"}) {
      auto read = read_entry(*reading, name);
      Result<void> charged;
      if (std::string_view(name) == "a.txt") {
        if (auto r = read_entry(*charging, name); !r) charged = unexpected(std::move(r).error());
      } else {
        charged = charge_like_read(*charging, name);
      }
      ASSERT_EQ(read.has_value(), charged.has_value()) << budget << " " << name;
      if (!read) {
        EXPECT_EQ(read.error(), charged.error()) << budget << " " << name;
      }
      EXPECT_EQ(reading->used_bytes(), charging->used_bytes()) << budget << " " << name;
      if (!read) break;
    }
  }
  auto package = open_package(bytes);
  ASSERT_TRUE(package);
  EXPECT_TRUE(charge_like_read(*package, "missing.txt"));
  EXPECT_EQ(package->used_bytes(), 0u);
}

}  // namespace
