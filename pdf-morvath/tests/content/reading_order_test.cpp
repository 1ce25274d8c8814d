// Right-to-left text drawn from the left comes out in reading order.
#include "content/reading_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// The glyphs run together, each marked where it starts.
std::string read(const Glyphs& drawn) {
  std::string text;
  GlyphStarts starts;
  for (const std::string& glyph : drawn) {
    text += glyph;
    starts.resize(text.size());
    if (!glyph.empty()) starts.set(text.size() - glyph.size());
  }
  return reading_order(text, starts);
}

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
      {"a glyph that reads as nothing", {beh, "", "1", "", alef}, alef + "1" + beh},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.drawn), c.read) << c.name;
}

TEST(ReadingOrder, GlyphStartsAcrossWords) {
  GlyphStarts starts(300);
  for (const std::size_t at : {0, 63, 64, 200}) starts.set(at);
  EXPECT_EQ(starts.next(0), 0u);
  EXPECT_EQ(starts.next(1), 63u);
  EXPECT_EQ(starts.next(65), 200u);
  EXPECT_EQ(starts.next(201), 300u);
  EXPECT_EQ(starts.previous(300), 200u);
  EXPECT_EQ(starts.previous(200), 64u);
  EXPECT_EQ(starts.previous(64), 63u);
  EXPECT_EQ(starts.previous(63), 0u);
  EXPECT_EQ(starts.previous(0), 0u);
}

