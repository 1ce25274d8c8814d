#include "content/page_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "content/form_interpreter.h"
#include "reader/load_for_test.h"
#include "support/content_pdf.h"
#include "support/pdf_writer.h"

namespace morvath::content {
namespace {

using testing::ContentPdf;
using testing::content_pdf;
using testing::ref;

struct PageRunResult {
  PageInterpretation page;
  std::uint64_t bytes = 0;
};

PageRunResult interpret(const std::string& pdf, bool invisible = false, std::uint64_t cap = default_max_entry_bytes) {
  const reader::QpdfDocument document = testing::load_for_test(pdf);
  const DocumentDecoders decoders;
  FontProgramStyleCache styles;
  PageRunResult run;
  auto result = interpret_page_content(document, 0, decoders, styles, invisible, cap, run.bytes);
  EXPECT_TRUE(result.has_value());
  if (result) run.page = std::move(*result);
  return run;
}

std::vector<TextItem> items_of(const std::string& content) { return interpret(content_pdf(content)).page.content.items; }

std::string texts(const std::vector<TextItem>& items) {
  std::string s;
  for (const TextItem& item : items) s += "[" + item.text + "]";
  return s;
}

TEST(PageInterpreter, PlacesAndSizesText) {
  const auto items = items_of("BT /F1 10 Tf 72 700 Td (abcde) Tj ET");
  ASSERT_EQ(items.size(), 1U);
  const TextItem& item = items[0];
  EXPECT_EQ(item.text, "abcde");
  EXPECT_EQ(item.font, "F1");
  EXPECT_TRUE(item.kind.is_text());
  EXPECT_FLOAT_EQ(item.x, 72);
  EXPECT_FLOAT_EQ(item.y, 700);
  EXPECT_FLOAT_EQ(item.font_size, 10);
  EXPECT_FLOAT_EQ(item.height, 10);
  EXPECT_FLOAT_EQ(item.width, 25);  // 5 codes × 500 / 1000 × 10
  EXPECT_EQ(item.page, 1U);
  EXPECT_FALSE(item.mcid.has_value());
}

TEST(PageInterpreter, TextStateOperators) {
  struct Case {
    const char* name;
    std::string content;
    std::string texts;
    std::vector<float> xy;  // x, y per item
    bool invisible = false;
  } cases[] = {
      {"T* with no leading moves down 1.2 sizes", "BT /F1 10 Tf 72 700 Td (a) Tj T* (b) Tj ET", "[a][b]",
       {72, 700, 72, 688}},
      {"TD sets the leading", "BT /F1 10 Tf 72 700 Td 0 -20 TD (a) Tj T* (b) Tj ET", "[a][b]", {72, 680, 72, 660}},
      {"Tj outside a text object", "/F1 10 Tf (a) Tj", "", {}},
      {"' outside a text object shows", "/F1 10 Tf 14 TL (a) '", "[a]", {0, -14}},
      {"second string follows the first", "BT /F1 10 Tf 0 0 Td (ab) Tj (c) Tj ET", "[ab][c]", {0, 0, 10, 0}},
      {"rise raises the origin", "BT /F1 10 Tf 5 Ts 0 0 Td (a) Tj ET", "[a]", {0, 5}},
      {"q and Q restore the font size", "BT /F1 10 Tf q /F1 20 Tf Q (a) Tj ET", "[a]", {0, 0}},
      {"Tm places text", "BT /F1 1 Tf 10 0 0 10 100 200 Tm (a) Tj ET", "[a]", {100, 200}},
      {"cm moves text", "2 0 0 2 10 10 cm BT /F1 10 Tf 5 5 Td (a) Tj ET", "[a]", {20, 20}},
      {"blank strings make no item", "BT /F1 10 Tf (   ) Tj ET", "", {}},
      {"render mode 3 is skipped", "BT /F1 10 Tf 3 Tr (a) Tj ET", "", {}, true},
      {"BT resets the render mode", "BT 3 Tr ET BT /F1 10 Tf (a) Tj ET", "[a]", {0, 0}},
      {"double quote shows its last operand", "BT /F1 10 Tf 72 700 Td 14 TL 1 2 (abc) \" ET", "[abc]", {72, 686}},
      {"double quote with the string alone", "BT /F1 10 Tf 72 700 Td 14 TL (abc) \" ET", "[abc]", {72, 686}},
  };
  for (const Case& c : cases) {
    const PageRunResult run = interpret(content_pdf(c.content));
    const auto& items = run.page.content.items;
    EXPECT_EQ(texts(items), c.texts) << c.name;
    EXPECT_EQ(run.page.content.has_invisible_text, c.invisible) << c.name;
    for (std::size_t i = 0; i < items.size() && 2 * i + 1 < c.xy.size(); ++i) {
      EXPECT_FLOAT_EQ(items[i].x, c.xy[2 * i]) << c.name << " item " << i;
      EXPECT_FLOAT_EQ(items[i].y, c.xy[2 * i + 1]) << c.name << " item " << i;
    }
  }
}

TEST(PageInterpreter, DoubleQuoteSetsTheSpacing) {
  // Word spacing 1, char spacing 2: 15 + 3 × 2 for "abc" at size 10.
  const auto items = items_of("BT /F1 10 Tf 14 TL 1 2 (abc) \" (d) Tj (de fg) Tj ET");
  ASSERT_EQ(items.size(), 3U);
  EXPECT_FLOAT_EQ(items[0].width, 21);
  EXPECT_FLOAT_EQ(items[1].x, 21);
  // A first word is measured with the spacing of its codes: "de", 10 + 2 × 2.
  EXPECT_FLOAT_EQ(items[0].first_word_width, 21);
  EXPECT_FLOAT_EQ(items[2].first_word_width, 14);
}

TEST(PageInterpreter, InvisibleTextIncludedOnRequest) {
  const PageRunResult run = interpret(content_pdf("BT /F1 10 Tf 3 Tr (a) Tj ET"), true);
  EXPECT_EQ(texts(run.page.content.items), "[a]");
  EXPECT_FALSE(run.page.content.has_invisible_text);
}

TEST(PageInterpreter, TjArraysCutAndSpace) {
  // F1's space is 500 units wide, so the gap threshold is 200.
  struct Case {
    const char* name;
    std::string array;
    std::string texts;
    std::vector<float> x_width;  // x, width per item
    std::string font = "F1";
    // Each item's first word as drawn; negative: not measured.
    std::vector<float> first_words = {};
  } cases[] = {
      {"word gap adds a space", "[(Hel) -300 (lo)]", "[Hel lo]", {0, 28}, "F1", {15}},
      {"large gap cuts", "[(Hel) -1000 (lo)]", "[Hel][lo]", {0, 15, 25, 10}, "F1", {15, 10}},
      {"leading gap does not move the start", "[-5000 (x)]", "[x]", {0, 55}, "F1", {5}},
      {"small kerning", "[(a) -50 (b)]", "[ab]", {0, 10.5F}, "F1", {10.5F}},
      {"cut piece may be blank", "[( ) -1000 (b)]", "[ ][b]", {0, 5, 15, 5}, "F1", {-1, 5}},
      {"no widths: threshold 120, width 0", "[(Hel) -130 (lo)]", "[Hel lo]", {0, 0}, "F2", {-1}},
      {"first word ends at a space code, blanks before it left out", "[( Hel) (lo wor) -100 (ld)]",
       "[ Hello world]", {0, 61}, "F1", {25}},
  };
  for (const Case& c : cases) {
    const auto items = items_of("BT /" + c.font + " 10 Tf " + c.array + " TJ (z) Tj ET");
    ASSERT_GE(items.size(), 1U) << c.name;
    std::vector<TextItem> shown(items.begin(), items.end() - 1);
    EXPECT_EQ(texts(shown), c.texts) << c.name;
    for (std::size_t i = 0; i < shown.size() && 2 * i + 1 < c.x_width.size(); ++i) {
      EXPECT_FLOAT_EQ(shown[i].x, c.x_width[2 * i]) << c.name << " item " << i;
      EXPECT_FLOAT_EQ(shown[i].width, c.x_width[2 * i + 1]) << c.name << " item " << i;
    }
    for (std::size_t i = 0; i < shown.size() && i < c.first_words.size(); ++i)
      EXPECT_FLOAT_EQ(shown[i].first_word_width, c.first_words[i]) << c.name << " item " << i;
    if (c.font == "F2") {
      EXPECT_FLOAT_EQ(items.back().x, 0) << c.name;
    }
  }
}

TEST(PageInterpreter, RotatedTextCountsVertically) {
  const PageRunResult run = interpret(content_pdf("BT /F1 10 Tf 0 1 -1 0 300 100 Tm (abc) Tj (d) Tj ET BT /F1 10 Tf (e) Tj ET"));
  const auto& items = run.page.content.items;
  ASSERT_EQ(items.size(), 3U);
  EXPECT_FLOAT_EQ(items[0].x, 300);
  EXPECT_FLOAT_EQ(items[0].y, 100);
  EXPECT_FLOAT_EQ(items[0].font_size, 10);
  // The second string starts after the first, up the page.
  EXPECT_FLOAT_EQ(items[1].x, 300);
  EXPECT_FLOAT_EQ(items[1].y, 115);
  EXPECT_EQ(run.page.vertical_shows, 2U);
  EXPECT_EQ(run.page.horizontal_shows, 1U);
}

TEST(PageInterpreter, MarkedContentIds) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::optional<std::int64_t>> mcids;
  } cases[] = {
      {"inline MCID", "/P <</MCID 3>> BDC BT /F1 10 Tf (a) Tj ET EMC", {3}},
      {"properties name", "/P /MC0 BDC BT /F1 10 Tf (a) Tj ET EMC", {std::nullopt}},
      {"nearest enclosing id", "/P <</MCID 3>> BDC /Span BMC BT /F1 10 Tf (a) Tj ET EMC EMC", {3}},
      {"inner id wins", "/P <</MCID 3>> BDC /P <</MCID 4>> BDC BT /F1 10 Tf (a) Tj ET EMC (b) ' EMC", {4, 3}},
      {"outside marked content", "/P <</MCID 3>> BDC EMC BT /F1 10 Tf (a) Tj ET", {std::nullopt}},
      {"unbalanced EMC is ignored", "EMC EMC /P <</MCID 1>> BDC BT /F1 10 Tf (a) Tj ET", {1}},
  };
  for (const Case& c : cases) {
    const auto items = items_of(c.content);
    ASSERT_EQ(items.size(), c.mcids.size()) << c.name;
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].mcid, c.mcids[i]) << c.name << " item " << i;
  }
}

