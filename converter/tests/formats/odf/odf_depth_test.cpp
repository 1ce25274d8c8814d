// Content nested as deep as the XML parser allows must convert on a 512 KiB
// thread stack (also under AddressSanitizer): the readers recurse once or
// twice per level of element nesting.

#include <gtest/gtest.h>

#include <string>

#include "conversion_limits.h"
#include "odf_test_util.h"

#include "support/small_stack.h"

namespace {

using namespace converter;

using converter::testing::run_with_stack;
using converter::testing::small_stack;

// `open` and `close` repeated until the body reaches the parser's depth
// limit; content.xml itself takes three levels around the body.
std::string nest(const std::string& open, const std::string& close, std::size_t levels_per_step,
                 const std::string& leaf, std::size_t leaf_levels, const std::string& wrap_open = "",
                 const std::string& wrap_close = "", std::size_t wrap_levels = 0) {
  const std::size_t budget = limits::max_xml_depth - 3 - wrap_levels - leaf_levels;
  const std::size_t steps = budget / levels_per_step;
  std::string out = wrap_open;
  for (std::size_t i = 0; i < steps; ++i) out += open;
  out += leaf;
  for (std::size_t i = 0; i < steps; ++i) out += close;
  return out + wrap_close;
}

TEST(OdfDepth, DeepestContentOnASmallStack) {
  const std::string p = "<text:p>leaf</text:p>";
  const struct {
    const char* what;
    std::string kind;
    std::string body;
  } cases[] = {
      {"spans", "text", nest("<text:span>", "</text:span>", 1, "x", 0, "<text:p>", "</text:p>", 1)},
      {"links", "text", nest("<text:a xlink:href=\"#a\">", "</text:a>", 1, "x", 0, "<text:p>", "</text:p>", 1)},
      {"unknown inline elements", "text", nest("<text:meta>", "</text:meta>", 1, "x", 0, "<text:p>", "</text:p>", 1)},
      {"sections", "text", nest("<text:section>", "</text:section>", 1, p, 1)},
      {"lists", "text", nest("<text:list><text:list-item>", "</text:list-item></text:list>", 2, p, 1)},
      {"notes", "text",
       nest("<text:p><text:note><text:note-body>", "</text:note-body></text:note></text:p>", 3, p, 1)},
      {"text boxes", "text",
       nest("<text:p><draw:frame><draw:text-box>", "</draw:text-box></draw:frame></text:p>", 3, p, 1)},
      {"shapes in paragraphs", "text",
       nest("<text:p><draw:custom-shape>", "</draw:custom-shape></text:p>", 2, p, 1)},
      {"headings with boxes", "text",
       nest("<text:h><draw:frame><draw:text-box>", "</draw:text-box></draw:frame></text:h>", 3, p, 1)},
      {"tables", "text",
       nest("<table:table><table:table-row><table:table-cell>", "</table:table-cell></table:table-row></table:table>",
            3, p, 1)},
      {"row groups", "spreadsheet",
       nest("<table:table-row-group>", "</table:table-row-group>", 1,
            "<table:table-row><table:table-cell><text:p>v</text:p></table:table-cell></table:table-row>", 3,
            "<table:table>", "</table:table>", 1)},
      {"mixed", "text",
       nest("<text:list><text:list-item><table:table><table:table-row><table:table-cell><text:section>"
            "<text:p><text:note><text:note-body>",
            "</text:note-body></text:note></text:p></text:section></table:table-cell></table:table-row>"
            "</table:table></text:list-item></text:list>",
            10, p, 1)},
      {"groups", "presentation",
       nest("<draw:g>", "</draw:g>", 1, "<draw:rect><text:p>r</text:p></draw:rect>", 2, "<draw:page>", "</draw:page>",
            1)},
      {"page text boxes", "presentation",
       nest("<text:p><draw:frame><draw:text-box>", "</draw:text-box></draw:frame></text:p>", 3, p, 1,
            "<draw:page><draw:frame><draw:text-box>", "</draw:text-box></draw:frame></draw:page>", 3)},
  };
  for (const auto& c : cases) {
    odf_test::Package package;
    package.add("content.xml", odf_test::content_xml(c.kind, c.body));
    const auto bytes = package.build();
    std::string markdown;
    run_with_stack(small_stack, [&] { markdown = odf_test::markdown(bytes); });
    EXPECT_EQ(markdown.find("error:"), std::string::npos) << c.what << ": " << markdown.substr(0, 200);
    EXPECT_FALSE(markdown.empty()) << c.what;
  }
}

}  // namespace
