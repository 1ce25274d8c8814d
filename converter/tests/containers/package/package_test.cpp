#include <gtest/gtest.h>

#include <map>
#include <string>

#include "conversion_limits.h"
#include "support/convert_error_printer.h"
#include "containers/package/package.h"
#include "support/zip_writer.h"

namespace {

using converter::ConvertError;
using converter::open_package;
using converter::Package;
using converter::read_entry;
using test_support::ZipBytes;
using test_support::ZipEntryLayout;
using test_support::ZipWriter;

constexpr std::uint64_t entry_cap = converter::limits::max_entry_bytes;

Package open_ok(const ZipBytes& bytes) {
  auto p = open_package(bytes);
  if (!p) {
    ADD_FAILURE() << p.error().debug_string();
    std::abort();
  }
  return std::move(*p);
}

std::string read_text(Package& p, std::string_view name) {
  auto r = read_entry(p, name);
  if (!r) return "error: " + r.error().debug_string();
  if (!*r) return "absent";
  return std::string((**r)->begin(), (**r)->end());
}

ConvertError read_error(Package& p, std::string_view name) {
  auto r = read_entry(p, name);
  EXPECT_FALSE(r.has_value()) << name;
  return r ? ConvertError::unsupported("read succeeded") : r.error();
}

ConvertError malformed(std::string part, std::string detail) {
  return converter::malformed_error(part, detail);
}

ZipEntryLayout zeros(std::string name, std::uint64_t size, std::optional<std::uint64_t> declared = std::nullopt) {
  return test_support::zero_entry(std::move(name), size, declared);
}

TEST(Package, ReadsStoredAndDeflatedEntries) {
  const std::string big(100000, 'q');
  const ZipBytes zip = ZipWriter()
                           .add("word/document.xml", "<w>doc</w>")
                           .add("mimetype", "application/x", false)
                           .add("big.txt", big)
                           .add("empty", "", false)
                           .add("empty-deflated", "")
                           .finish();
  Package p = open_ok(zip);
  EXPECT_EQ(read_text(p, "word/document.xml"), "<w>doc</w>");
  EXPECT_EQ(read_text(p, "mimetype"), "application/x");
  EXPECT_EQ(read_text(p, "big.txt"), big);
  EXPECT_EQ(read_text(p, "empty"), "");
  EXPECT_EQ(read_text(p, "empty-deflated"), "");
  EXPECT_EQ(p.used_bytes(), 10u + 13u + big.size());
  EXPECT_EQ(converter::package_entry_names(p),
            (std::vector<std::string>{"word/document.xml", "mimetype", "big.txt", "empty", "empty-deflated"}));
}

TEST(Package, NamesAndCache) {
  const ZipBytes zip = ZipWriter().add("word/document.xml", "<w/>").finish();
  Package p = open_ok(zip);
  EXPECT_TRUE(converter::has_entry(p, "word/document.xml"));
  EXPECT_TRUE(converter::has_entry(p, "//word/document.xml"));
  EXPECT_EQ(p.used_bytes(), 0u);  // has_entry reads nothing
  for (const char* other : {"Word/document.xml", "word\\document.xml", "word/document.xml/", "word/", "%77ord/document.xml"}) {
    EXPECT_FALSE(converter::has_entry(p, other)) << other;
    EXPECT_EQ(read_text(p, other), "absent") << other;
  }
  auto a = read_entry(p, "word/document.xml");
  auto b = read_entry(p, "/word/document.xml");
  auto c = read_entry(p, "//word/document.xml");
  ASSERT_TRUE(a && *a && b && *b && c && *c);
  EXPECT_EQ(a->value().get(), b->value().get());  // one cache slot, one buffer
  EXPECT_EQ(a->value().get(), c->value().get());
  EXPECT_EQ(p.used_bytes(), 4u);
}

TEST(Package, ArchiveForms) {
  ZipEntryLayout described = test_support::zip_entry("d.xml", "<d>descriptor</d>");
  described.data_descriptor = true;
  ZipEntryLayout stored_described = described;
  stored_described.name = "s.xml";
  stored_described.deflate = false;
  const std::vector<std::pair<const char*, ZipWriter>> forms = {
      {"plain", ZipWriter()},
      {"zip64", ZipWriter().force_zip64()},
      {"prefix", ZipWriter().prefix(std::string(1000, 'M'))},
      {"zip64 prefix", ZipWriter().force_zip64().prefix("#!/bin/sh\nexit 0\n")},
      {"comment", ZipWriter().comment(std::string(300, 'c') + "PK")},
  };
  for (auto [label, writer] : forms) {
    const ZipBytes zip = writer.add("a.txt", "alpha").add(described).add(stored_described).finish();
    auto opened = open_package(zip);
    ASSERT_TRUE(opened.has_value()) << label << ": " << opened.error().debug_string();
    EXPECT_EQ(read_text(*opened, "a.txt"), "alpha") << label;
    EXPECT_EQ(read_text(*opened, "d.xml"), "<d>descriptor</d>") << label;
    EXPECT_EQ(read_text(*opened, "s.xml"), "<d>descriptor</d>") << label;
  }
}

TEST(Package, UnreadableArchives) {
  const ZipBytes good = ZipWriter().add("a", "x").finish();
  ZipBytes truncated_directory = good;
  truncated_directory.erase(truncated_directory.end() - 30, truncated_directory.end() - 22);
  ZipBytes false_count = good;
  false_count[false_count.size() - 12] = 0xFF;  // total entries field
  false_count[false_count.size() - 11] = 0xFF;
  ZipBytes bad_central = good;
  bad_central[bad_central.size() - 22 - 46 - 1] ^= 0xFF;  // central record signature
  // A ZIP64 locator whose record would lie before the start of a tiny buffer.
  ZipBytes tiny_zip64 = {'P', 'K', 6, 7, 0, 0, 0, 0, 0xEF, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                         'P', 'K', 5, 6, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                         0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  const std::vector<ZipBytes> cases = {tiny_zip64,
      {}, {'P', 'K', 3, 4}, ZipBytes(100, 'x'), ZipBytes(good.begin(), good.end() - 1), truncated_directory,
      false_count, bad_central,
  };
  for (const auto& bytes : cases) {
    auto r = open_package(bytes);
    ASSERT_FALSE(r.has_value());
    const auto* m = r.error().get_if<converter::errors::Malformed>();
    ASSERT_NE(m, nullptr) << r.error().debug_string();
    EXPECT_FALSE(m->part.has_value());
    EXPECT_TRUE(m->detail.starts_with("not a readable zip archive: ")) << m->detail;
  }
}

TEST(Package, EntryCountLimit) {
  for (std::uint64_t count : {converter::limits::max_entry_count, converter::limits::max_entry_count + 1}) {
    ZipWriter w;
    for (std::uint64_t i = 0; i < count; ++i) w.add(std::to_string(i), "", false);
    const ZipBytes zip = w.finish();
    auto r = open_package(zip);
    if (count == converter::limits::max_entry_count) {
      ASSERT_TRUE(r.has_value()) << r.error().debug_string();
      EXPECT_EQ(read_text(*r, "99999"), "");
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), ConvertError::resource_limit("max_entry_count", "archive contains 100001 entries"));
    }
  }
}