TEST(PageInterpreter, ActualTextReplacesItsSpan) {
  const auto items = items_of("BT /F1 10 Tf 72 700 Td /Span <</ActualText (AB) /MCID 2>> BDC (x) Tj (y) Tj EMC ET");
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].text, "AB");
  EXPECT_FLOAT_EQ(items[0].x, 72);
  EXPECT_FLOAT_EQ(items[0].y, 700);
  EXPECT_FLOAT_EQ(items[0].width, 10);
  EXPECT_EQ(items[0].mcid, 2);

  // UTF-16 ActualText; nested spans emit once, at the inner EMC.
  const auto nested = items_of(
      "BT /F1 10 Tf /Span <</ActualText <FEFF00480069>>> BDC /Span <</ActualText (in)>> BDC (x) Tj EMC (y) Tj EMC "
      "(z) Tj ET");
  EXPECT_EQ(texts(nested), "[in][z]");
}

TEST(PageInterpreter, ActualTextWidthUnderAScaledTextMatrix) {
  // The text matrix scale is counted once: 3 codes × 0.5 × 10 = 15, not 150.
  const auto items = items_of("BT /F1 1 Tf 10 0 0 10 72 700 Tm /Span <</ActualText (Hi)>> BDC (abc) Tj EMC ET");
  ASSERT_EQ(items.size(), 1U);
  EXPECT_FLOAT_EQ(items[0].width, 15);
  EXPECT_FLOAT_EQ(items[0].font_size, 10);
}

