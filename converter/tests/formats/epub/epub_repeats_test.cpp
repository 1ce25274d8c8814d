// A chapter stored once under many names reads exactly as if each name had
// its own copy: same blocks, anchors and links of each name, same pictures
// in the same order, same errors.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formats/epub/epub_test_util.h"
#include "formats/epub/reader.h"
#include "html/html_test_util.h"
#include "support/convert_error_printer.h"
#include "support/hostile_epub.h"

namespace {

using namespace converter;
using epub_test::chapter;
using epub_test::package_document;
using html_test::describe;

struct Spine {
  std::string text;                                         // the stored chapter
  std::vector<std::string> names;                           // its names, under OEBPS/, in spine order
  std::vector<std::pair<std::string, std::string>> others;  // chapters of their own, spliced in after `after`
  std::size_t after = 1;
  std::vector<test_support::ZipEntryLayout> files;  // further entries
};

// The book with one stored copy under every name, or a copy per name.
test_support::ZipBytes build(const Spine& s, bool one_copy) {
  std::vector<std::pair<std::string, const std::string*>> spine;
  for (std::size_t i = 0; i < s.names.size(); ++i) {
    if (i == s.after)
      for (const auto& [name, text] : s.others) spine.emplace_back(name, &text);
    spine.emplace_back(s.names[i], &s.text);
  }
  std::string manifest, itemrefs;
  for (std::size_t i = 0; i < spine.size(); ++i) {
    const std::string id = "i" + std::to_string(i);
    manifest += "<item id=\"" + id + "\" href=\"" + spine[i].first + "\"/>";
    itemrefs += "<itemref idref=\"" + id + "\"/>";
  }
  test_support::ZipWriter zip;
  zip.add("mimetype", "application/epub+zip", false);
  zip.add("META-INF/container.xml", epub_test::container_xml);
  zip.add("OEBPS/content.opf", package_document("Book", manifest, itemrefs));
  std::optional<std::size_t> stored;
  std::size_t entries = 3;
  for (const auto& [name, text] : spine) {
    if (text != &s.text) {
      zip.add("OEBPS/" + name, *text);
    } else if (one_copy && stored) {
      zip.add(test_support::zip_alias("OEBPS/" + name, *stored));
    } else {
      stored = entries;
      auto entry = test_support::zip_entry("OEBPS/" + name, s.text);
      if (s.text.empty()) entry.crc = 1;  // stands for an unreadable chapter
      zip.add(std::move(entry));
    }
    ++entries;
  }
  for (const auto& f : s.files) zip.add(f);
  return zip.finish();
}

std::string outcome(const Result<Document>& doc) {
  if (!doc) return "error: " + doc.error().debug_string();
  std::string out = describe(doc->blocks);
  for (const Asset& a : doc->assets) out += " [" + a.name + " " + std::to_string(a.index) + "]";
  return out;
}

TEST(EpubRepeats, NamesOfOneStoredChapterReadLikeCopies) {
  const std::string links =
      "<h1 id=\"top\">Title</h1><h2 id=\"\">Blank id</h2>"
      "<p id=\"p1\">See <a href=\"#top\">up</a>, <a href=\"#\">here</a>,"
      " <a href=\"a.xhtml#p1\">a</a>, <a href=\"../OEBPS/b.xhtml\">b</a>, <a href=\"other.xhtml\">other</a>,"
      " <a href=\"https://example.com/\">web</a>, <a href=\"\">none</a>, <a name=\"n\">named</a>.</p>"
      "<table><tr><td><a id=\"cell\" href=\"#p1\">in a cell</a></td></tr></table>"
      "<ul><li><blockquote><p id=\"deep\"><a href=\"sub/c.xhtml#deep\">deep</a></p></blockquote></li></ul>"
      "<h3><a href=\"#top\"><span id=\"inner\"></span></a></h3>";
  const std::string pictures =
      "<p><img src=\"img/a.png\" alt=\"a\"/><img src=\"../OEBPS/img/b.png\" alt=\"\"/><img src=\"gone.png\"/>"
      "<img src=\"https://example.com/x.png\" alt=\"web\"/></p>";
  const std::string styled = chapter(
      "<p class=\"k\">k</p><p class=\"s\">s</p><style>.s { font-style: italic }</style>",
      "<link rel=\"stylesheet\" href=\"style.css\"/><style>.k { text-decoration: line-through }</style>"
      "<link rel=\"stylesheet\" href=\"/OEBPS/shared.css\"/><link rel=\"stylesheet\" href=\"style.css\"/>");
  struct Case {
    const char* what;
    Spine spine;
  } cases[] = {
      {"plain text", {chapter("<p>one</p><p>two</p>"), {"a.xhtml", "b.xhtml", "c.xhtml"}, {}, 1, {}}},
      {"anchors and links, names in other folders",
       {chapter(links), {"a.xhtml", "b.xhtml", "sub/c.xhtml", "sub/deeper/d.xhtml", "e.xhtml"},
        {{"other.xhtml", chapter("<p id=\"o\">other</p>")}}, 1, {}}},
      {"pictures found under some names only",
       {chapter(pictures), {"a.xhtml", "sub/b.xhtml", "c.xhtml", "sub/d.xhtml", "img/e.xhtml"}, {}, 1,
        {test_support::zip_entry("OEBPS/img/a.png", "A"), test_support::zip_entry("OEBPS/sub/img/a.png", "SA"),
         test_support::zip_entry("OEBPS/img/b.png", "B")}}},
      {"pictures found under later names only",
       {chapter(pictures), {"sub/b.xhtml", "a.xhtml", "sub/d.xhtml", "c.xhtml"}, {}, 1,
        {test_support::zip_entry("OEBPS/img/a.png", "A"), test_support::zip_entry("OEBPS/img/b.png", "B")}}},
      {"style sheets found from each name's folder",
       {styled, {"a.xhtml", "sub/b.xhtml", "c.xhtml", "other/d.xhtml", "sub/e.xhtml"}, {}, 1,
        {test_support::zip_entry("OEBPS/style.css", ".k { font-weight: bold } .s { font-weight: bold }"),
         test_support::zip_entry("OEBPS/sub/style.css", ".k { font-style: italic }"),
         test_support::zip_entry("OEBPS/shared.css", ".s { text-decoration: line-through }")}}},
      {"other chapters between the names",
       {chapter(links), {"a.xhtml", "b.xhtml", "c.xhtml"},
        {{"x.xhtml", chapter("<p><a href=\"a.xhtml#top\">to a</a></p>", "<link rel=\"stylesheet\" href=\"s.css\"/>")},
         {"y.xhtml", chapter("<p>y</p>")}},
        2,
        {test_support::zip_entry("OEBPS/s.css", "p { font-weight: bold }")}}},
      {"unreadable under every name",
       {"", {"a.xhtml", "b.xhtml"}, {{"fine.xhtml", chapter("<p>fine</p>")}}, 1, {}}},
      {"unreadable and nothing else", {"", {"a.xhtml", "b.xhtml"}, {}, 1, {}}},
      {"no body under any name",
       {"<html><p>x</p></html>", {"a.xhtml", "b.xhtml"}, {{"f.xhtml", chapter("<p>f</p>")}}, 1, {}}},
      {"a picture past its budget",
       {chapter("<p><img src=\"big.png\" alt=\"x\"/></p>"), {"a.xhtml", "b.xhtml"}, {}, 1,
        {test_support::zero_entry("OEBPS/big.png", 10, 200000000)}}},
      {"a picture past its budget under a later name only",
       {chapter("<p><img src=\"big.png\" alt=\"x\"/></p>"), {"a.xhtml", "sub/b.xhtml"}, {}, 1,
        {test_support::zero_entry("OEBPS/sub/big.png", 10, 200000000)}}},
  };
  for (const auto& c : cases) {
    const std::string copies = outcome(read_epub(build(c.spine, false)));
    EXPECT_EQ(outcome(read_epub(build(c.spine, true))), copies) << c.what;
    EXPECT_NE(copies, "") << c.what;
  }
}

// What the names get: their own chapter bookmark, anchors and links.
TEST(EpubRepeats, EachNameKeepsItsAnchors) {
  Spine s{chapter("<h1 id=\"top\">T</h1><p><a href=\"#top\">up</a></p>"), {"a.xhtml", "sub/b.xhtml"}, {}, 1, {}};
  EXPECT_EQ(outcome(read_epub(build(s, true))),
            "H1(\"Book\") P(@OEBPS/a.xhtml) H1#OEBPS/a.xhtml#top(\"T\") P(L(I:OEBPS/a.xhtml#top|\"up\")) "
            "P(@OEBPS/sub/b.xhtml) H1#OEBPS/sub/b.xhtml#top(\"T\") P(L(I:OEBPS/sub/b.xhtml#top|\"up\"))");
}

// The generator's book at small scale: every name with its own anchors.
TEST(EpubRepeats, RepeatedSpineGenerator) {
  auto doc = read_epub(test_support::make_epub_repeated_spine(3));
  std::string expected = "H1(\"Hostile\")";
  for (int i = 0; i < 3; ++i) {
    const std::string name = "OEBPS/c" + std::to_string(i) + ".xhtml";
    expected += " P(@" + name + ") H1#" + name + "#top(\"Chapter\") P(L(I:" + name + "#top|\"top\"))";
  }
  EXPECT_EQ(outcome(doc), expected);
}

}  // namespace