TEST(Package, UnreadableEntries) {
  ZipEntryLayout encrypted = test_support::zip_entry("enc", "secret");
  encrypted.flags = 1;
  ZipEntryLayout method12 = test_support::zip_entry("bzip", "x");
  method12.method = 12;
  ZipEntryLayout aes_field = test_support::zip_entry("aes", "x");
  aes_field.extra = std::string("\x01\x99\x07\x00\x02\x00" "AE\x03\x08\x00", 11);
  ZipEntryLayout aes_method = aes_field;
  aes_method.name = "aes99";
  aes_method.method = 99;
  ZipEntryLayout encrypted_method12 = method12;
  encrypted_method12.name = "enc12";
  encrypted_method12.flags = 1;
  ZipBytes zip = ZipWriter()
                     .add("lost", "local header overwritten")
                     .add(encrypted)
                     .add(method12)
                     .add(aes_field)
                     .add(aes_method)
                     .add(encrypted_method12)
                     .finish();
  zip[0] = 'X';  // the first entry's local header signature
  Package p = open_ok(zip);
  const std::string prefix = "unreadable archive entry: ";
  EXPECT_EQ(read_error(p, "/enc"), malformed("enc", prefix + "unsupported Zip archive: Password required to decrypt file"));
  EXPECT_EQ(read_error(p, "bzip"), malformed("bzip", prefix + "compression method not supported: 12"));
  EXPECT_EQ(read_error(p, "aes"), malformed("aes", prefix + "provided password is incorrect"));
  EXPECT_EQ(read_error(p, "aes99"), malformed("aes99", prefix + "compression method not supported: 99"));
  EXPECT_EQ(read_error(p, "enc12"),
            malformed("enc12", prefix + "unsupported Zip archive: Password required to decrypt file"));
  const ConvertError lost = read_error(p, "lost");
  const auto* m = lost.get_if<converter::errors::Malformed>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->part, "lost");
  EXPECT_TRUE(m->detail.starts_with(prefix)) << m->detail;
  EXPECT_EQ(p.used_bytes(), 0u);
}