// A space shown as a string of its own makes no item, but marks the items
// on either side of it on its baseline, on the page and in a form alike.
// F1 is 5 points a character at size 10.
TEST(PageInterpreter, SpacesShownAloneMarkTheirNeighbours) {
  struct Case {
    const char* name;
    std::string content;
    std::string marks;  // per item: L, R or - for its space sides
  } cases[] = {
      {"between two words", "1 0 0 1 100 700 Tm (abc) Tj ( ) Tj (de) Tj", "R|L"},
      {"drawn from the right", "1 0 0 1 200 700 Tm (abc) Tj 1 0 0 1 195 700 Tm ( ) Tj 1 0 0 1 185 700 Tm (de) Tj",
       "L|R"},
      {"a wide gap after it", "1 0 0 1 100 700 Tm (abc) Tj ( ) Tj 1 0 0 1 160 700 Tm (de) Tj", "R|L"},
      {"two spaces", "1 0 0 1 100 700 Tm (abc) Tj ( ) Tj ( ) Tj (de) Tj", "R|L"},
      {"an array of a space", "1 0 0 1 100 700 Tm (abc) Tj [( )] TJ [(de)] TJ", "R|L"},
      {"next word on the next line", "1 0 0 1 100 700 Tm (abc) Tj ( ) Tj 1 0 0 1 100 680 Tm (de) Tj", "-|-"},
      {"space on another baseline", "1 0 0 1 100 700 Tm (abc) Tj 1 0 0 1 115 680 Tm ( ) Tj 1 0 0 1 120 700 Tm (de) Tj",
       "-|-"},
      {"space before the first word", "1 0 0 1 100 700 Tm ( ) Tj (abc) Tj (de) Tj", "-|-"},
      {"no space", "1 0 0 1 100 700 Tm (abc) Tj (de) Tj", "-|-"},
  };
  const auto marks = [](const std::vector<TextItem>& items) {
    std::string s;
    for (const TextItem& item : items) {
      if (!s.empty()) s += '|';
      if (item.space_drawn_left) s += 'L';
      if (item.space_drawn_right) s += 'R';
      if (!item.space_drawn_left && !item.space_drawn_right) s += '-';
    }
    return s;
  };
  for (const Case& c : cases) {
    const std::string content = "BT /F1 10 Tf " + c.content + " ET";
    EXPECT_EQ(marks(items_of(content)), c.marks) << c.name;
    ContentPdf pdf;
    const int form = pdf.add_form(content, ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font()));
    EXPECT_EQ(marks(interpret(pdf.finish("/Fm Do", "/Fm " + ref(form))).page.content.items), c.marks)
        << c.name << " in a form";
  }
}

