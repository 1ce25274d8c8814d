// A chapter's rules are its linked sheets and "style" elements in document
// order, as if written out one after the other; chapters in a row share the
// index of the sheets they all link.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/epub/epub_test_util.h"
#include "formats/epub/reader.h"
#include "html/html_test_util.h"
#include "support/convert_error_printer.h"

namespace {

using namespace converter;
using epub_test::chapter;
using epub_test::simple_book;

const std::string sheet_a = ".x { font-weight: bold } .y { font-style: italic } p { text-decoration: none }";
const std::string sheet_b = ".x { font-weight: normal } .z { display: none } .y { font-style: normal }";
const std::string own_1 = ".x { text-decoration: line-through } .y { font-weight: bold } .z { display: block }";
const std::string own_2 = ".y { font-style: italic } .x { font-weight: bold !important }";

std::string link(const char* sheet) { return "<link rel=\"stylesheet\" href=\"../" + std::string(sheet) + ".css\"/>"; }
std::string style(const std::string& css) { return "<style>" + css + "</style>"; }

TEST(EpubCss, SheetsInDocumentOrder) {
  const std::string body = "<p class=\"x\">x</p><p class=\"y\">y</p><p class=\"z\">z</p><p class=\"x y z\">xyz</p>";
  struct Case {
    std::string head;
    std::string css;  // the same rules as one sheet
  } cases[] = {
      {link("a"), sheet_a},
      {link("a") + link("b"), sheet_a + sheet_b},
      {link("b") + link("a"), sheet_b + sheet_a},
      {link("a") + link("b") + link("a"), sheet_a + sheet_b + sheet_a},
      {link("a") + style(own_1) + link("b"), sheet_a + own_1 + sheet_b},
      {style(own_1) + link("a") + link("b"), own_1 + sheet_a + sheet_b},
      {link("a") + link("b") + style(own_1), sheet_a + sheet_b + own_1},
      {link("b") + style(own_1) + link("a") + style(own_2) + link("b"), sheet_b + own_1 + sheet_a + own_2 + sheet_b},
      {style(own_2) + style(own_1), own_2 + own_1},
      {link("a") + link("missing") + style(own_2) + link("a"), sheet_a + own_2 + sheet_a},
      {"", ""},
  };
  // Each case on its own, then all in one book, each twice in a row: the
  // second chapter of a pair links what the first did.
  std::vector<std::string> chapters;
  std::string expected = "H1(\"Book\")";
  for (const auto& c : cases) {
    auto single = simple_book({chapter(body, c.head)});
    single.add("OEBPS/a.css", sheet_a).add("OEBPS/b.css", sheet_b);
    auto doc = read_epub(single.build());
    ASSERT_TRUE(doc) << doc.error().debug_string();
    EXPECT_EQ(html_test::describe(doc->blocks),
              "H1(\"Book\") P(@OEBPS/text/ch1.xhtml) " + html_test::walk(body, c.css))
        << c.head;
    for (int twice = 0; twice < 2; ++twice) {
      chapters.push_back(chapter(body, c.head));
      expected += " P(@OEBPS/text/ch" + std::to_string(chapters.size()) + ".xhtml) " + html_test::walk(body, c.css);
    }
  }
  auto book = simple_book(chapters);
  book.add("OEBPS/a.css", sheet_a).add("OEBPS/b.css", sheet_b);
  auto doc = read_epub(book.build());
  ASSERT_TRUE(doc) << doc.error().debug_string();
  EXPECT_EQ(html_test::describe(doc->blocks), expected);
}

}  // namespace