TEST(Package, CorruptEntries) {
  const std::string text(5000, 'z');
  const ZipBytes deflated = test_support::deflate_raw(text + "tail");
  ZipEntryLayout bad_crc = test_support::zip_entry("crc", text);
  bad_crc.crc = 0x12345678;
  ZipEntryLayout bad_stored_crc = bad_crc;
  bad_stored_crc.name = "stored-crc";
  bad_stored_crc.deflate = false;
  ZipEntryLayout garbage = test_support::zip_entry("garbage.xml", text);
  garbage.raw_data = ZipBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ZipEntryLayout cut = test_support::zip_entry("cut.xml", text + "tail");
  cut.raw_data = ZipBytes(deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(deflated.size() / 2));
  ZipEntryLayout off_size = test_support::zip_entry("size", text);
  off_size.declared_size = 10;
  off_size.crc = 0x12345678;
  ZipBytes zip = ZipWriter()
                     .add(bad_crc)
                     .add(bad_stored_crc)
                     .add(garbage)
                     .add(cut)
                     .add(off_size)
                     .finish();
  Package p = open_ok(zip);
  auto expect_corrupt = [&](const char* name, std::string_view description) {
    const ConvertError e = read_error(p, name);
    const auto* m = e.get_if<converter::errors::Malformed>();
    ASSERT_NE(m, nullptr) << e.debug_string();
    EXPECT_EQ(m->part, name);
    EXPECT_TRUE(m->detail.starts_with("corrupt archive entry: ")) << m->detail;
    if (!description.empty()) {
      EXPECT_EQ(m->detail, "corrupt archive entry: " + std::string(description));
    }
  };
  expect_corrupt("crc", "Invalid checksum");
  expect_corrupt("stored-crc", "Invalid checksum");
  expect_corrupt("garbage.xml", "corrupt deflate stream");
  expect_corrupt("cut.xml", "");
  expect_corrupt("size", "Invalid checksum");
  expect_corrupt("crc", "Invalid checksum");  // answered again
  // What was inflated is charged, the failed reads' bytes too.
  EXPECT_GE(p.used_bytes(), 3 * text.size());

  // The optional readers count such entries as absent; the required one
  // passes the error on.
  auto optional = converter::read_optional_entry(p, "garbage.xml");
  ASSERT_TRUE(optional.has_value());
  EXPECT_FALSE(optional->has_value());
  auto xml = converter::read_xml_part(p, "cut.xml");
  ASSERT_TRUE(xml.has_value());
  EXPECT_FALSE(xml->has_value());
  auto required = converter::read_required_xml_part(p, "garbage.xml");
  ASSERT_FALSE(required.has_value());
  EXPECT_EQ(required.error().kind(), ConvertError::Kind::Malformed);
}

