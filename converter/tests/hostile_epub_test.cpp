// The hostile books at small scale read as their markup says: the rules
// that match still apply however the cascade finds them.

#include <gtest/gtest.h>

#include <string>

#include "formats/epub/reader.h"
#include "html/html_test_util.h"
#include "support/convert_error_printer.h"
#include "support/hostile_epub.h"

namespace {

using namespace converter;

std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(EpubHostile, SmallBooksReadAsWritten) {
  const std::string start = "H1(\"Hostile\") P(@OEBPS/text/ch1.xhtml)";
  struct Case {
    const char* what;
    test_support::ZipBytes book;
    std::string blocks;
  } cases[] = {
      // One rule in eight is ".k { font-weight: bold }".
      {"selectors", test_support::make_epub_css_selectors(40, 3), start + repeat(" P(b\"x\")", 3)},
      {"selectors, none", test_support::make_epub_css_selectors(0, 2), start + repeat(" P(\"x\")", 2)},
      {"long class list", test_support::make_epub_long_class_list(40, 5), start + " P(\"x\")"},
      {"style chapters", test_support::make_epub_style_chapters(2, 8),
       start + " P(bi\"x\") P(@OEBPS/text/ch2.xhtml) P(bi\"x\")"},
      {"many paragraphs", test_support::make_epub_many_paragraphs(2, 3),
       start + repeat(" P(\"x\")", 3) + " P(@OEBPS/text/ch2.xhtml)" + repeat(" P(\"x\")", 3)},
  };
  for (const auto& c : cases) {
    auto doc = read_epub(c.book);
    ASSERT_TRUE(doc) << c.what << ": " << doc.error().debug_string();
    EXPECT_EQ(html_test::describe(doc->blocks), c.blocks) << c.what;
  }
}

}  // namespace
