// References of one chapter: links, pictures and anchor names.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/epub/epub_resolver.h"
#include "support/convert_error_printer.h"
#include "support/zip_writer.h"

namespace {

using namespace converter;

constexpr std::string_view chapter = "OEBPS/text/ch1.xhtml";

struct Fixture {
  test_support::ZipBytes bytes;
  Package package;
  AssetStore assets;
  std::set<std::string, std::less<>> spine{"OEBPS/text/ch1.xhtml", "OEBPS/text/ch2.xhtml", "OEBPS/a b.xhtml"};

  static test_support::ZipBytes archive() {
    auto bad = test_support::zip_entry("OEBPS/images/bad.png", "data");
    bad.crc = 7;
    return test_support::ZipWriter()
        .add("OEBPS/images/a.png", "PNG")
        .add("OEBPS/images/b.JPEG", "JPG")
        .add(bad)
        .add(test_support::zero_entry("OEBPS/images/huge.png", 10, 200000000))
        .finish();
  }
  Fixture() : bytes(archive()), package(open_package(bytes).value()) {}
  EpubResolver resolver(std::string_view path = chapter) {
    return EpubResolver(std::string(path), package, assets, spine);
  }
};

std::string describe(const std::optional<LinkTarget>& t) {
  if (!t) return "none";
  const char* kind = t->kind == LinkTarget::Kind::Url ? "Url " : t->kind == LinkTarget::Kind::Relative ? "Relative " : "Internal ";
  return kind + t->value;
}

TEST(EpubResolver, Links) {
  Fixture f;
  EpubResolver r = f.resolver();
  struct Case {
    const char* href;
    const char* target;
  } cases[] = {
      {"", "none"},
      {"#note%201", "Internal OEBPS/text/ch1.xhtml#note 1"},
      {"#", "Internal OEBPS/text/ch1.xhtml"},
      {"ch2.xhtml#sec", "Internal OEBPS/text/ch2.xhtml#sec"},
      {"ch2.xhtml", "Internal OEBPS/text/ch2.xhtml"},
      {"ch2.xhtml#", "Internal OEBPS/text/ch2.xhtml"},
      {"./ch2.xhtml?x=1#s%C3%A9c", "Internal OEBPS/text/ch2.xhtml#s\u00E9c"},
      {"../a%20b.xhtml", "Internal OEBPS/a b.xhtml"},
      {"/OEBPS/text/ch2.xhtml", "Internal OEBPS/text/ch2.xhtml"},
      {"ch1.xhtml#top", "Internal OEBPS/text/ch1.xhtml#top"},
      {"../../../../../OEBPS/text/ch2.xhtml", "Internal OEBPS/text/ch2.xhtml"},
      {"../style.css", "Relative ../style.css"},
      {"missing.xhtml#x", "Relative missing.xhtml#x"},
      {"%2e%2e/text/ch2.xhtml", "Relative %2e%2e/text/ch2.xhtml"},
      {"a%2Fb.xhtml", "Relative a%2Fb.xhtml"},
      {"C:\\book\\ch2.xhtml", "Relative C:\\book\\ch2.xhtml"},
      {"https://example.com/a#b", "Url https://example.com/a#b"},
      {"mailto:someone@example.com", "Url mailto:someone@example.com"},
      {"x-epub+1.2:thing", "Url x-epub+1.2:thing"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(r.resolve_link(c.href)), c.target) << c.href;

  // Without a spine every book-internal reference stays relative.
  f.spine.clear();
  EXPECT_EQ(describe(f.resolver().resolve_link("ch2.xhtml#sec")), "Relative ch2.xhtml#sec");
  EXPECT_EQ(describe(f.resolver().resolve_link("#sec")), "Internal OEBPS/text/ch1.xhtml#sec");
}

TEST(EpubResolver, AnchorNamesMatchFragmentLinks) {
  Fixture f;
  EpubResolver r = f.resolver();
  EXPECT_EQ(r.anchor_name("fig-1"), "OEBPS/text/ch1.xhtml#fig-1");
  EXPECT_EQ(describe(r.resolve_link("#fig-1")), "Internal " + r.anchor_name("fig-1"));
  EXPECT_EQ(r.anchor_name("a%20b"), "OEBPS/text/ch1.xhtml#a%20b");
  EXPECT_EQ(r.anchor_name(""), "OEBPS/text/ch1.xhtml");
}

TEST(EpubResolver, Pictures) {
  Fixture f;
  EpubResolver r = f.resolver();
  struct Case {
    const char* src;
    std::optional<ImageSource> source;
  } cases[] = {
      {"", std::nullopt},
      {"../images/a.png", ImageSource::from_asset(0)},
      {"../images/b.JPEG#frag", ImageSource::from_asset(1)},
      {"/OEBPS/images/a.png?v=2", ImageSource::from_asset(0)},
      {"https://example.com/p.gif", ImageSource::from_url("https://example.com/p.gif")},
      {"data:image/png;base64,iVBORw0KGgo=", ImageSource::from_url("data:image/png;base64,iVBORw0KGgo=")},
      {"../images/missing.png", std::nullopt},
      {"../images/bad.png", std::nullopt},
      {"%2e%2e/images/a.png", std::nullopt},
      {"..%2fimages/a.png", std::nullopt},
      {"../../../../../../etc/passwd", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = r.resolve_image(c.src);
    ASSERT_TRUE(got) << c.src << ": " << got.error().debug_string();
    EXPECT_EQ(*got, c.source) << c.src;
  }
  ASSERT_EQ(f.assets.assets.size(), 2u);
  EXPECT_EQ(f.assets.assets[0].name, "OEBPS/images/a.png");
  EXPECT_EQ(f.assets.assets[0].mime, "image/png");
  EXPECT_EQ(f.assets.assets[1].mime, "image/jpeg");

  // Another chapter's resolver shares the store: the same picture, the same asset.
  EXPECT_EQ(*f.resolver("OEBPS/x.xhtml").resolve_image("images/a.png"), ImageSource::from_asset(0));

  auto huge = r.resolve_image("../images/huge.png");
  ASSERT_FALSE(huge);
  ASSERT_NE(huge.error().get_if<errors::ResourceLimit>(), nullptr) << huge.error().debug_string();
  EXPECT_EQ(huge.error().get_if<errors::ResourceLimit>()->limit, "max_entry_bytes");
}

}  // namespace