// The checksum vouches for an entry whose declared size is off: it is read
// whole, and charged what it holds.
TEST(Package, DeclaredSizeOffButChecksumRight) {
  const std::string text = "<root>" + std::string(3000, 'x') + "</root>";
  const struct {
    const char* name;
    bool deflate;
    std::uint64_t declared;
  } cases[] = {
      {"deflated, declared short", true, 10},
      {"deflated, declared long", true, 100000},
      {"deflated, declared empty", true, 0},
      {"stored, declared short", false, 10},
      {"stored, declared long", false, 100000},
  };
  ZipWriter writer;
  for (const auto& c : cases) {
    ZipEntryLayout e = test_support::zip_entry(c.name, text, c.deflate);
    e.declared_size = c.declared;
    writer.add(e);
  }
  const ZipBytes zip = writer.finish();
  Package p = open_ok(zip);
  std::uint64_t used = 0;
  for (const auto& c : cases) {
    auto read = read_entry(p, c.name);
    ASSERT_TRUE(read.has_value()) << c.name << ": " << read.error().debug_string();
    ASSERT_TRUE(read->has_value()) << c.name;
    EXPECT_EQ(std::string((**read)->begin(), (**read)->end()), text) << c.name;
    used += text.size();
    EXPECT_EQ(p.used_bytes(), used) << c.name;
    EXPECT_EQ(converter::entry_size_beyond_declared(p, c.name), c.declared < text.size() ? text.size() - c.declared : 0)
        << c.name;
  }
  EXPECT_EQ(converter::entry_size_beyond_declared(p, "missing"), std::nullopt);

  // The inflation is bounded by the package budget, not the declared size.
  auto limited = converter::open_package_with_limits(zip, {100000, 2000});
  ASSERT_TRUE(limited.has_value());
  EXPECT_EQ(read_error(*limited, "deflated, declared short"),
            ConvertError::resource_limit("max_total_bytes",
                                         "deflated, declared short exceeds the archive's remaining decompression budget"));
}

TEST(Package, DataRunningPastTheBuffer) {
  ZipEntryLayout e = test_support::zip_entry("a", "0123456789", false);
  ZipBytes zip = ZipWriter().add(e).finish();
  // Make the central record claim more compressed bytes than the file has.
  const std::size_t central = zip.size() - 22 - 46 - 1;
  zip[central + 20] = 0xFF;
  zip[central + 21] = 0xFF;
  zip[central + 22] = 0xFF;
  Package p = open_ok(zip);
  const ConvertError err = read_error(p, "a");
  const auto* m = err.get_if<converter::errors::Malformed>();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->detail.starts_with("corrupt archive entry: ")) << m->detail;
}