TEST(PageInterpreter, ImagesAndForms) {
  ContentPdf pdf;
  const int image = pdf.add_image();
  const std::string fonts = ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font());
  const int inner = pdf.add_form("BT /F1 10 Tf (inner) Tj ET /Im Do", fonts + "/XObject<</Im " + ref(image) + ">>");
  const int form = pdf.add_form("BT /F1 10 Tf 72 700 Td (form) Tj ET /In Do", fonts + "/XObject<</In " + ref(inner) + ">>",
                                "/Matrix[2 0 0 2 0 0]");
  const std::string content =
      "/P <</MCID 7>> BDC q 0 100 -50 0 300 400 cm /Im Do Q /Fm Do 1 0 0 1 1000 0 cm /Fm Do EMC /Missing Do";
  const PageRunResult run = interpret(pdf.finish(content, "/Im " + ref(image) + "/Fm " + ref(form)));
  const auto& items = run.page.content.items;
  ASSERT_EQ(texts(items), "[[Image: Im]][form][inner][[Image: Im]][form][inner][[Image: Im]]");
  EXPECT_TRUE(items[0].kind.is_image());
  EXPECT_FLOAT_EQ(items[0].x, 250);
  EXPECT_FLOAT_EQ(items[0].y, 400);
  EXPECT_FLOAT_EQ(items[0].width, 50);
  EXPECT_FLOAT_EQ(items[0].height, 100);
  EXPECT_EQ(items[0].mcid, 7);
  EXPECT_FLOAT_EQ(items[1].x, 144);
  EXPECT_FLOAT_EQ(items[1].y, 1400);
  EXPECT_FLOAT_EQ(items[1].font_size, 20);
  EXPECT_FALSE(items[1].mcid.has_value());
  EXPECT_FLOAT_EQ(items[3].width, 2);
  // Drawn again: the same form, moved.
  EXPECT_FLOAT_EQ(items[4].x, 1144);
  EXPECT_FLOAT_EQ(items[4].y, 1400);
  // Forms' text is not counted for the orientation.
  EXPECT_EQ(run.page.horizontal_shows, 0U);
}

