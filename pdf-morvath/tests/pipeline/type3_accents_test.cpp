// A page set in a Type3 font without ToUnicode goes on the OCR list, and its
// text is then judged: accented letters decoded right stay, text misread as
// Latin-1 goes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/pdf_writer.h"
#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/load_for_test.h"

namespace morvath {
namespace {

std::string ref(int n) { return std::to_string(n) + " 0 R"; }

// Latin-1 code and glyph name of every character the pages show.
const std::vector<std::pair<int, std::string>> glyphs = {
    {0x61, "a"},           {0x65, "e"},           {0x6C, "l"},           {0x74, "t"},
    {0x76, "v"},           {0xA7, "section"},     {0xA8, "dieresis"},    {0xA9, "copyright"},
    {0xAE, "registered"},  {0xB4, "acute"},       {0xC0, "Agrave"},      {0xC2, "Acircumflex"},
    {0xC3, "Atilde"},      {0xC4, "Adieresis"},   {0xC7, "Ccedilla"},    {0xC8, "Egrave"},
    {0xC9, "Eacute"},      {0xCA, "Ecircumflex"}, {0xCB, "Edieresis"},   {0xCE, "Icircumflex"},
    {0xCF, "Idieresis"},   {0xD4, "Ocircumflex"}, {0xD9, "Ugrave"},      {0xDB, "Ucircumflex"},
    {0xDC, "Udieresis"},   {0xE0, "agrave"},      {0xE2, "acircumflex"}, {0xE4, "adieresis"},
    {0xE7, "ccedilla"},    {0xE8, "egrave"},      {0xE9, "eacute"},      {0xEA, "ecircumflex"},
    {0xEB, "edieresis"},   {0xEE, "icircumflex"}, {0xEF, "idieresis"},   {0xF4, "ocircumflex"},
    {0xF9, "ugrave"},      {0xFB, "ucircumflex"}, {0xFC, "udieresis"},
};

// One page showing `words` (Latin-1 bytes) in the Type3 font, a word space
// of kerning between words as TeX sets them.
std::string type3_page_pdf(const std::vector<std::string>& words) {
  testing::PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int glyph = w.add_stream("", "500 0 d0 0 0 400 600 re f");
  std::string procs, differences, widths;
  for (const auto& [code, name] : glyphs) {
    procs += "/" + name + " " + ref(glyph);
    differences += std::to_string(code) + "/" + name + " ";
  }
  for (int code = 32; code <= 255; ++code) widths += "500 ";
  const int font = w.add("<</Type/Font/Subtype/Type3/FontBBox[0 0 500 600]/FontMatrix[0.001 0 0 0.001 0 0]"
                         "/CharProcs<<" + procs + ">>/Encoding<</Type/Encoding/Differences[" + differences +
                         "]>>/FirstChar 32/LastChar 255/Widths[" + widths + "]/Resources<<>>>>");
  std::string shown;
  for (const std::string& word : words) {
    if (!shown.empty()) shown += "-331";
    shown += "(" + word + ")";
  }
  const int content = w.add_stream("", "BT /T3 11 Tf 72 700 Td [" + shown + "] TJ ET\n");
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(content) +
                         "/Resources<</Font<</T3 " + ref(font) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

TEST(Type3Accents, CorrectAccentsSurviveTheGarbledTextCheck) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string markdown;  // empty: none expected
  } cases[] = {
      {"French accented letters",
       {"\xE0", "\xC0", "\xE2", "\xC2", "\xE4", "\xC4", "\xE7", "\xC7", "\xE9", "\xC9", "\xE8", "\xC8", "\xEA", "\xCA",
        "\xEB", "\xCB", "\xEE", "\xCE", "\xEF", "\xCF", "\xF4", "\xD4", "\xF9", "\xD9", "\xFB", "\xDB", "\xFC", "\xDC"},
       "\xC3\xA0 \xC3\x80 \xC3\xA2 \xC3\x82 \xC3\xA4 \xC3\x84 \xC3\xA7 \xC3\x87 \xC3\xA9 \xC3\x89 \xC3\xA8 \xC3\x88 "
       "\xC3\xAA \xC3\x8A \xC3\xAB \xC3\x8B \xC3\xAE \xC3\x8E \xC3\xAF \xC3\x8F \xC3\xB4 \xC3\x94 \xC3\xB9 \xC3\x99 "
       "\xC3\xBB \xC3\x9B \xC3\xBC \xC3\x9C"},
      // UTF-8 French read back as Latin-1.
      {"misread UTF-8",
       {"\xC3\xA9t\xC3\xA9", "\xC3\xAEle", "\xC3\xA7" "a", "\xC3\xB4t\xC3\xA9", "\xC3\xA9l\xC3\xA8ve",
        "\xC3\xA9t\xC3\xA9", "\xC3\xA7" "a"},
       ""},
  };
  for (const Case& c : cases) {
    reader::QpdfDocument document = testing::load_for_test(type3_page_pdf(c.words));
    EngineServices services({std::uint64_t{1} << 27, std::uint64_t{1} << 31});
    auto result = process_pdf(std::move(document), 1, PdfOptions{}, std::chrono::steady_clock::now(),
                              {.max_decoded_bytes = std::uint64_t{1} << 27}, services);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->pdf_type, PdfType::TextBased) << c.name;
    EXPECT_EQ(result->ocr_pages, std::vector<std::uint32_t>{1}) << c.name;
    const std::string md = result->markdown_text.value_or("");
    if (c.markdown.empty()) {
      EXPECT_EQ(md.find_first_not_of(" \n"), std::string::npos) << c.name << ":\n" << md;
    } else {
      EXPECT_NE(md.find(c.markdown), std::string::npos) << c.name << ":\n" << md;
    }
  }
}

}  // namespace
}  // namespace morvath