TEST(Package, XmlParts) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<x>";
  const ZipBytes zip = ZipWriter()
                           .add("ok.xml", "<a>1</a>")
                           .add("bad.xml", "<a>&</a>")
                           .add("deep.xml", deep)
                           .add("bin", "\x01\x02")
                           .finish();
  Package p = open_ok(zip);
  auto ok = converter::read_xml_part(p, "ok.xml");
  ASSERT_TRUE(ok && *ok);
  EXPECT_EQ((*ok)->children.at(0).name, "a");

  auto bad = converter::read_xml_part(p, "bad.xml");
  ASSERT_TRUE(bad.has_value());
  EXPECT_FALSE(bad->has_value());
  auto bad_required = converter::read_required_xml_part(p, "bad.xml");
  ASSERT_FALSE(bad_required.has_value());
  EXPECT_TRUE(bad_required.error().get_if<converter::errors::Malformed>()->detail.starts_with("unparseable xml: "));

  const ConvertError depth = ConvertError::resource_limit("max_xml_depth", "element nesting exceeds 256");
  auto deep_optional = converter::read_xml_part(p, "deep.xml");
  ASSERT_FALSE(deep_optional.has_value());
  EXPECT_EQ(deep_optional.error(), depth);
  auto deep_required = converter::read_required_xml_part(p, "deep.xml");
  ASSERT_FALSE(deep_required.has_value());
  EXPECT_EQ(deep_required.error(), depth);

  auto missing = converter::read_xml_part(p, "/missing.xml");
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->has_value());
  auto missing_required = converter::read_required_xml_part(p, "//missing.xml");
  ASSERT_FALSE(missing_required.has_value());
  EXPECT_EQ(missing_required.error(), ConvertError::missing_part("//missing.xml"));
  auto missing_optional = converter::read_optional_entry(p, "missing");
  ASSERT_TRUE(missing_optional.has_value());
  EXPECT_FALSE(missing_optional->has_value());
}

TEST(Package, DeclaredSizeOverTheCapFailsBeforeInflating) {
  // The data is not even Deflate: nothing may be read.
  ZipEntryLayout e = test_support::zip_entry("bomb", "x");
  e.raw_data = ZipBytes{0xFF, 0xFF};
  e.declared_size = entry_cap + 1;
  const ZipBytes zip = ZipWriter().add(e).finish();
  Package p = open_ok(zip);
  EXPECT_EQ(read_error(p, "/bomb"),
            ConvertError::resource_limit("max_entry_bytes", "bomb declares 134217729 decompressed bytes"));
  auto optional = converter::read_optional_entry(p, "bomb");
  ASSERT_FALSE(optional.has_value());
  EXPECT_EQ(optional.error().kind(), ConvertError::Kind::ResourceLimit);
  auto xml = converter::read_xml_part(p, "bomb");
  ASSERT_FALSE(xml.has_value());
  EXPECT_EQ(xml.error().kind(), ConvertError::Kind::ResourceLimit);
}

TEST(Package, EntryOfExactlyTheCapIsRead) {
  const ZipBytes zip = ZipWriter().add(zeros("exact", entry_cap)).finish();
  Package p = open_ok(zip);
  auto exact = read_entry(p, "exact");
  ASSERT_TRUE(exact && *exact) << (exact ? "absent" : exact.error().debug_string());
  EXPECT_EQ((**exact)->size(), entry_cap);
  EXPECT_EQ(p.used_bytes(), entry_cap);
}