TEST(ReadingOrder, WhichTextIsTurned) {
  EXPECT_TRUE(reads_right_to_left(alef + beh + " 12"));
  EXPECT_TRUE(reads_right_to_left("\u05D0\u05D1 a"));
  EXPECT_FALSE(reads_right_to_left("abc " + alef));
  EXPECT_FALSE(reads_right_to_left("123"));
  // Presentation forms are put in order by the decoded-text clean-up.
  EXPECT_FALSE(reads_right_to_left("\uFE8D\uFE91"));
  // Long runs of one character count as every one of it does.
  const auto times = [](const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  const struct {
    std::string text;
    bool right_to_left;
  } runs[] = {
      {times(alef, 10'000) + times("a", 9'999), true},
      {times(alef, 10'000) + times("a", 10'000), false},
      {times("a", 9'999) + times("\u05D0", 10'000), true},
      {times(" ", 5000) + times(alef, 3) + times("1", 7000) + times("ab", 1), true},
      {times(beh + "b", 5000), false},
      {times(alef, 8000) + "\uFE8D", false},
      {times("\xD7", 9000) + times(alef, 2), true},  // lone lead bytes read as U+FFFD, no letter
      {times("\xD7", 9000) + times("a", 2) + alef, false},
      {times(alef, 5000) + times("\U00010330", 4999), true},  // four-byte Gothic letters
      {times(alef, 5000) + times("\U00010330", 5000), false},
  };
  for (const auto& c : runs) EXPECT_EQ(reads_right_to_left(c.text), c.right_to_left) << c.text.size();
  const GlyphStarts starts = character_starts("a" + beh);
  EXPECT_EQ(starts.size(), 3u);
  EXPECT_TRUE(starts.test(0) && starts.test(1) && !starts.test(2));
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

// The same page in a composite Identity-H font whose ToUnicode reads each
// two-byte code (hex) as its text (UTF-16BE hex).
std::string composite_pdf(const std::string& content, const std::vector<std::pair<std::string, std::string>>& codes) {
  testing::PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  std::string chars;
  for (const auto& [code, text] : codes) chars += "<" + code + "> <" + text + "> ";
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CMapName /Test def /CMapType 2 def\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
      std::to_string(codes.size()) + " beginbfchar " + chars +
      "endbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  const int descendant = w.add(
      "<</Type/Font/Subtype/CIDFontType2/BaseFont/ABCDEF+Naskhface/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)"
      "/Supplement 0>>/DW 500/W[1 [500 700 400 450 250]]/CIDToGIDMap/Identity>>");
  const int font = w.add("<</Type/Font/Subtype/Type0/BaseFont/ABCDEF+Naskhface/Encoding/Identity-H/DescendantFonts[" +
                         ref(descendant) + "]/ToUnicode " + ref(w.add_stream("", cmap)) + ">>");
  const int stream = w.add_stream("", content);
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</Font<</A " + ref(font) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// Codes 1 to 5 read as `letters`.
std::string composite_arabic_pdf(const std::string& content, const std::vector<std::string>& letters) {
  std::vector<std::pair<std::string, std::string>> codes;
  for (std::size_t i = 0; i < letters.size(); ++i) codes.emplace_back("000" + std::to_string(i + 1), letters[i]);
  return composite_pdf(content, codes);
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

// "al-khutut", drawn tah, waw, tah, the lam-khah ligature, alef, whose
// ToUnicode map gives the ligature's two letters: they keep their order,
// whether the other codes read as letters or as presentation forms.
TEST(ReadingOrder, LigatureOfACompositeFont) {
  const std::string word = alef + lam + "\u062E\u0637\u0648\u0637";
  const std::vector<std::string> letters{"0627", "0644062E", "0637", "0648", "0020"};
  const std::vector<std::string> forms{"FE8D", "0644062E", "FEC3", "FEEE", "0020"};
  for (const char* content : {"BT /A 10 Tf 100 700 Td <00030004000300020001> Tj ET",
                              "BT /A 10 Tf 100 700 Td [<00030004> 10 <00030002> <0001>] TJ ET"}) {
    EXPECT_EQ(texts(composite_arabic_pdf(content, letters)), "[" + word + "]") << content;
    EXPECT_EQ(texts(composite_arabic_pdf(content, forms)), "[" + word + "]") << content;
  }
  // Two words: the gap code is a space between them, in their order.
  EXPECT_EQ(texts(composite_arabic_pdf("BT /A 10 Tf 100 700 Td <0003000400030002000100050004000100030003> Tj ET",
                                       forms)),
            "[" + std::string("\u0637\u0637\u0627\u0648 ") + word + "]");
}

// Past the first few hundred codes each code's text is read once and kept.
TEST(ReadingOrder, LongStringsComeOutWhole) {
  std::string drawn, read;
  for (int i = 0; i < 2000; ++i) {
    drawn += "0206";
    read += lam_alef + beh;
  }
  EXPECT_EQ(texts(arabic_pdf("BT /A 10 Tf 100 700 Td <" + drawn + "> Tj ET")), "[" + read + "]");
  EXPECT_EQ(texts(arabic_pdf("BT /A 10 Tf 100 700 Td [<" + drawn + "> 10 <" + drawn + ">] TJ ET")),
            "[" + read + read + "]");
}

// Two-byte codes that differ only in their high byte are different letters,
// in long strings (whose codes are read once and kept) and in many short
// ones alike.
TEST(ReadingOrder, TwoByteCodesKeepTheirLetters) {
  const std::vector<std::pair<std::string, std::string>> codes{
      {"0001", "0627"}, {"0101", "0628"}, {"FF01", "062A"}, {"0100", "0644"}, {"FF00", "0645"}};
  std::string drawn, read;
  for (int i = 0; i < 1000; ++i) {
    drawn += "00010101FF01";
    read += teh + beh + alef;
  }
  EXPECT_EQ(texts(composite_pdf("BT /A 10 Tf 100 700 Td <" + drawn + "> Tj ET", codes)), "[" + read + "]");
  EXPECT_EQ(texts(composite_pdf("BT /A 10 Tf 100 700 Td [<" + drawn + "> 10 <FF000100>] TJ ET", codes)),
            "[" + lam + meem + read + "]");
  std::string words, expected;
  for (int i = 0; i < 60; ++i) {
    const bool odd = i % 2 == 1;
    words += "1 0 0 1 300 " + std::to_string(760 - 12 * i) + " Tm <" +
             (odd ? "FF000101" : "01000001FF01") + "> Tj\n";
    expected += "[" + (odd ? beh + meem : teh + alef + lam) + "]";
  }
  EXPECT_EQ(texts(composite_pdf("BT /A 10 Tf\n" + words + "ET", codes)), expected);
}

}  // namespace
}  // namespace morvath::content