TEST(PageInterpreter, FormRunRules) {
  struct Case {
    const char* name;
    std::string form;
    std::string texts;
  } cases[] = {
      {"white gray hides", "BT /F1 10 Tf 1 g (a) Tj 0 g (b) Tj ET", "[b]"},
      {"gray 0.95 is not white", "BT /F1 10 Tf 0.95 g (a) Tj ET", "[a]"},
      {"rgb, cmyk, sc and scn white", "BT /F1 10 Tf 1 1 1 rg (a) Tj 0 0 0 0 k (b) Tj 1 1 1 sc (c) Tj "
                                      "0 0 0 0 /P scn (d) Tj 1 sc (e) Tj ET", "[e]"},
      {"Q restores the fill", "BT /F1 10 Tf q 1 g Q (a) Tj ET", "[a]"},
      {"render mode plays no part", "BT /F1 10 Tf 3 Tr (a) Tj ET", "[a]"},
      {"' outside a text object shows nothing", "/F1 10 Tf (a) ' BT (b) Tj ET", "[b]"},
      {"double quote in a form", "BT /F1 10 Tf 1 2 (a) \" ET", "[a]"},
      {"white TJ makes nothing", "BT /F1 10 Tf 1 g [(a) -300 (b)] TJ 0 g (c) Tj ET", "[c]"},
  };
  for (const Case& c : cases) {
    ContentPdf pdf;
    const int form = pdf.add_form(c.form, ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font()));
    const PageRunResult run = interpret(pdf.finish("/Fm Do", "/Fm " + ref(form)));
    EXPECT_EQ(texts(run.page.content.items), c.texts) << c.name;
    EXPECT_FALSE(run.page.content.has_invisible_text) << c.name;
  }
  // The white string and the white array still advance.
  ContentPdf pdf;
  const int form = pdf.add_form("BT /F1 10 Tf 1 g (ab) Tj [(a) -1000 (b)] TJ 0 g (c) Tj ET",
                                ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font()));
  const auto items = interpret(pdf.finish("/Fm Do", "/Fm " + ref(form))).page.content.items;
  ASSERT_EQ(items.size(), 1U);
  EXPECT_FLOAT_EQ(items[0].x, 30);
}

// A cm operand that is not a number: the page's run reads a and d as 1, a
// form's as 0; the others read 0 in both.
TEST(PageInterpreter, CmOperandsThatAreNotNumbers) {
  const std::string content = "/N 0 0 2 10 10 cm BT /F1 10 Tf 5 5 Td (a) Tj ET";
  const auto page = interpret(content_pdf(content)).page.content.items;
  ContentPdf pdf;
  const int form = pdf.add_form(content, ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font()));
  const auto drawn = interpret(pdf.finish("/Fm Do", "/Fm " + ref(form))).page.content.items;
  for (const auto& [name, items, x] : {std::tuple{"page", &page, 15.0F}, {"form", &drawn, 10.0F}}) {
    ASSERT_EQ(items->size(), 1U) << name;
    EXPECT_FLOAT_EQ(items->front().x, x) << name;
    EXPECT_FLOAT_EQ(items->front().y, 20) << name;
  }
}

