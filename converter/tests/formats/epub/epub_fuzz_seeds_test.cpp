// Seeds for the epub and xhtml fuzz targets, written when KOLVEX_FUZZ_SEEDS
// is set: whole books, books as parts (the epub target packs inputs that are
// not archives from parts split at "\n--part--\n"), and XHTML bodies with a
// style sheet on the first line.
#include <gtest/gtest.h>

#include <string>

#include "epub_test_util.h"
#include "support/fuzz_seeds.h"

namespace {

using converter::testing::write_fuzz_seed;
using epub_test::chapter;

const char* const opf =
    "<package xmlns=\"http://www.idpf.org/2007/opf\"><metadata><title>T</title></metadata><manifest>"
    "<item id=\"a\" href=\"text/ch1.xhtml\"/><item id=\"b\" href=\"text/ch2.xhtml\"/><item id=\"s\" href=\"style.css\"/>"
    "</manifest><spine><itemref idref=\"a\"/><itemref idref=\"b\"/><itemref idref=\"a\"/></spine></package>";

const char* const bodies[] = {
    "<h1 id=\"t\">Title <b>bold</b></h1><p class=\"x\">text <a href=\"ch2.xhtml#y\">link</a> <i>it</i><br/>"
    "<img src=\"../images/a.png\" alt=\"pic\"/></p>",
    "<ol start=\"3\" type=\"a\"><li>a</li><li value=\"7\">b<ul><li>c</li></ul></li></ol><ol reversed=\"\"><li>r</li>"
    "<li>s</li></ol><ol start=\"0\"><li>z</li></ol>",
    "<table><caption>cap</caption><thead><tr><th>h</th><th colspan=\"2\">g</th></tr></thead><tbody><tr>"
    "<td rowspan=\"0\">a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr></tbody></table>",
    "<blockquote><p>q</p></blockquote><pre>  code\n line</pre><hr/><div id=\"d\">x<p>y</p>z</div>"
    "<math display=\"block\"><mfrac><mi>a</mi><msqrt><mn>2</mn></msqrt></mfrac></math>"
    "<p>in <math><msub><mi>x</mi><mn>1</mn></msub></math> <span style=\"display:none\">hid</span></p>",
    "<p id=\"y\"><s>s</s><code>c</code><span style=\"font-weight:700;font-style:italic\">w</span>&#160;&#173;"
    "<a name=\"n\"/></p><dl><dt>t</dt><dd>d</dd></dl><svg><image href=\"../images/a.png\"/></svg>",
};

const char* const css = ".x { font-weight: bold } p.y, em { font-style: normal !important } /* c */ "
                        "s { text-decoration: none } div { display: block }";

TEST(EpubFuzzSeeds, WriteSeeds) {
  int n = 0;
  for (const char* body : bodies) {
    const std::string name = std::to_string(n++);
    write_fuzz_seed("xhtml", "body" + name, std::string(css) + "\n<html><body>" + body + "</body></html>");
    write_fuzz_seed("epub", "parts" + name,
                    epub_test::container_xml + "\n--part--\n" + opf + "\n--part--\n" +
                        chapter(body, "<link rel=\"stylesheet\" href=\"../style.css\"/><style>h1{font-style:italic}</style>") +
                        "\n--part--\n" + chapter("<p id=\"y\">second</p>" + std::string(bodies[0])) + "\n--part--\n" +
                        css + "\n--part--\nPNG");
  }
  auto book = epub_test::simple_book({chapter(bodies[0]), chapter(bodies[2])});
  book.add("OEBPS/images/a.png", "PNG");
  write_fuzz_seed("epub", "book.epub", book.build());
  write_fuzz_seed("epub", "no-rootfile", "<container><rootfile/></container>");
  SUCCEED();
}

}  // namespace
