// Crafted pages through the whole engine at a small size: each must convert
// and keep its text. Their full sizes are in the hostile-input benchmark.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/load_for_test.h"
#include "support/content_pdf.h"
#include "support/crafted_pages_pdf.h"
#include "support/pdf_writer.h"

namespace morvath {
namespace {

std::string convert(const std::string& pdf) {
  reader::QpdfDocument document = testing::load_for_test(pdf);
  const auto pages = static_cast<std::uint32_t>(document.page_count());
  EngineServices services({std::uint64_t{1} << 27, std::uint64_t{1} << 31});
  auto result = process_pdf(std::move(document), pages, PdfOptions{}, std::chrono::steady_clock::now(),
                            {.max_decoded_bytes = std::uint64_t{1} << 27}, services);
  EXPECT_TRUE(result) << (result ? "" : "error");
  if (!result || !result->markdown_text) return {};
  return *result->markdown_text;
}

std::size_t digits(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += c >= '0' && c <= '9';
  return n;
}

// Its rules once underlined every digit, and the Markdown, mostly <u>
// tags, was withdrawn as symbols. Rows of lone digits may go as page
// numbers; the text as a whole stays.
TEST(CraftedPages, RuleGridKeepsItsText) {
  for (const auto& [cells, width] : {std::pair{200, 600}, std::pair{250, 600}, std::pair{250, 1000}}) {
    const std::string md = convert(testing::filled_rule_grid_pdf(cells, width));
    EXPECT_GE(digits(md), static_cast<std::size_t>(cells * cells / 2)) << cells << " in " << width;
    EXPECT_EQ(md.find("<u>"), std::string::npos) << cells << " in " << width;
  }
}

TEST(CraftedPages, BigBoxesLeaveTheTextAlone) {
  const std::string md = convert(testing::big_boxes_pdf(2000, 4000));
  EXPECT_NE(md.find("The quick brown fox jumps over the lazy dog"), std::string::npos) << md;
}

TEST(CraftedPages, BoxFieldNumbersBecomeOneTable) {
  const std::string md = convert(testing::box_field_numbers_pdf(2000));
  EXPECT_TRUE(md.starts_with("| 0 | 1 | 2")) << md.substr(0, 200);
  EXPECT_NE(md.find(" 998 999"), std::string::npos);
}

TEST(CraftedPages, ManyLinesOnManyPages) {
  const std::string md = convert(testing::two_column_lines_pdf(3, 400));
  for (const char* line : {"left 0", "left 399", "right 0", "right 399"}) EXPECT_NE(md.find(line), std::string::npos) << line;
}

// Twelve lines of three Arabic words in a composite font named as Word names
// them, each word shown where the one before it ended, under a matrix that
// scales by three quarters; codes 1 to 11 are letters, code 5 the lam-khah
// ligature.
std::string touching_arabic_words_pdf() {
  testing::PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n/CMapName /Test def /CMapType 2 def\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n11 beginbfchar\n"
      "<0001> <0627> <0002> <0646> <0003> <0648> <0004> <0639> <0005> <0644062E> <0006> <0637> <0007> <0644>"
      " <0008> <0631> <0009> <0628> <000A> <064A> <000B> <0629>\n"
      "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
  const int descendant = w.add(
      "<</Type/Font/Subtype/CIDFontType2/BaseFont/ABCDEF+Sansface/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)"
      "/Supplement 0>>/W[1 [280 520 460 480 900 620 300 380 540 560 420]]/CIDToGIDMap/Identity>>");
  const int font = w.add("<</Type/Font/Subtype/Type0/BaseFont/ABCDEF+Sansface/Encoding/Identity-H/DescendantFonts[" +
                         testing::ref(descendant) + "]/ToUnicode " + testing::ref(w.add_stream("", cmap)) + ">>");
  // The words drawn from the left, each glyph of its word turned round.
  std::string content = "0.75 0 0 0.75 0 0 cm\n";
  for (int i = 0; i < 12; ++i) {
    char at[64];
    std::snprintf(at, sizeof at, "%.4f %.4f", 96 + 13.37 * i, 1000 - 26.6 * i);
    content += std::string("BT /C2_0 16 Tf 1 0 0 1 ") + at +
               " Tm <000B000A00090008000400070001> Tj <00060003000600050001> Tj <00040001000300020001> Tj ET\n";
  }
  const int stream = w.add_stream("", content);
  const int page = w.add("<</Type/Page/Parent " + testing::ref(tree) + "/MediaBox[0 0 612 792]/Contents " +
                         testing::ref(stream) + "/Resources<</Font<</C2_0 " + testing::ref(font) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + testing::ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + testing::ref(tree) + ">>");
  return w.finish(catalog);
}

// Every line reads the same, with its two word gaps, wherever it starts.
TEST(CraftedPages, TouchingArabicWordsReadTheSameOnEveryLine) {
  const std::string md = convert(touching_arabic_words_pdf());
  const std::string line = "\u0627\u0646\u0648\u0627\u0639 \u0627\u0644\u062E\u0637\u0648\u0637 "
                           "\u0627\u0644\u0639\u0631\u0628\u064A\u0629";
  std::size_t found = 0;
  for (std::size_t at = md.find(line); at != std::string::npos; at = md.find(line, at + line.size())) ++found;
  EXPECT_EQ(found, 12u) << md;
}

// Lines whose words are shown in one composite font and each space as a
// glyph of its own in a second one, narrower than the gaps the line takes
// for word breaks by themselves: an Arabic line, drawn from the left with
// each word's glyphs turned round, whose space is 0.148 em (5.3 points at
// 36), and a Latin one whose space is 0.1 em.
std::string spaces_in_a_font_of_their_own_pdf() {
  testing::PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  auto type0 = [&](const std::string& name, const std::string& widths, const std::string& cmap_entries) {
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n/CMapName /Test def /CMapType 2 def\n"
        "1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
        cmap_entries + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    const int descendant = w.add("<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
                                 "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/DW 500/W[" +
                                 widths + "]/CIDToGIDMap/Identity>>");
    return w.add("<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[" +
                 testing::ref(descendant) + "]/ToUnicode " + testing::ref(w.add_stream("", cmap)) + ">>");
  };
  const int words = type0("ABCDEF+Sansface", "1 [280 520 460 480 900 620 300 380 540 560 420]",
                          "11 beginbfchar\n<0001> <0627> <0002> <0646> <0003> <0648> <0004> <0639> <0005> <0644062E>"
                          " <0006> <0637> <0007> <0644> <0008> <0631> <0009> <0628> <000A> <064A> <000B> <0629>\n"
                          "endbfchar\n1 beginbfrange\n<0061> <007A> <0061>\nendbfrange\n");
  const std::string space_map = "1 beginbfchar\n<0003> <0020>\nendbfchar\n";
  const int arabic_spaces = type0("GHIJKL+Sansface", "3 [148]", space_map);
  const int latin_spaces = type0("MNOPQR+Sansface", "3 [100]", space_map);
  const std::string space = " /C2_1 36 Tf <0003> Tj /C2_0 36 Tf ";
  const std::string thin_space = " /C2_2 36 Tf <0003> Tj /C2_0 36 Tf ";
  const std::string content = "BT /C2_0 36 Tf 1 0 0 1 72 700 Tm <000B000A00090008000400070001> Tj" + space +
                              "<00060003000600050001> Tj" + space + "<00040001000300020001> Tj ET\n"
                              "BT /C2_0 36 Tf 1 0 0 1 72 600 Tm <006C006F00720065006D> Tj" + thin_space +
                              "<0069007000730075006D> Tj" + thin_space + "<0064006F006C006F0072> Tj ET\n";
  const int stream = w.add_stream("", content);
  const int page = w.add("<</Type/Page/Parent " + testing::ref(tree) + "/MediaBox[0 0 612 792]/Contents " +
                         testing::ref(stream) + "/Resources<</Font<</C2_0 " + testing::ref(words) + "/C2_1 " +
                         testing::ref(arabic_spaces) + "/C2_2 " + testing::ref(latin_spaces) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + testing::ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + testing::ref(tree) + ">>");
  return w.finish(catalog);
}

// A space the file shows is text: each one stays a word break.
TEST(CraftedPages, SpacesInAFontOfTheirOwnPartWords) {
  const std::string md = convert(spaces_in_a_font_of_their_own_pdf());
  EXPECT_NE(md.find("\u0627\u0646\u0648\u0627\u0639 \u0627\u0644\u062E\u0637\u0648\u0637 "
                    "\u0627\u0644\u0639\u0631\u0628\u064A\u0629"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("lorem ipsum dolor"), std::string::npos) << md;
}

// A row of figures set at the top of the page, above the band page numbers
// are looked for in, prose below it and a page number at the foot.
std::string figures_at_the_top_pdf() {
  std::string content = "BT /F1 10 Tf\n";
  float x = 72;
  for (const char* cell : {"Jan", "98", "184", "18", "9", "-2"}) {
    content += "1 0 0 1 " + std::to_string(x) + " 734 Tm (" + cell + ") Tj\n";
    x += 80;
  }
  content += "1 0 0 1 72 600 Tm (The figures above are the month's own.) Tj\n1 0 0 1 300 40 Tm (7) Tj ET\n";
  return testing::content_pdf(content);
}

TEST(CraftedPages, FiguresBesideARowLabelAreNoPageNumbers) {
  const std::string md = convert(figures_at_the_top_pdf());
  EXPECT_NE(md.find("Jan 98 184 18 9"), std::string::npos) << md;
  // The page number still goes.
  EXPECT_EQ(md.find('7'), std::string::npos) << md;
}

// Two paragraphs of prose set 12 points apart in one measure, each wrapped
// so that a line begins with a year, and a numbered list under a lead-in.
std::string wrapped_years_pdf() {
  const char* lines[] = {
      "Over the years an extraordinary coalition of consumer groups, unions and churches formed in",
      "2003. As the FCC considered changes to its ownership rules, the coalition grew to include",
      "many more groups than anyone had thought possible at the start, and by the end of the year",
      "it had won.",
      "",
      "Sales were slow in the early part of the year, and they stayed slow for most of the spring,",
      "but based on all of the orders that the team had taken in the summer and booked through",
      "2027. We now expect 2025 revenue to grow by a tenth over the year before.",
      "",
      "The steps are as follows:",
      "1. Open the box.",
      "2. Take it out.",
  };
  std::string content = "BT /F1 10 Tf\n";
  int y = 700;
  for (const char* line : lines) {
    if (*line != 0) content += "1 0 0 1 72 " + std::to_string(y) + " Tm (" + line + ") Tj\n";
    y -= 12;
  }
  content += "ET\n";
  return testing::content_pdf(content);
}

// The wrapped lines go on with their paragraphs; no year opens a line,
// where a reader would start a list at it. The list stays a list.
TEST(CraftedPages, WrappedLineOpeningWithAYearGoesOnWithItsParagraph) {
  const std::string md = convert(wrapped_years_pdf());
  EXPECT_NE(md.find("churches formed in 2003. As the FCC considered"), std::string::npos) << md;
  EXPECT_NE(md.find("booked through 2027. We now expect 2025 revenue"), std::string::npos) << md;
  EXPECT_NE(md.find("The steps are as follows:\n\n1. Open the box.\n2. Take it out."), std::string::npos) << md;
  for (const char* year : {"\n2003", "\n2027"}) EXPECT_EQ(md.find(year), std::string::npos) << md;
}

}  // namespace
}  // namespace morvath