TEST(PageInterpreter, FormsWithoutResourcesAndSelfDrawing) {
  ContentPdf pdf;
  const int image = pdf.add_image();
  const int bare = pdf.add_form("BT (a) Tj ET /Im Do", "");
  const int self = pdf.reserve();
  pdf.set_form(self, "BT /F1 10 Tf (s) Tj ET /Me Do",
               ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font()) + "/XObject<</Me " + ref(self) + ">>");
  const auto items =
      interpret(pdf.finish("/B Do /S Do", "/B " + ref(bare) + "/S " + ref(self) + "/Im " + ref(image))).page.content.items;
  // No font, size 12, width 0; the page's image is not the form's.
  ASSERT_EQ(texts(items), "[a][s][s][s][s][s][s]");
  EXPECT_EQ(items[0].font, "");
  EXPECT_FLOAT_EQ(items[0].font_size, 12);
  EXPECT_FLOAT_EQ(items[0].width, 0);
}

TEST(PageInterpreter, PathsReachTheCollection) {
  const PageRunResult run = interpret(content_pdf("2 w 10 10 100 50 re f 0 0 m 100 0 l S 0 0 m 50 0 l 50 50 l 0 50 l W n"));
  const PathCollection& paths = run.page.paths;
  ASSERT_EQ(paths.painted_re_boxes.size(), 1U);
  ASSERT_EQ(paths.stroked_segments.size(), 1U);
  EXPECT_FLOAT_EQ(paths.stroked_segments[0].width, 2);
  EXPECT_EQ(paths.clip_boxes.size(), 1U);
  EXPECT_EQ(paths.line_segments[0].page, 1U);
}

TEST(PageInterpreter, ContentsAndByteCounting) {
  ContentPdf three;
  const int stream = three.add_stream("BT /F1 10 Tf (a) Tj ET");
  const std::string listed = three.finish("", "", "[" + ref(stream) + " " + ref(stream) + " " + ref(stream) + "]");
  const PageRunResult run = interpret(listed);
  EXPECT_EQ(texts(run.page.content.items), "[a][a][a]");
  EXPECT_EQ(run.bytes, 3 * (22 + 1U));
  // Past the cap the page is empty, yet what was gathered is counted.
  const PageRunResult capped = interpret(listed, false, 50);
  EXPECT_TRUE(capped.page.content.items.empty());
  EXPECT_EQ(capped.bytes, 2 * (22 + 1U));

  // A page without /Contents is blank; /Contents of another kind fails.
  const reader::QpdfDocument blank = testing::load_for_test(ContentPdf().finish("", "", "null"));
  const reader::QpdfDocument broken = testing::load_for_test(ContentPdf().finish("", "", "42"));
  const DocumentDecoders decoders;
  FontProgramStyleCache styles;
  std::uint64_t bytes = 0;
  EXPECT_TRUE(interpret_page_content(blank, 0, decoders, styles, false, 1000, bytes).has_value());
  const auto error = interpret_page_content(broken, 0, decoders, styles, false, 1000, bytes);
  ASSERT_FALSE(error.has_value());
  EXPECT_TRUE(std::holds_alternative<pdf_errors::Parse>(error.error()));

  // Form content counts at every run.
  ContentPdf forms;
  const int form = forms.add_form("BT /F1 10 Tf (f) Tj ET", ContentPdf::fonts_entry(forms.wide_font(), forms.bare_font()));
  const PageRunResult twice = interpret(forms.finish("/Fm Do /Fm Do", "/Fm " + ref(form)));
  EXPECT_EQ(twice.bytes, 14 + 2 * 22U);
}

TEST(PageInterpreter, FormContentWithinThePageCap) {
  // The page's forms together may run as much content as the page may
  // gather: a form drawn again past that is not run, nor counted.
  ContentPdf pdf;
  const int form = pdf.add_form("BT /F1 10 Tf (f) Tj ET", ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font()));
  const std::string drawn = pdf.finish("/Fm Do /Fm Do /Fm Do /Fm Do", "/Fm " + ref(form));
  const PageRunResult capped = interpret(drawn, false, 70);
  EXPECT_EQ(texts(capped.page.content.items), "[f][f][f]");
  EXPECT_EQ(capped.bytes, 28 + 3 * 22U);
  EXPECT_EQ(texts(interpret(drawn).page.content.items), "[f][f][f][f]");
}

