// Books written by real tools, converted end to end: harbour.epub by pandoc
// (EPUB 3, from fixtures/source/book.md, with MathML, a figure, a
// footnote section and links between chapters) and letters.epub by
// LibreOffice (from source/letters.fodt: emphasis only through class rules
// of a linked style sheet, a manifest in another order than the spine, a
// spanned table cell). They also seed the epub fuzzer.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert.h"
#include "support/fuzz_seeds.h"

namespace {

std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/formats/epub/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const harbour_markdown =
    "# The Harbour Book\n"
    "\n"
    "# The Harbour Book\n"
    "\n"
    "Kolvex Tests\n"
    "\n"
    "<a id=\"epub-text-ch001-xhtml-first\"></a>\n"
    "\n"
    "# First Chapter\n"
    "\n"
    "Plain words with *emphasis*, **strong words**, ~~struck text~~ and `inline code`. See [the second chapter](#epub-text-ch002-xhtml-second) or [its table](#epub-text-ch002-xhtml-prices), and the web at [https://example.com/harbour](https://example.com/harbour).\n"
    "\n"
    "A small red dot A small red dot\n"
    "\n"
    "> A quoted line that spans two source lines.\n"
    "\n"
    "1. one\n"
    "\n"
    "2. two\n"
    "\n"
    "   - nested bullet\n"
    "\n"
    "3. three\n"
    "\n"
    "```\n"
    "fn main() {\n"
    "    println!(\"hello\");\n"
    "}\n"
    "```\n"
    "\n"
    "The formula $x^2 + y^2 = z^2$ sits inline, and one stands alone:\n"
    "\n"
    "$$\n"
    "\\frac{a}{b} = \\sqrt{c}\n"
    "$$\n"
    "\n"
    "A note follows.<a id=\"epub-text-ch001-xhtml-fnref1\"></a>1\n"
    "\n"
    "---\n"
    "\n"
    "1. The note’s own text.[↩︎](#epub-text-ch001-xhtml-fnref1)\n"
    "\n"
    "<a id=\"epub-text-ch002-xhtml-second\"></a>\n"
    "\n"
    "# Second Chapter\n"
    "\n"
    "<a id=\"epub-text-ch002-xhtml-prices\"></a>\n"
    "\n"
    "## Prices\n"
    "\n"
    "| Item | Price | Count |\n"
    "| --- | --- | --- |\n"
    "| Rope | 4.50 | 3 |\n"
    "| Anchor | 90.00 | 1 |\n"
    "\n"
    "Back to [the first chapter](#epub-text-ch001-xhtml-first).\n";

const char* const letters_markdown =
    "# Letters From The Shore\n"
    "\n"
    "**Morning**\n"
    "\n"
    "The tide came in with **loud** waves, *quiet* gulls and a ~~boat~~ ship. Read the [shore guide](https://example.com/shore).\n"
    "\n"
    "Walk the pier\n"
    "\n"
    "Count the boats\n"
    "\n"
    "**Evening**\n"
    "\n"
    "**The log**\n"
    "\n"
    "| Boat | Hour | Crew |\n"
    "| --- | --- | --- |\n"
    "| Heron, all day |  | 4 |\n"
    "| Swift | 18 | 2 |\n"
    "\n"
    "Night falls.\n";

TEST(EpubFixtures, BooksFromRealToolsConvert) {
  const struct {
    const char* name;
    const char* markdown;
  } cases[] = {
      {"harbour.epub", harbour_markdown},
      {"letters.epub", letters_markdown},
  };
  for (const auto& c : cases) {
    const auto bytes = fixture(c.name);
    converter::testing::write_fuzz_seed("epub", c.name, bytes);
    EXPECT_EQ(converter::detect_format(bytes), converter::DocumentFormat::Epub) << c.name;
    auto md = converter::to_markdown_bytes(bytes, converter::DocumentFormat::Epub);
    ASSERT_TRUE(md) << c.name << ": " << md.error().debug_string();
    EXPECT_EQ(*md, c.markdown) << c.name;
  }
}

}  // namespace
