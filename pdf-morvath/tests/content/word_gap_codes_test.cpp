// Control codes that a font's map leaves out but that are as wide as a word
// gap stand for the spaces some producers draw with them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "pipeline/engine_services.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"

namespace morvath {
namespace {

using testing::PdfWriter;

std::string ref(int number) { return std::to_string(number) + " 0 R"; }

struct GapFont {
  // Width of code 2, the producer's space.
  int gap_width = 220;
  bool to_unicode = true;
};

// One page in a simple font of codes 2 to 90 whose map gives the capitals
// A to Z their own letters and leaves codes 2 to 31 out.
std::string gap_code_pdf(const GapFont& font, const std::string& content) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CMapName /Test def /CMapType 2 def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "1 beginbfrange <41> <5A> <0041> endbfrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  std::string widths = std::to_string(font.gap_width);
  for (int code = 3; code <= 90; ++code) widths += code < 32 ? " 400" : " 600";
  std::string dict = "<</Type/Font/Subtype/TrueType/BaseFont/ABCDEF+Gapface/FirstChar 2/LastChar 90/Widths[" +
                     widths + "]";
  if (font.to_unicode) dict += "/ToUnicode " + ref(w.add_stream("", cmap));
  const int font_object = w.add(dict + ">>");
  const int stream = w.add_stream("", content);
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</Font<</G " + ref(font_object) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

std::string texts(const std::string& pdf) {
  const reader::QpdfDocument document = testing::load_for_test(pdf);
  EngineServices services({std::uint64_t{1} << 24, std::uint64_t{1} << 26});
  const DocumentDecoders decoders = services.load_document_fonts(document);
  auto result = services.extract_document(document, decoders, std::nullopt, false);
  EXPECT_TRUE(result);
  std::string out;
  if (!result) return out;
  for (const TextItem& item : result->items)
    if (item.kind.is_text()) out += "[" + item.text + "]";
  return out;
}

TEST(WordGapCodes, ControlCodesLeftOutOfTheMap) {
  struct Case {
    const char* name;
    GapFont font;
    std::string content;
    std::string texts;
  } cases[] = {
      {"a wide unmapped code parts the words", {}, "BT /G 10 Tf 72 700 Td (AB\x02" "CD) Tj ET", "[AB CD]"},
      {"a run of them gives one space", {}, "BT /G 10 Tf 72 700 Td (AB\x02\x02" "CD\x02) Tj ET", "[AB CD ]"},
      {"inside a TJ array", {}, "BT /G 10 Tf 72 700 Td [(AB\x02)-10(CD)] TJ ET", "[AB CD]"},
      {"no doubled space before a TJ word gap", {}, "BT /G 10 Tf 72 700 Td [(AB\x02)-300(CD)] TJ ET",
       "[AB CD]"},
      {"a code of one only is still a gap", {}, "BT /G 10 Tf 72 700 Td (\x02) Tj (AB) Tj ET", "[AB]"},
      {"a narrow one is dropped", {.gap_width = 50}, "BT /G 10 Tf 72 700 Td (AB\x02" "CD) Tj ET", "[ABCD]"},
      {"a font without a map is not judged", {.to_unicode = false}, "BT /G 10 Tf 72 700 Td (AB\x02" "CD) Tj ET",
       "[ABCD]"},
      {"the empty string", {}, "BT /G 10 Tf 72 700 Td () Tj (AB) Tj ET", "[AB]"},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(gap_code_pdf(c.font, c.content)), c.texts) << c.name;
}

}  // namespace
}  // namespace morvath