// Distinct forms drawn after the page's form content is spent are neither
// run nor decoded and kept: only those run, and the one that overran, are.
TEST(PageInterpreter, FormsPastThePageCapAreNotPrepared) {
  ContentPdf pdf;
  std::string names;
  std::string draws;
  std::vector<int> forms;
  for (int i = 0; i < 6; ++i) {
    forms.push_back(pdf.add_form("BT /F1 10 Tf (f) Tj ET", ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font())));
    names += "/F" + std::to_string(i) + " " + ref(forms.back());
  }
  const reader::QpdfDocument document = testing::load_for_test(pdf.finish("", names));
  const DocumentDecoders decoders;
  DecisionCache decisions;
  FontProgramStyleCache styles;
  FormBudget budget;
  budget.max_bytes = 50;
  FormCache cache;
  std::uint64_t bytes = 0;
  const PageRun run{document, 1, decoders, decisions, styles, budget, cache, 1000, bytes};
  std::string shown;
  for (const int form : forms)
    for (const TextItem& item : interpret_form_xobject(run, {static_cast<std::uint32_t>(form), 0}, Matrix{}, 0))
      shown += "[" + item.text + "]";
  // 22 bytes a form: two run, the third overruns the 50.
  EXPECT_EQ(shown, "[f][f]");
  EXPECT_TRUE(budget.exhausted);
  EXPECT_EQ(cache.size(), 3U);
  EXPECT_EQ(bytes, 2 * 22U);
}

TEST(PageInterpreter, PagesOfTheSameStreamsReuseTheirOperations) {
  // Two pages over the same content stream, then one over another.
  testing::PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int shared = w.add_stream("", "BT /F1 10 Tf (a) Tj ET");
  const int other = w.add_stream("", "BT /F1 10 Tf (bc) Tj ET");
  std::string kids;
  for (const int stream : {shared, shared, other}) {
    kids += ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                      "/Resources<</Font<</F1 " + ref(font) + ">>>>>>")) + " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count 3>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  const reader::QpdfDocument document = testing::load_for_test(w.finish(catalog));
  const DocumentDecoders decoders;
  FontProgramStyleCache styles;
  PageContentReuse reuse;
  std::uint64_t bytes = 0;
  std::string got;
  for (std::size_t page = 0; page < 3; ++page) {
    auto run = interpret_page_content(document, page, decoders, styles, false, 1000, bytes, &reuse);
    ASSERT_TRUE(run.has_value());
    got += texts(run->content.items);
    for (const TextItem& item : run->content.items) EXPECT_EQ(item.page, page + 1);
  }
  EXPECT_EQ(got, "[a][a][bc]");
  EXPECT_EQ(bytes, 2 * (22 + 1U) + (23 + 1U));
}

// Each page's list is built in the storage of the last: pages growing,
// shrinking, repeating one stream and passing the byte cap give the items
// each gives alone.
TEST(PageInterpreter, PagesOfDifferentSizesInReusedStorage) {
  const auto page_text = [](int lines, const std::string& word) {
    std::string s = "BT /F1 10 Tf 12 TL 50 700 Td ";
    for (int i = 0; i < lines; ++i)
      s += "[(" + word + std::to_string(i) + ") -250 (x)] TJ /P <</MCID " + std::to_string(i) + ">> BDC (" + word +
           ") ' EMC 1 0 0 1 0 0 cm\n";
    return s + "ET";
  };
  testing::PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  std::vector<int> streams;
  for (const auto& [lines, word] : std::vector<std::pair<int, std::string>>{
           {2, "a"}, {400, "bb"}, {5, "c"}, {1500, "dd"}, {1500, "dd"}, {30, "e"}, {0, "f"}, {700, "g"}})
    streams.push_back(w.add_stream("", page_text(lines, word)));
  streams.insert(streams.begin() + 5, streams[3]);  // the same stream again
  std::string kids;
  for (const int stream : streams) {
    kids += ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                      "/Resources<</Font<</F1 " + ref(font) + ">>>>>>")) + " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(streams.size()) + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  const reader::QpdfDocument document = testing::load_for_test(w.finish(catalog));
  const DocumentDecoders decoders;
  const auto render = [](const std::vector<TextItem>& items) {
    std::string s;
    for (const TextItem& i : items)
      s += i.text + "@" + std::to_string(i.x) + "," + std::to_string(i.y) + "," + std::to_string(i.width) + "," +
           std::to_string(i.mcid.value_or(-1)) + "|";
    return s;
  };
  // A cap that the two largest pages pass.
  const std::uint64_t cap = 60'000;
  FontProgramStyleCache styles;
  PageContentReuse reuse;
  std::uint64_t bytes = 0;
  std::size_t refused = 0;
  for (std::size_t page = 0; page < streams.size(); ++page) {
    auto run = interpret_page_content(document, page, decoders, styles, false, cap, bytes, &reuse);
    FontProgramStyleCache alone_styles;
    std::uint64_t alone_bytes = 0;
    auto alone = interpret_page_content(document, page, decoders, alone_styles, false, cap, alone_bytes);
    ASSERT_TRUE(run.has_value() && alone.has_value()) << page;
    EXPECT_EQ(render(run->content.items), render(alone->content.items)) << page;
    refused += alone->content.items.empty();
  }
  EXPECT_EQ(refused, 4U);  // the cap's three and the empty page
}

