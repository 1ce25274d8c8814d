// Every inflation costs the budget what it produced: a read that fails, and
// every read or parse again. A read that failed is answered again, under
// any name of its data, without inflating anything.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "conversion_limits.h"
#include "support/convert_error_printer.h"
#include "containers/package/package.h"
#include "support/zip_writer.h"

namespace {

using namespace converter;
using test_support::ZipEntryLayout;
using test_support::ZipWriter;

TEST(PackageInflation, AFailedReadIsChargedOnceAndAnsweredAgain) {
  const std::string text(5000, ' ');
  ZipEntryLayout crc = test_support::zip_entry("a.xml", text);
  crc.crc = 0x12345678;
  crc.declared_size = 10;
  ZipEntryLayout stored_crc = test_support::zip_entry("a.xml", text, false);
  stored_crc.crc = 0x12345678;
  const test_support::ZipBytes deflated = test_support::deflate_raw(text);
  ZipEntryLayout cut = test_support::zip_entry("a.xml", text);
  cut.raw_data = test_support::ZipBytes(deflated.begin(), deflated.end() - 2);
  const struct {
    const char* name;
    ZipEntryLayout entry;
    std::uint64_t low, high;  // what the read may cost
    ConvertError error;
  } cases[] = {
      {"checksum wrong, declared short", crc, text.size(), text.size(),
       malformed_error("a.xml", "corrupt archive entry: Invalid checksum")},
      {"stored, checksum wrong", stored_crc, text.size(), text.size(),
       malformed_error("a.xml", "corrupt archive entry: Invalid checksum")},
      {"stream cut short", cut, 1, text.size(), malformed_error("a.xml", "corrupt archive entry: deflate stream cut short")},
      {"over the entry cap", test_support::zero_entry("a.xml", 8001, 10), 8001, 8001,
       ConvertError::resource_limit(limits::name::max_entry_bytes, "a.xml exceeds the decompression cap")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = ZipWriter().add(c.entry).add(test_support::zip_alias("b.xml", 0)).finish();
    auto package = open_package_with_limits(bytes, PackageLimits{8000, 100000});
    ASSERT_TRUE(package);
    auto first = read_entry(*package, "a.xml");
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error(), c.error);
    const std::uint64_t used = package->used_bytes();
    EXPECT_GE(used, c.low);
    EXPECT_LE(used, c.high);
    // Asked again in every way, under either name: the same answer, and
    // nothing more inflated.
    for (int round = 0; round < 3; ++round) {
      auto again = read_entry(*package, "/a.xml");
      ASSERT_FALSE(again);
      EXPECT_EQ(again.error(), c.error);
      auto alias = read_entry(*package, "b.xml");
      ASSERT_FALSE(alias);
      const auto* m = c.error.get_if<errors::Malformed>();
      EXPECT_EQ(alias.error(), m ? malformed_error("b.xml", m->detail)
                                 : ConvertError::resource_limit(limits::name::max_entry_bytes,
                                                                "b.xml exceeds the decompression cap"));
      auto parsed = read_xml_part(*package, "b.xml");
      EXPECT_EQ(parsed.has_value(), c.error.kind() != ConvertError::Kind::ResourceLimit);
      auto required = read_required_xml_part(*package, "a.xml");
      ASSERT_FALSE(required);
      EXPECT_EQ(required.error(), c.error);
    }
    EXPECT_EQ(package->used_bytes(), used);
  }
}

// A part parsed again and again, as a reader that charges nothing for its
// repeats would: each parse costs its bytes, and the budget ends it with
// the package's own error, before the parse it no longer covers inflates.
TEST(PackageInflation, PartsParsedAgainEndInTheBudget) {
  const std::string part = "<r>" + std::string(993, ' ') + "</r>";
  const struct {
    const char* name;
    bool deflate;
    bool kept;  // read as bytes first: the parses reuse the kept buffer
  } cases[] = {
      {"deflated", true, false},
      {"stored", false, false},
      {"kept", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = ZipWriter().add("p.xml", part, c.deflate).finish();
    auto package = open_package_with_limits(bytes, PackageLimits{limits::max_entry_bytes, 4500});
    ASSERT_TRUE(package);
    if (c.kept) {
      ASSERT_TRUE(read_entry(*package, "p.xml"));
    }
    int parsed = 0;
    Result<std::optional<XmlNode>> tree;
    while ((tree = read_xml_part(*package, "p.xml")) && parsed < 100) {
      ASSERT_TRUE(*tree);
      ++parsed;
    }
    EXPECT_EQ(parsed, c.kept ? 3 : 4);
    ASSERT_FALSE(tree);
    EXPECT_EQ(tree.error(), ConvertError::resource_limit(limits::name::max_total_bytes,
                                                         "p.xml exceeds the archive's remaining decompression budget"));
    EXPECT_EQ(package->used_bytes(), 4000u);
  }
}

}  // namespace
