// EPUB books built in code, read chapter by chapter.

#include <gtest/gtest.h>

#include <string>

#include "convert.h"
#include "document_format.h"
#include "epub_test_util.h"
#include "formats/epub/reader.h"
#include "html/html_test_util.h"
#include "support/convert_error_printer.h"

namespace {

using namespace converter;
using epub_test::Book;
using epub_test::chapter;
using epub_test::package_document;
using epub_test::simple_book;
using html_test::describe;

Result<Document> parse(const Book& book) { return read_epub(book.build()); }

std::string blocks_of(const Book& book) {
  auto doc = parse(book);
  if (!doc) return "error: " + doc.error().debug_string();
  return describe(doc->blocks);
}

TEST(EpubReader, ChaptersInSpineOrderWithInternalLinks) {
  Book book;
  book.opf = package_document(
      " \n My Book&#160; ",
      "<item id=\"c1\" href=\"text/ch1.xhtml\"/><item id=\"c2\" href=\"text/ch2.xhtml\"/>"
      "<item id=\"again\" href=\"text/./ch2.xhtml#frag\"/><item id=\"css\" href=\"style.css\"/>"
      "<item id=\"c1\" href=\"text/ch3.xhtml\"/>",
      "<itemref idref=\"c2\" linear=\"no\"/><itemref idref=\"c1\"/><itemref idref=\"again\"/><itemref/>"
      "<itemref idref=\"unknown\"/><itemref idref=\"c2\"/>");
  book.add("OEBPS/style.css", ".hot { font-weight: bold }");
  book.add("OEBPS/text/ch3.xhtml",
           chapter("<h1 id=\"top\">Three</h1><p>See <a href=\"ch2.xhtml#x\">two</a>, <a href=\"ch2.xhtml\">its start</a>,"
                   " <a href=\"../style.css\">the sheet</a> and <span class=\"hot\">this</span>.</p>",
                   "<link rel=\"alternate Stylesheet\" href=\"../style.css\"/>"));
  book.add("OEBPS/text/ch2.xhtml", chapter("<p id=\"x\">Second <a href=\"#top\">up</a> <a href=\"ch3.xhtml#top\">back</a></p>"));
  book.add("OEBPS/text/ch1.xhtml", chapter("<p>never in the spine</p>"));
  EXPECT_EQ(blocks_of(book),
            "H1(\"My Book\") P(@OEBPS/text/ch2.xhtml) "
            "P(@OEBPS/text/ch2.xhtml#x \"Second \" L(I:OEBPS/text/ch2.xhtml#top|\"up\") \" \" "
            "L(I:OEBPS/text/ch3.xhtml#top|\"back\")) "
            "P(@OEBPS/text/ch3.xhtml) H1#OEBPS/text/ch3.xhtml#top(\"Three\") "
            "P(\"See \" L(I:OEBPS/text/ch2.xhtml#x|\"two\") \", \" L(I:OEBPS/text/ch2.xhtml|\"its start\") \", \" "
            "L(R:../style.css|\"the sheet\") \" and \" b\"this\" \".\")");

  // The Markdown writer turns the chapter and element names into anchors.
  auto md = to_markdown_bytes(book.build(), DocumentFormat::Epub);
  ASSERT_TRUE(md) << md.error().debug_string();
  EXPECT_NE(md->find("# My Book"), std::string::npos);
  EXPECT_NE(md->find("Second"), std::string::npos);
  EXPECT_NE(md->find("[two](#"), std::string::npos) << *md;
}

TEST(EpubReader, NamedEntitiesOfXhtmlChapters) {
  // An EPUB 2 chapter under the XHTML 1.1 DTD: its entities are text.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
      "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\"><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
      "<title>t</title></head><body>";
  Book book = simple_book({head + "<p>Espa&ntilde;ol, canci&oacute;n, ma&iacute;z, na&iuml;ve: &alpha;&rarr;&Omega;</p>"
                                  "</body></html>"});
  auto md = to_markdown_bytes(book.build(), DocumentFormat::Epub);
  ASSERT_TRUE(md) << md.error().debug_string();
  EXPECT_NE(md->find("Espa\u00F1ol, canci\u00F3n, ma\u00EDz, na\u00EFve: \u03B1\u2192\u03A9"), std::string::npos)
      << *md;
  EXPECT_EQ(md->find("&amp;"), std::string::npos) << *md;
}

TEST(EpubReader, StyleSheetsOfAChapter) {
  Book book = simple_book({
      chapter("<p class=\"a\">one</p><div><style>.b { font-style: italic }</style><p class=\"b\">two</p></div>",
              "<link rel=\"stylesheet\" href=\"../a.css\"/><link rel=\"STYLESHEET\" href=\"../a.css\"/>"
              "<link rel=\"stylesheet\" href=\"../missing.css\"/><link rel=\"stylesheet\" href=\"%2e%2e/a.css\"/>"
              "<link rel=\"icon\" href=\"../b.css\"/><link rel=\"stylesheet\"/>"),
      chapter("<p class=\"a\">three</p><p class=\"c\">four</p>",
              "<link rel=\" stylesheet\" href=\"/OEBPS/a.css\"><style>.c { display: none }</style></link>"),
  });
  book.add("OEBPS/a.css", ".a { font-weight: bold } \xFF");
  book.add("OEBPS/b.css", ".b { font-weight: bold }");
  EXPECT_EQ(blocks_of(book),
            "H1(\"Book\") P(@OEBPS/text/ch1.xhtml) P(b\"one\") P(i\"two\") P(@OEBPS/text/ch2.xhtml) P(b\"three\") "
            "P(\"four\")");
}

TEST(EpubReader, PicturesGoToTheAssetStore) {
  Book book = simple_book({
      chapter("<p><img src=\"../images/a.png\" alt=\"first\"/><img src=\"../images/missing.png\" alt=\"gone\"/>"
              "<img src=\"https://example.com/x.gif\" alt=\"web\"/><img src=\"../../../../images/a.png\" alt=\"up\"/>"
              "<img src=\"..%2Fimages/a.png\" alt=\"enc\"/><img src=\"../images/bad.jpg\" alt=\"bad\"/></p>"),
      chapter("<svg><image href=\"../images/b.svg\"/><image href=\"../images/a.png#x\"/></svg>"),
  });
  book.add("OEBPS/images/a.png", "PNGDATA");
  book.add("OEBPS/images/b.svg", "<svg/>");
  book.add("images/a.png", "ROOT");
  auto bad = test_support::zip_entry("OEBPS/images/bad.jpg", "JPEG");
  bad.crc = 1;
  book.add(std::move(bad));
  auto doc = parse(book);
  ASSERT_TRUE(doc) << doc.error().debug_string();
  EXPECT_EQ(describe(doc->blocks),
            "H1(\"Book\") P(@OEBPS/text/ch1.xhtml) P(IMG(first|A0) IMG(gone) IMG(web|U:https://example.com/x.gif) "
            "IMG(up|A1) IMG(enc) IMG(bad)) P(@OEBPS/text/ch2.xhtml) P(IMG(|A2) IMG(|A0))");
  ASSERT_EQ(doc->assets.size(), 3u);
  const Asset expected[] = {
      {"image/png", "OEBPS/images/a.png", std::make_shared<const Bytes>(Bytes{'P', 'N', 'G', 'D', 'A', 'T', 'A'}), 0},
      {"image/png", "images/a.png", std::make_shared<const Bytes>(Bytes{'R', 'O', 'O', 'T'}), 1},
      {"image/svg+xml", "OEBPS/images/b.svg", std::make_shared<const Bytes>(Bytes{'<', 's', 'v', 'g', '/', '>'}), 2},
  };
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(doc->assets[i], expected[i]) << i;
}

TEST(EpubReader, BooksWithoutChapters) {
  struct Case {
    const char* what;
    std::string opf;
    const char* blocks;
  } cases[] = {
      {"empty manifest", package_document("T", "", "<itemref idref=\"c1\"/>"), "H1(\"T\")"},
      {"only unknown ids", package_document("T", "<item id=\"c1\" href=\"text/ch1.xhtml\"/>", "<itemref idref=\"x\"/>"),
       "H1(\"T\")"},
      {"blank title and no spine", package_document(" &#9;\n", "<item id=\"c1\" href=\"text/ch1.xhtml\"/>", ""), ""},
      {"items without href", package_document("T", "<item id=\"c1\"/>", "<itemref idref=\"c1\"/>"), "H1(\"T\")"},
      {"first title only",
       "<package><metadata><title></title><title>Second</title></metadata><manifest/><spine/></package>", ""},
      {"title anywhere, items anywhere",
       "<package><spine><itemref idref=\"c1\"/></spine><x><title>Deep <b>T</b></title><item id=\"c1\" "
       "href=\"text/ch1.xhtml\"/></x></package>",
       "H1(\"Deep T\") P(@OEBPS/text/ch1.xhtml) P(\"one\")"},
  };
  for (const auto& c : cases) {
    Book book;
    book.opf = c.opf;
    book.add("OEBPS/text/ch1.xhtml", chapter("<p>one</p>"));
    EXPECT_EQ(blocks_of(book), c.blocks) << c.what;
  }
}

TEST(EpubReader, UnreadableChaptersAreSkipped) {
  Book book = simple_book({"<html><body><p>bad</p><!-- open", "<book><body><p>x</p></body></book>", "<html><p>no body</p></html>",
                           chapter("<p>fine</p>"), "<!-- c --><html><head/><body>direct</body></html>"});
  EXPECT_EQ(blocks_of(book),
            "H1(\"Book\") P(@OEBPS/text/ch4.xhtml) P(\"fine\") P(@OEBPS/text/ch5.xhtml) P(\"direct\")");
}

TEST(EpubReader, BrokenBooksGiveTheirErrors) {
  const auto no_chapter = ConvertError::malformed(std::nullopt, "no chapter in the book could be read");
  const auto no_rootfile = ConvertError::malformed("META-INF/container.xml", "no rootfile entry");
  auto book_with = [](std::string container, std::string opf, std::vector<std::string> chapters) {
    Book b = simple_book(chapters);
    b.container = std::move(container);
    if (!opf.empty()) b.opf = std::move(opf);
    return b.build();
  };
  const std::string opf_one = package_document("T", "<item id=\"a\" href=\"%2E%2E/x.xhtml\"/>"
                                                    "<item id=\"b\" href=\"../../../../OEBPS/gone.xhtml\"/>",
                                               "<itemref idref=\"a\"/><itemref idref=\"b\"/>");
  struct Case {
    const char* what;
    test_support::ZipBytes bytes;
    ConvertError error;
  } cases[] = {
      {"first rootfile without full-path",
       book_with("<container><rootfiles><rootfile/><rootfile full-path=\"OEBPS/content.opf\"/></rootfiles></container>",
                 "", {chapter("<p>x</p>")}),
       no_rootfile},
      {"no rootfile", book_with("<container><rootfiles/></container>", "", {chapter("<p>x</p>")}), no_rootfile},
      {"package document missing",
       book_with("<container><rootfile full-path=\"/OEBPS/other.opf\"/></container>", "", {chapter("<p>x</p>")}),
       ConvertError::missing_part("/OEBPS/other.opf")},
      {"every chapter malformed or without html",
       book_with(epub_test::container_xml, "", {"<html><body><p>x</p", "<p/><p/>", "<html/>"}),
       no_chapter},
      {"chapters that resolve nowhere", book_with(epub_test::container_xml, opf_one, {}), no_chapter},
  };
  for (const auto& c : cases) {
    auto doc = read_epub(c.bytes);
    ASSERT_FALSE(doc) << c.what;
    EXPECT_EQ(doc.error(), c.error) << c.what;
  }

  // Errors of the package layer pass through unchanged.
  struct Kind {
    const char* what;
    test_support::ZipBytes bytes;
    ConvertError::Kind kind;
    const char* text;
  } kinds[] = {
      {"not a zip", test_support::ZipBytes{'P', 'K', 3, 4}, ConvertError::Kind::Malformed, "not a readable zip"},
      {"no container", test_support::ZipWriter().add("mimetype", "application/epub+zip").finish(),
       ConvertError::Kind::MissingPart, "META-INF/container.xml"},
      {"container not XML", book_with("<container><rootfile", "", {}), ConvertError::Kind::Malformed, ""},
      {"package document not XML", book_with(epub_test::container_xml, "<package><", {}),
       ConvertError::Kind::Malformed, ""},
  };
  for (const auto& k : kinds) {
    auto doc = read_epub(k.bytes);
    ASSERT_FALSE(doc) << k.what;
    EXPECT_EQ(doc.error().kind(), k.kind) << k.what << ": " << doc.error().debug_string();
    EXPECT_NE(doc.error().debug_string().find(k.text), std::string::npos) << doc.error().debug_string();
  }
}

// Budgets end the conversion wherever they are hit; nothing partial remains.
TEST(EpubReader, ResourceLimitsEndTheBook) {
  auto oversized = [](std::string name) { return test_support::zero_entry(std::move(name), 10, 200000000); };
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<div>";
  struct Case {
    const char* what;
    Book book;
    std::string_view limit;
  } cases[] = {
      {"chapter too large", simple_book({}).add(oversized("OEBPS/text/ch1.xhtml")), "max_entry_bytes"},
      {"chapter too deep", simple_book({chapter("<p>ok</p>"), chapter(deep)}), "max_xml_depth"},
      {"style sheet too large",
       simple_book({chapter("<p>x</p>", "<link rel=\"stylesheet\" href=\"../s.css\"/>")}).add(oversized("OEBPS/s.css")),
       "max_entry_bytes"},
      {"picture too large", simple_book({chapter("<p><img src=\"../i.png\" alt=\"i\"/></p>")}).add(oversized("OEBPS/i.png")),
       "max_entry_bytes"},
  };
  cases[0].book.opf = package_document("T", "<item id=\"c1\" href=\"text/ch1.xhtml\"/>", "<itemref idref=\"c1\"/>");
  for (const auto& c : cases) {
    auto doc = parse(c.book);
    ASSERT_FALSE(doc) << c.what;
    const auto* limit = doc.error().get_if<errors::ResourceLimit>();
    ASSERT_NE(limit, nullptr) << c.what << ": " << doc.error().debug_string();
    EXPECT_EQ(limit->limit, c.limit) << c.what;
  }
}

}  // namespace