TEST(PageInterpreter, FixedPitchFontItemsCarryTheBaseName) {
  // Resource names say nothing of the face; a fixed-pitch font's items carry
  // its base name so monospace text can be told apart. Others keep the
  // resource name. The form's items follow the same rule.
  testing::PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int helvetica = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int mono_descriptor =
      w.add("<</Type/FontDescriptor/FontName/FAAAAA+LiberationMono/Flags 5/FontBBox[0 0 600 800]/ItalicAngle 0>>");
  const int mono = w.add("<</Type/Font/Subtype/TrueType/BaseFont/FAAAAA+LiberationMono/FirstChar 32/LastChar 126"
                         "/FontDescriptor " + ref(mono_descriptor) + ">>");
  const int courier = w.add("<</Type/Font/Subtype/Type1/BaseFont/Courier>>");
  const int serif_descriptor =
      w.add("<</Type/FontDescriptor/FontName/Caladea/Flags 32/FontBBox[0 0 600 800]/ItalicAngle 0>>");
  const int serif =
      w.add("<</Type/Font/Subtype/TrueType/BaseFont/Caladea/FontDescriptor " + ref(serif_descriptor) + ">>");
  const int cid_descriptor =
      w.add("<</Type/FontDescriptor/FontName/Consolas/Flags 1/FontBBox[0 0 600 800]/ItalicAngle 0>>");
  const int cid = w.add("<</Type/Font/Subtype/CIDFontType2/BaseFont/Consolas/CIDSystemInfo<</Registry(Adobe)"
                        "/Ordering(Identity)/Supplement 0>>/FontDescriptor " + ref(cid_descriptor) + ">>");
  const int type0 = w.add("<</Type/Font/Subtype/Type0/BaseFont/Consolas/Encoding/Identity-H/DescendantFonts[" +
                          ref(cid) + "]>>");
  const std::string fonts = "/Font<</F1 " + ref(helvetica) + "/F3 " + ref(mono) + "/F4 " + ref(courier) + "/F5 " +
                            ref(serif) + "/C2_0 " + ref(type0) + ">>";
  const int form = w.add_stream("/Type/XObject/Subtype/Form/BBox[0 0 600 800]/Resources<<" + fonts + ">>",
                                "BT /F3 10 Tf 0 100 Td (form) Tj ET");
  const int content = w.add_stream("", "BT /F1 10 Tf (a) Tj /F3 10 Tf (b) Tj /F4 10 Tf (c) Tj /F5 10 Tf (d) Tj "
                                       "/C2_0 10 Tf <0045> Tj ET /Fm1 Do");
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(content) +
                         "/Resources<<" + fonts + "/XObject<</Fm1 " + ref(form) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  const auto items = interpret(w.finish(catalog)).page.content.items;
  std::vector<std::string> got;
  for (const TextItem& item : items) got.push_back(item.font.str());
  EXPECT_EQ(got, (std::vector<std::string>{"F1", "FAAAAA+LiberationMono", "Courier", "F5", "Consolas",
                                           "FAAAAA+LiberationMono"}));
}

}  // namespace
}  // namespace morvath::content