// The budget logic with small limits: an entry cap of 1000 bytes and a
// package budget of 5001.
TEST(Package, PackageBudget) {
  const ZipBytes zip = ZipWriter()
                           .add(zeros("a", 1000))
                           .add(zeros("b", 1000))
                           .add(zeros("c", 1000))
                           .add(zeros("d", 200))
                           .add(zeros("e", 900))
                           .add(zeros("f", 800))
                           .add("g", "1")
                           .add("h", "")
                           .add(zeros("over", 1001))
                           .add(zeros("liar", 1001, 10))
                           .add(zeros("declares", 10, 1001))
                           .finish();
  auto opened = converter::open_package_with_limits(zip, {1000, 5001});
  ASSERT_TRUE(opened.has_value());
  Package& p = *opened;
  const ConvertError cap_over = ConvertError::resource_limit("max_entry_bytes", "liar exceeds the decompression cap");
  // The liar inflates past the cap, and those bytes are charged.
  EXPECT_EQ(read_error(p, "liar"), cap_over);
  EXPECT_EQ(p.used_bytes(), 1001u);
  EXPECT_EQ(read_error(p, "over"),
            ConvertError::resource_limit("max_entry_bytes", "over declares 1001 decompressed bytes"));
  EXPECT_EQ(read_error(p, "declares"),
            ConvertError::resource_limit("max_entry_bytes", "declares declares 1001 decompressed bytes"));
  auto a = read_entry(p, "a");
  ASSERT_TRUE(a && *a);
  ASSERT_TRUE(read_entry(p, "b").has_value());
  ASSERT_TRUE(read_entry(p, "c").has_value());
  EXPECT_EQ(p.used_bytes(), 4001u);
  // The liar's failure is answered again without a second inflation.
  EXPECT_EQ(read_error(p, "liar"), cap_over);
  ASSERT_TRUE(read_entry(p, "d").has_value());
  // 800 left: 900 bytes fail on the budget, before any is inflated.
  EXPECT_EQ(read_error(p, "e"),
            ConvertError::resource_limit("max_total_bytes", "e exceeds the archive's remaining decompression budget"));
  EXPECT_EQ(read_error(p, "liar"), cap_over);
  EXPECT_EQ(p.used_bytes(), 4201u);
  ASSERT_TRUE(read_entry(p, "f").has_value());
  EXPECT_EQ(p.used_bytes(), 5001u);
  EXPECT_EQ(read_error(p, "g"),
            ConvertError::resource_limit("max_total_bytes", "g exceeds the archive's remaining decompression budget"));
  EXPECT_EQ(read_text(p, "h"), "");
  // Kept entries come back without any charge.
  auto again = read_entry(p, "/a");
  ASSERT_TRUE(again && *again);
  EXPECT_EQ(again->value().get(), a->value().get());
  EXPECT_EQ(p.used_bytes(), 5001u);
}

// Parsed parts are not kept: each parse reads and charges them again.
// Stored parts are parsed in the archive's buffer, with the same checks as
// a copy.
TEST(Package, ParsedPartsAreChargedAtEachParseAndLetGo) {
  const std::string part = "<a>" + std::string(500, 'x') + "</a>";
  ZipEntryLayout bad_crc = test_support::zip_entry("bad.xml", part, false);
  bad_crc.crc = 0x12345678;
  const ZipBytes zip = ZipWriter()
                           .add("stored.xml", part, false)
                           .add("deflated.xml", part)
                           .add(bad_crc)
                           .add("other.xml", "<b></b>")
                           .finish();
  auto opened = converter::open_package_with_limits(zip, {1000, 5 * part.size() + 4});
  ASSERT_TRUE(opened.has_value());
  Package& p = *opened;
  auto bad = converter::read_xml_part(p, "bad.xml");
  ASSERT_TRUE(bad.has_value());
  EXPECT_FALSE(bad->has_value());
  EXPECT_EQ(p.used_bytes(), part.size());
  for (const char* name : {"stored.xml", "deflated.xml"}) {
    for (int round = 0; round < 2; ++round) {
      auto tree = converter::read_xml_part(p, name);
      ASSERT_TRUE(tree && *tree) << name;
      EXPECT_EQ((*tree)->children.at(0).children.at(0).text(), std::string(500, 'x')) << name;
    }
  }
  EXPECT_EQ(p.used_bytes(), 5 * part.size());

  // The budget is spent: a part read before is refused like any other.
  EXPECT_EQ(read_error(p, "stored.xml"),
            ConvertError::resource_limit("max_total_bytes", "stored.xml exceeds the archive's remaining decompression budget"));
  auto parsed = converter::read_required_xml_part(p, "/deflated.xml");
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error().kind(), ConvertError::Kind::ResourceLimit);
  EXPECT_EQ(read_error(p, "other.xml"),
            ConvertError::resource_limit("max_total_bytes", "other.xml exceeds the archive's remaining decompression budget"));
  EXPECT_EQ(p.used_bytes(), 5 * part.size());
}

}  // namespace
