/*
 * Checks how package part references and relationship parts are handled: resolving a reference
 * against a source part, percent-decoding and rejecting encoded separators or traversal, deriving
 * the relationships part path, parsing relationship XML out of a zip built in memory, and choosing
 * or resolving relationship targets. Each test builds its input inline, mostly from a table of
 * cases, so the expected results form the contract. Parsing and target resolution need a package
 * from open_package. Missing or unparseable relationship parts give an empty map, but
 * resource-limit failures come back as errors.
 */
#include <gtest/gtest.h>

#include <string>

#include "containers/package/relationships.h"
#include "support/convert_error_printer.h"
#include "support/zip_writer.h"

namespace {

using converter::ConvertError;
using converter::PartReference;
using converter::Relationship;
using converter::Relationships;
using converter::resolve_reference;
using test_support::ZipWriter;

// The package relationships namespace; rels_xml wraps bodies in a root element of this namespace
// so its Relationship children are recognised.
constexpr std::string_view rels_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
// Transitional styles type; the strict type in the Parse test and the rId1 entries are expected to
// fold or match to this value.
constexpr std::string_view styles_type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

// Every case resolves against "word/document.xml", so relative references start from "word". ".."
// stops at the package root, "." and empty segments drop out, and the query is discarded. Only the
// text after the first "#" becomes the fragment, percent-decoded. A reference with no path keeps
// the source part. Malformed percent escapes stay literal, and invalid UTF-8 becomes U+FFFD.
TEST(Relationships, ResolveReference) {
  struct Case {
    const char* reference;
    const char* path;
    std::optional<std::string> fragment;
  } cases[] = {
      {"media/image1.png", "word/media/image1.png", std::nullopt},
      {"../customXml/item1.xml", "customXml/item1.xml", std::nullopt},
      {"/ppt/slides/slide1.xml", "ppt/slides/slide1.xml", std::nullopt},
      {"../../../x.xml", "x.xml", std::nullopt},
      {"./a//b.xml", "word/a/b.xml", std::nullopt},
      {"a%20b.xml", "word/a b.xml", std::nullopt},
      {"a.xml?x=1#top", "word/a.xml", "top"},
      {"a.xml#sec%201", "word/a.xml", "sec 1"},
      {"a.xml#x#y?z/w", "word/a.xml", "x#y?z/w"},
      {"#_Toc1", "word/document.xml", "_Toc1"},
      {"?q", "word/document.xml", std::nullopt},
      {"a.xml#", "word/a.xml", ""},
      {"", "word/document.xml", std::nullopt},
      {".", "word", std::nullopt},
      {"/", "", std::nullopt},
      {"%41.xml", "word/A.xml", std::nullopt},
      {"50%.xml", "word/50%.xml", std::nullopt},
      {"a%2.xml", "word/a%2.xml", std::nullopt},
      {"a+b%zz.xml", "word/a+b%zz.xml", std::nullopt},
      {"%FF.xml", "word/\uFFFD.xml", std::nullopt},
      {"%C3%A9.xml", "word/\u00E9.xml", std::nullopt},
      {"..%2fx", nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = resolve_reference("word/document.xml", c.reference);
    // A null path marks a reference that must fail to resolve, such as "..%2fx".
    if (!c.path) {
      EXPECT_FALSE(r.has_value()) << c.reference;
      continue;
    }
    // ASSERT rather than EXPECT, because dereferencing *r below needs a value.
    ASSERT_TRUE(r.has_value()) << c.reference << ": " << r.error().debug_string();
    EXPECT_EQ(*r, (PartReference{c.path, c.fragment})) << c.reference;
  }
  // A source part at the package root resolves relative references from the root.
  EXPECT_EQ(resolve_reference("document.xml", "media/a.png")->path, "media/a.png");
  // An empty source path acts as the root, so the reference comes back unchanged.
  EXPECT_EQ(resolve_reference("", "word/document.xml")->path, "word/document.xml");
  // The source directory is only stripped of empty segments: "%20" and "./" in it stay as written,
  // and only the reference is normalised and decoded.
  EXPECT_EQ(resolve_reference("my%20dir//x/./a.xml", "b.xml")->path, "my%20dir/x/./b.xml");
}

TEST(Relationships, ResolveReferenceRejectsEncodedSeparatorsAndTraversal) {
  struct Case {
    const char* reference;
    const char* detail;
  } cases[] = {
      {"a%2Fb.xml", R"(percent-encoded separator in package reference segment "a%2Fb.xml")"},
      {"x/a%5cb", R"(percent-encoded separator in package reference segment "a%5cb")"},
      {"media\\image1.png", R"(percent-encoded separator in package reference segment "media\\image1.png")"},
      {"%2e%2e/x.xml", R"(percent-encoded traversal in package reference segment "%2e%2e")"},
      {"%2E/x.xml", R"(percent-encoded traversal in package reference segment "%2E")"},
      {".%2e", R"(percent-encoded traversal in package reference segment ".%2e")"},
      {"a\"\t%2F\x01", R"(percent-encoded separator in package reference segment "a\"\t%2F\u{1}")"},
  };
  for (const auto& c : cases) {
    auto r = resolve_reference("word/document.xml", c.reference);
    ASSERT_FALSE(r.has_value()) << c.reference;
    EXPECT_EQ(r.error(), converter::malformed_error_no_part(c.detail));
  }
}

// An incomplete escape ("%2", a lone "%") stays literal and "+" is not a space. A truncated UTF-8
// sequence such as "%E2%82" becomes a single U+FFFD.
TEST(Relationships, PercentDecodeSegment) {
  EXPECT_EQ(converter::percent_decode_segment("a%20b%2"), "a b%2");
  EXPECT_EQ(converter::percent_decode_segment("%e2%82%ac+"), "\u20AC+");
  EXPECT_EQ(converter::percent_decode_segment("%E2%82"), "\uFFFD");
  EXPECT_EQ(converter::percent_decode_segment("%"), "%");
}

// "_rels/" goes before the last segment and ".rels" after it. An empty part path gives the
// package-level "_rels/.rels".
TEST(Relationships, PartPaths) {
  EXPECT_EQ(converter::relationships_part_path("word/document.xml"), "word/_rels/document.xml.rels");
  EXPECT_EQ(converter::relationships_part_path("presentation.xml"), "_rels/presentation.xml.rels");
  EXPECT_EQ(converter::relationships_part_path(""), "_rels/.rels");
  EXPECT_EQ(converter::relationships_part_path("a/b/c"), "a/b/_rels/c.rels");
}

// Builds a relationships document whose default namespace is rels_ns.
std::string rels_xml(std::string_view body) {
  return "<?xml version='1.0'?><Relationships xmlns='" + std::string(rels_ns) + "'>" + std::string(body) +
         "</Relationships>";
}

// The expected map shows the rules. A strict Type folds to transitional. TargetMode matches
// "External" case-insensitively. Entities in Target are decoded. A later duplicate Id wins. An
// entry without Id or without Target is dropped, but empty values are kept, and a missing Type
// becomes "". Relationship elements in another namespace are skipped, while nested ones in the
// rels namespace count. A repeated Target attribute keeps the first value.
TEST(Relationships, Parse) {
  const std::string body =
      "<Relationship Id='rId1' Type='http://purl.oclc.org/ooxml/officeDocument/relationships/styles' "
      "Target='styles.xml'/>"
      "<Relationship Id='rId2' Type='t' Target='http://x/?a=1&amp;b=2' TargetMode='eXtErNaL'/>"
      "<Relationship Id='rId3' Type='t' Target='a.xml' TargetMode='Internal'/>"
      "<Relationship Id='rId3' Type='t2' Target='b.xml'/>"  // a later duplicate Id replaces
      "<Relationship Type='t' Target='no-id.xml'/>"
      "<Relationship Id='rId4' Type='t'/>"
      "<Relationship Id='' Target=''/>"
      "<Other xmlns='urn:x'><Relationship Id='rIdX' Target='x'/></Other>"
      "<Group><Relationship Id='rId5' Target='nested.xml' Target='second'/></Group>";
  // The zip also holds a truncated "bad.rels", so that a parse failure can be compared with a
  // missing part.
  const auto zip = ZipWriter()
                       .add("word/_rels/document.xml.rels", rels_xml(body))
                       .add("bad.rels", "<Relationships")
                       .finish();
  auto pkg = converter::open_package(zip);
  ASSERT_TRUE(pkg.has_value());
  auto rels = converter::parse_relationships(*pkg, "word/_rels/document.xml.rels");
  ASSERT_TRUE(rels.has_value());
  const Relationships expected = {
      {"rId1", Relationship{"styles.xml", std::string(styles_type), false}},
      {"rId2", Relationship{"http://x/?a=1&b=2", "t", true}},
      {"rId3", Relationship{"b.xml", "t2", false}},
      {"", Relationship{"", "", false}},
      {"rId5", Relationship{"nested.xml", "", false}},
  };
  EXPECT_EQ(*rels, expected);

  // Malformed XML and a missing part both give an empty map rather than an error.
  for (const char* absent : {"bad.rels", "missing.rels"}) {
    auto empty = converter::parse_relationships(*pkg, absent);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
  }
}

// zero_entry builds an entry that trips a resource limit when read. Unlike malformed or missing
// parts, that failure is passed on as a ResourceLimit error.
TEST(Relationships, ParsePassesResourceLimitsOn) {
  const auto zip = ZipWriter().add(test_support::zero_entry("r.rels", 10, 200000000)).finish();
  auto pkg = converter::open_package(zip);
  ASSERT_TRUE(pkg.has_value());
  auto rels = converter::parse_relationships(*pkg, "r.rels");
  ASSERT_FALSE(rels.has_value());
  EXPECT_EQ(rels.error().kind(), ConvertError::Kind::ResourceLimit);
}

// Among relationships of the wanted type, external ones are skipped and the smallest Id in plain
// byte order wins. "rId10" sorts before "rId2", so "ten.xml" is chosen over "two.xml".
TEST(Relationships, ByTypeTakesTheSmallestInternalId) {
  Relationships rels = {
      {"rId2", Relationship{"two.xml", "t", false}},
      {"rId10", Relationship{"ten.xml", "t", false}},
      {"rId1", Relationship{"external.xml", "t", true}},
      {"a", Relationship{"other.xml", "u", false}},
  };
  ASSERT_NE(converter::relationship_by_type(rels, "t"), nullptr);
  EXPECT_EQ(converter::relationship_by_type(rels, "t")->target, "ten.xml");
  // Type matching is case-sensitive.
  EXPECT_EQ(converter::relationship_by_type(rels, "T"), nullptr);
  rels["rId"] = Relationship{"prefix.xml", "t", false};  // a prefix orders first
  EXPECT_EQ(converter::relationship_by_type(rels, "t")->target, "prefix.xml");
  // The bytes 0xC3 0xA9 sort after "a" only when compared as unsigned, so "a" still wins for type
  // "u".
  rels["\xC3\xA9"] = Relationship{"high.xml", "u", false};  // bytes compare unsigned
  EXPECT_EQ(converter::relationship_by_type(rels, "u")->target, "other.xml");
}

// The found target resolves against the source part: "../styles.xml" from "word/" gives
// "styles.xml". With no relationship of the type, or one whose target fails to resolve, the
// fallback resolves against the source instead.
TEST(Relationships, ResolveRelationshipTarget) {
  const Relationships rels = {
      {"rId1", Relationship{"../styles.xml", std::string(styles_type), false}},
      {"rId2", Relationship{"bad%2F.xml", "broken", false}},
  };
  using converter::resolve_relationship_target;
  EXPECT_EQ(resolve_relationship_target(rels, "word/document.xml", styles_type, "x.xml"), "styles.xml");
  EXPECT_EQ(resolve_relationship_target(rels, "word/document.xml", "none", "styles.xml"), "word/styles.xml");
  EXPECT_EQ(resolve_relationship_target(rels, "word/document.xml", "broken", "fallback.xml"), "word/fallback.xml");
  // When the fallback itself fails to resolve ("%2e%2e" is encoded traversal), it is returned
  // exactly as given.
  EXPECT_EQ(resolve_relationship_target(rels, "word/document.xml", "broken", "%2e%2e/f"), "%2e%2e/f");
}

// The result is an expected holding an optional part. External targets, absent parts, targets that
// fail to resolve, unknown Ids and Ids differing only in case all give an empty optional, not an
// error. Only a resource limit while reading is an error.
TEST(Relationships, ResolvePartTarget) {
  const auto zip = ZipWriter()
                       .add("word/media/image1.png", "PNG")
                       .add(test_support::zero_entry("word/media/huge.bin", 10, 200000000))
                       .finish();
  auto pkg = converter::open_package(zip);
  ASSERT_TRUE(pkg.has_value());
  const Relationships rels = {
      {"img", Relationship{"media/image1.png#x", "image", false}},
      {"ext", Relationship{"media/image1.png", "image", true}},
      {"gone", Relationship{"media/missing.png", "image", false}},
      {"bad", Relationship{"media%2Fimage1.png", "image", false}},
      {"huge", Relationship{"media/huge.bin", "image", false}},
  };
  // The "#x" fragment is dropped before the part is looked up.
  auto found = converter::resolve_part_target(*pkg, rels, "word/document.xml", "img");
  ASSERT_TRUE(found && *found);
  EXPECT_EQ((*found)->path, "word/media/image1.png");
  EXPECT_EQ(std::string((*found)->bytes->begin(), (*found)->bytes->end()), "PNG");
  for (const char* id : {"ext", "gone", "bad", "unknown", "IMG"}) {
    auto none = converter::resolve_part_target(*pkg, rels, "word/document.xml", id);
    ASSERT_TRUE(none.has_value()) << id;
    EXPECT_FALSE(none->has_value()) << id;
  }
  auto huge = converter::resolve_part_target(*pkg, rels, "word/document.xml", "huge");
  ASSERT_FALSE(huge.has_value());
  EXPECT_EQ(huge.error().kind(), ConvertError::Kind::ResourceLimit);
}

}  // namespace
