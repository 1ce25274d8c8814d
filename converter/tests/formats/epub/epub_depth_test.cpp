// Chapters nested as deep as the XML parser allows convert on a 512 KiB
// thread stack (also under AddressSanitizer): the XHTML walk recurses once
// or twice per element level.

#include <gtest/gtest.h>

#include <string>

#include "conversion_limits.h"
#include "convert.h"
#include "document_format.h"
#include "epub_test_util.h"
#include "support/small_stack.h"

namespace {

using converter::testing::run_with_stack;
using converter::testing::small_stack;

// "html" and "body" take two of the levels.
constexpr std::size_t body_levels = converter::limits::max_xml_depth - 2;

// `open` and `close` (each `per_step` levels) repeated around the leaf, as
// often as the levels left over by `wrap` (taking `wrap_levels`) allow.
std::string nest(std::string_view open, std::string_view close, std::size_t per_step, std::string_view leaf,
                 std::size_t leaf_levels = 0, std::string_view wrap_open = "", std::string_view wrap_close = "",
                 std::size_t wrap_levels = 0) {
  const std::size_t steps = (body_levels - leaf_levels - wrap_levels) / per_step;
  std::string out(wrap_open);
  for (std::size_t i = 0; i < steps; ++i) out += open;
  out += leaf;
  for (std::size_t i = 0; i < steps; ++i) out += close;
  return out + std::string(wrap_close);
}

TEST(EpubDepth, DeepestChaptersOnASmallStack) {
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"containers", nest("<div>", "</div>", 1, "leaf")},
      {"inline elements in a paragraph", nest("<span>", "</span>", 1, "leaf", 0, "<p>", "</p>", 1)},
      {"links and emphasis", nest("<a href=\"#x\"><b>", "</b></a>", 2, "leaf", 0, "<p>", "</p>", 1)},
      {"links in links", nest("<a href=\"#x\">", " </a>", 1, "leaf", 0, "<p>", "</p>", 1)},
      {"quotes and lists", nest("<blockquote><ul><li>", "</li></ul></blockquote>", 3, "leaf")},
      {"numbered lists", nest("<ol start=\"0\"><li>", "</li></ol>", 2, "leaf")},
      {"tables", nest("<table><tbody><tr><td>", "</td></tr></tbody></table>", 4, "leaf")},
      {"table captions", nest("<table><caption>", "</caption><tr><td>x</td></tr></table>", 2, "leaf", 1)},
      {"headings over spans", nest("<span>", "</span>", 1, "leaf", 0, "<h2>", "</h2>", 1)},
      {"paragraphs in paragraphs", nest("<p>", "</p>", 1, "leaf")},
      {"code", nest("<pre><b>", "</b></pre>", 2, "leaf")},
      {"math", nest("<mrow>", "</mrow>", 1, "<mi>leaf</mi>", 1, "<math display=\"block\">", "</math>", 1)},
      {"fractions", nest("<mfrac><mrow>", "</mrow><mn>2</mn></mfrac>", 2, "<mi>leaf</mi>", 1, "<p><math>",
                         "</math></p>", 2)},
  };
  for (const auto& c : cases) {
    const auto bytes = epub_test::simple_book({epub_test::chapter(c.body)}).build();
    bool ok = false;
    std::string error;
    run_with_stack(small_stack, [&] {
      auto md = converter::to_markdown_bytes(bytes, converter::DocumentFormat::Epub);
      ok = md && md->find("leaf") != std::string::npos;
      if (!md) error = md.error().debug_string();
    });
    EXPECT_TRUE(ok) << c.what << " " << error;
  }

  // One level more is refused by the parser, not by the stack.
  const auto deeper = epub_test::simple_book({epub_test::chapter(nest("<div>", "</div>", 1, "<div>x</div>"))}).build();
  run_with_stack(small_stack, [&] {
    auto md = converter::to_markdown_bytes(deeper, converter::DocumentFormat::Epub);
    ASSERT_FALSE(md);
    EXPECT_NE(md.error().debug_string().find("max_xml_depth"), std::string::npos) << md.error().debug_string();
  });
}

}  // namespace
