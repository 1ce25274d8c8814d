#include <gtest/gtest.h>
#include "convert.h"
#include "docx_test_util.h"
#include "support/small_stack.h"

namespace {

using namespace docx_test;

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Each body nests one construct as deep as the XML depth limit allows
// (w:document and w:body take two of the 256 levels).
TEST(DocxDepth, DeepNestingConvertsOnASmallStack) {
  struct Case {
    const char* name;
    std::string body;
  };
  const std::string box_open = "<w:p><w:r><w:pict><v:rect><v:textbox><w:txbxContent>";
  const std::string box_close = "</w:txbxContent></v:textbox></v:rect></w:pict></w:r></w:p>";
  const Case cases[] = {
      {"tables", repeat("<w:tbl><w:tr><w:tc>", 83) + para("x") + repeat("</w:tc></w:tr></w:tbl>", 83)},
      {"content controls", repeat("<w:sdt><w:sdtContent>", 125) + para("x") + repeat("</w:sdtContent></w:sdt>", 125)},
      {"custom XML", repeat("<w:customXml>", 251) + para("x") + repeat("</w:customXml>", 251)},
      {"alternatives", repeat("<mc:AlternateContent><mc:Fallback>", 125) + para("x") +
                           repeat("</mc:Fallback></mc:AlternateContent>", 125)},
      {"hyperlinks", "<w:p>" + repeat("<w:hyperlink w:anchor=\"a\">", 251) + run("x") + repeat("</w:hyperlink>", 251) + "</w:p>"},
      {"smart tags", "<w:p>" + repeat("<w:smartTag>", 251) + run("x") + repeat("</w:smartTag>", 251) + "</w:p>"},
      {"simple fields", "<w:p>" + repeat("<w:fldSimple w:instr=\"REF a\">", 251) + run("x") + repeat("</w:fldSimple>", 251) + "</w:p>"},
      {"text boxes", repeat(box_open, 41) + para("x") + repeat(box_close, 41)},
      {"run alternatives", "<w:p><w:r>" + repeat("<mc:AlternateContent><mc:Fallback>", 125) + "<w:t>x</w:t>" +
                               repeat("</mc:Fallback></mc:AlternateContent>", 125) + "</w:r></w:p>"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    DocxLayout layout;
    layout.body = c.body;
    const auto bytes = test_support::build_docx(layout);
    converter::testing::run_with_stack(converter::testing::small_stack, [&] {
      const auto md = to_markdown_bytes(ByteView(bytes.data(), bytes.size()), DocumentFormat::Docx);
      ok = md.has_value() && md->find('x') != std::string::npos;
      if (!md) ADD_FAILURE() << c.name << ": " << md.error().debug_string();
    });
    EXPECT_TRUE(ok) << c.name;
  }
}

}  // namespace
