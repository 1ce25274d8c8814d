// Right-to-left text drawn from the left comes out in reading order.
#include "content/reading_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/engine_services.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"

namespace morvath::content {
namespace {

using Glyphs = std::vector<std::string>;

// Arabic letters: alef, beh, teh, lam, meem; Hebrew: alef, bet.
const std::string alef = "\u0627", beh = "\u0628", teh = "\u062A", lam = "\u0644", meem = "\u0645";
const std::string lam_alef = lam + alef;  // one ligature glyph, its letters in reading order

TEST(ReadingOrder, GlyphsTurnedRound) {
  struct Case {
    const char* name;
    Glyphs drawn;
    std::string read;
  } cases[] = {
      {"letters backwards", {teh, beh, alef}, alef + beh + teh},
      {"a ligature keeps its letters' order", {meem, lam_alef, beh}, beh + lam_alef + meem},
      {"a final point drawn first", {".", teh, beh}, beh + teh + "."},
      {"digits keep their order", {beh, " ", "1", "2", " ", alef}, alef + " 12 " + beh},
      {"a number with its point", {beh, " ", "2", ".", "5"}, "2.5 " + beh},
      {"Arabic-Indic digits too", {"\u0661", "\u0662", " ", beh}, beh + " \u0661\u0662"},
      {"a Latin phrase stays whole", {beh, " ", "N", "e", "w", " ", "Y", "o", "r", "k", " ", alef},
       alef + " New York " + beh},
      {"Hebrew", {"\u05D1", "\u05D0"}, "\u05D0\u05D1"},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(reading_order(c.drawn), c.read) << c.name;
}

TEST(ReadingOrder, WhichTextIsTurned) {
  EXPECT_TRUE(reads_right_to_left(alef + beh + " 12"));
  EXPECT_TRUE(reads_right_to_left("\u05D0\u05D1 a"));
  EXPECT_FALSE(reads_right_to_left("abc " + alef));
  EXPECT_FALSE(reads_right_to_left("123"));
  // Presentation forms are put in order by the decoded-text clean-up.
  EXPECT_FALSE(reads_right_to_left("\uFE8D\uFE91"));
  EXPECT_EQ(characters_of("a" + beh), (Glyphs{"a", beh}));
}

std::string ref(int number) { return std::to_string(number) + " 0 R"; }

// One page in a simple font whose codes 1 to 6 are alef, beh, teh, lam,
// meem and the lam-alef ligature; 0x20 is a space.
std::string arabic_pdf(const std::string& content) {
  testing::PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CMapName /Test def /CMapType 2 def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "7 beginbfchar <01> <0627> <02> <0628> <03> <062A> <04> <0644> <05> <0645> <06> <06440627> <20> <0020>"
      " endbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  std::string widths;
  for (int code = 1; code <= 32; ++code) widths += " 500";
  const int font = w.add("<</Type/Font/Subtype/TrueType/BaseFont/ABCDEF+Naskhface/FirstChar 1/LastChar 32/Widths[" +
                         widths + "]/ToUnicode " + ref(w.add_stream("", cmap)) + ">>");
  const int stream = w.add_stream("", content);
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</Font<</A " + ref(font) + ">>>>>>");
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

TEST(ReadingOrder, ShownStringsComeOutInReadingOrder) {
  struct Case {
    const char* name;
    std::string content;
    std::string texts;
  } cases[] = {
      {"one string", "BT /A 10 Tf 100 700 Td <030201> Tj ET", "[" + alef + beh + teh + "]"},
      {"a ligature glyph", "BT /A 10 Tf 100 700 Td <020605> Tj ET", "[" + meem + lam_alef + beh + "]"},
      {"a TJ array over several strings and a word gap",
       "BT /A 10 Tf 100 700 Td [<0302> -300 <01> 20 <0504>] TJ ET", "[" + lam + meem + alef + " " + beh + teh + "]"},
      {"a TJ array cut in two keeps each piece apart",
       "BT /A 10 Tf 100 700 Td [<0302> -3000 <0504>] TJ ET", "[" + beh + teh + "][" + lam + meem + "]"},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(arabic_pdf(c.content)), c.texts) << c.name;
}

}  // namespace
}  // namespace morvath::content
