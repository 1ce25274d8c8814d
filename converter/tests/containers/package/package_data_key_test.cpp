// Names whose central records share one stored copy have one data key, and
// charging such a name costs the budget what reading it would.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "conversion_limits.h"

#include "containers/package/charges_ahead_of_read.h"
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

// Charging a name stands for parsing it: the budget runs out at the same
// name with the same error, and a name charged or parsed before costs it
// again.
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
      auto read = read_xml_part(*reading, name);
      Result<void> charged;
      if (std::string_view(name) == "a.txt") {
        if (auto r = read_xml_part(*charging, name); !r) charged = unexpected(std::move(r).error());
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

// A record may declare a size other than what its data holds (the checksum
// vouches for the data). Once the data was read under any of its names,
// charging a name costs what it held, or what it declares if that is more.
TEST(PackageDataKey, ChargesWhatTheDataHeldOnceRead) {
  const std::string text(1000, 'x');
  const struct {
    const char* name;
    bool deflate;
    std::uint64_t declared;
    std::uint64_t charged;
  } cases[] = {
      {"declared short", true, 10, 1000},
      {"declared empty", true, 0, 1000},
      {"stored, declared short", false, 10, 1000},
      {"declared right", true, 1000, 1000},
      {"declared long", true, 5000, 5000},
  };
  for (const auto& c : cases) {
    test_support::ZipEntryLayout original = test_support::zip_entry("a.txt", text, c.deflate);
    original.declared_size = c.declared;
    test_support::ZipWriter zip;
    zip.add(original);
    zip.add(test_support::zip_alias("b.txt", 0));
    zip.add(test_support::zip_alias("c.txt", 0));
    const auto bytes = zip.finish();
    auto package = open_package(bytes);
    ASSERT_TRUE(package) << c.name;
    EXPECT_EQ(entry_charge_size(*package, "b.txt"), c.declared) << c.name;
    auto read = read_entry(*package, "a.txt");
    ASSERT_TRUE(read && *read) << c.name;
    EXPECT_EQ(package->used_bytes(), text.size()) << c.name;
    for (const char* name : {"a.txt", "/b.txt", "c.txt"}) EXPECT_EQ(entry_charge_size(*package, name), c.charged);
    // Charged like the read it stands for, never at the declared size alone.
    ASSERT_TRUE(charge_like_read(*package, "b.txt")) << c.name;
    EXPECT_EQ(package->used_bytes(), text.size() + c.charged) << c.name;
    // The budget refuses the name that no longer fits by what the data held.
    auto tight = open_package_with_limits(bytes, PackageLimits{limits::max_entry_bytes, c.charged + 999});
    ASSERT_TRUE(tight) << c.name;
    ASSERT_TRUE(read_entry(*tight, "a.txt")) << c.name;
    auto refused = charge_like_read(*tight, "b.txt");
    ASSERT_FALSE(refused) << c.name;
    EXPECT_EQ(refused.error(),
              ConvertError::resource_limit(limits::name::max_total_bytes,
                                           "b.txt exceeds the archive's remaining decompression budget"))
        << c.name;
    EXPECT_EQ(tight->used_bytes(), text.size()) << c.name;
  }
}

// Parses charged while only the declared size was known owe the rest once
// a read shows more, each of them, and only once.
TEST(PackageDataKey, ChargesAheadOfTheReadOweWhatItShowed) {
  test_support::ZipEntryLayout short_entry = test_support::zip_entry("short.xml", std::string(1000, 'x'));
  short_entry.declared_size = 10;
  test_support::ZipWriter zip;
  zip.add(short_entry);
  zip.add("right.xml", std::string(1000, 'y'));
  const auto bytes = zip.finish();
  auto package = open_package(bytes);
  ASSERT_TRUE(package);
  ChargesAheadOfRead ahead;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ahead.charge_size(*package, "short.xml"), 10u);
    EXPECT_EQ(ahead.charge_size(*package, "/right.xml"), 1000u);
  }
  EXPECT_EQ(ahead.charge_size(*package, "missing.xml"), 0u);
  EXPECT_EQ(ahead.owed(*package, "short.xml"), 0u);  // not read yet
  ASSERT_TRUE(read_entry(*package, "short.xml"));
  ASSERT_TRUE(read_entry(*package, "right.xml"));
  EXPECT_EQ(ahead.owed(*package, "/short.xml"), 3u * 990u);
  EXPECT_EQ(ahead.owed(*package, "short.xml"), 0u);
  EXPECT_EQ(ahead.owed(*package, "right.xml"), 0u);
  EXPECT_EQ(ahead.charge_size(*package, "short.xml"), 1000u);
  EXPECT_EQ(ahead.owed(*package, "short.xml"), 0u);
}

// Many parses charged at once owe the rest each; an entry declared past the
// entry cap costs nothing ahead, as every read of it fails before inflating.
TEST(PackageDataKey, ChargesAheadForManyParses) {
  test_support::ZipEntryLayout short_entry = test_support::zip_entry("short.xml", std::string(1000, 'x'));
  short_entry.declared_size = 10;
  test_support::ZipWriter zip;
  zip.add(short_entry);
  zip.add(test_support::zero_entry("huge.xml", 10, limits::max_entry_bytes + 1));
  const auto bytes = zip.finish();
  auto package = open_package(bytes);
  ASSERT_TRUE(package);
  ChargesAheadOfRead ahead;
  EXPECT_EQ(ahead.charge_size(*package, "short.xml", 4), 40u);
  EXPECT_EQ(ahead.charge_size(*package, "short.xml"), 10u);
  EXPECT_EQ(ahead.charge_size(*package, "huge.xml", 1000), 0u);
  ASSERT_TRUE(read_entry(*package, "short.xml"));
  EXPECT_EQ(ahead.owed(*package, "short.xml"), 5u * 990u);
  EXPECT_EQ(ahead.charge_size(*package, "short.xml", 3), 3000u);
  EXPECT_FALSE(read_entry(*package, "huge.xml"));
  EXPECT_EQ(ahead.owed(*package, "huge.xml"), 0u);
}

}  // namespace
