/*
 * Builds small PDFs from lists of page kinds and checks how `classify_document` labels them: the
 * document type, a confidence, the 1-based pages sent to OCR, and how many pages were scanned into
 * `page_map`. Each case first resolves a `PageSelection` against the page count with
 * `select_pages`, then classifies with a fresh `PageScanner` over the same document. Two optional
 * callbacks are exercised: one that asks the walk over unselected pages to stop, and one that
 * reports pages with filled-in form fields. A direct check of `is_text_page` and a pass over real
 * office exports follow.
 */
#include "document/classify.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pipeline/options.h"
#include "reader/load_for_test.h"
#include "support/page_kinds_pdf.h"

namespace {

using morvath::Classification;
using morvath::PdfOptions;
using morvath::PdfType;
using morvath::reader::QpdfDocument;
using morvath::reader::Source;
using morvath::testing::load_for_test;

// Limit handed to every `PageScanner` here, 1 << 27 = 134217728.
constexpr std::uint64_t cap = std::uint64_t{1} << 27;

using Page = morvath::testing::PageKind;

// Thin wrapper so the cases name pages by kind instead of building PDFs by hand.
std::string pages_pdf(const std::vector<Page>& kinds) { return morvath::testing::page_kinds_pdf(kinds); }

// The selection is resolved against the document's own page count, so a `Sample` or `Explicit`
// selection never names pages past its end.
Classification classify(const QpdfDocument& doc, const PdfOptions& options) {
  morvath::PageScanner scanner(doc, cap);
  const auto selected = morvath::select_pages(options.page_selection, static_cast<std::uint32_t>(doc.page_count()));
  return morvath::classify_document(doc, selected, morvath::classify_options(options), scanner);
}

// Page numbers in `ocr` are 1-based, and `scanned` is the size of `page_map`. In the Quick case
// only one page is scanned, yet all three pages are listed for OCR. An empty document is reported
// as `Scanned` with confidence 0.9 and no OCR pages.
TEST(Classify, DecisionTable) {
  using P = Page;
  struct Case {
    const char* name;
    std::vector<Page> pages;
    morvath::PageSelection selection;
    PdfType type;
    float confidence;
    std::vector<std::uint32_t> ocr;
    std::size_t scanned;
  };
  const std::vector<Case> cases = {
      {"all text", std::vector<Page>(10, P::Text), morvath::page_selection::All{}, PdfType::TextBased, 1.0f, {}, 10},
      {"all scans", std::vector<Page>(4, P::Scan), morvath::page_selection::All{}, PdfType::Scanned, 0.95f,
       {1, 2, 3, 4}, 4},
      {"six text, two scans",
       {P::Text, P::Scan, P::Text, P::Text, P::Text, P::Scan, P::Text, P::Text},
       morvath::page_selection::Sample{8},
       PdfType::Mixed,
       0.725f,
       {2, 6},
       8},
      // Pages outside the selection are scanned for the OCR list.
      {"selection leaves a scan out", {P::Text, P::Scan, P::Scan},
       morvath::page_selection::Explicit{{1, 2}}, PdfType::Mixed, 0.65f, {2, 3}, 3},
      {"outlines", std::vector<Page>(3, P::Vector), morvath::page_selection::All{}, PdfType::ImageBased, 0.8f,
       {1, 2, 3}, 3},
      {"OCRed scans keep their text layer", std::vector<Page>(3, P::OcredScan), morvath::page_selection::All{},
       PdfType::TextBased, 1.0f, {}, 3},
      {"quick stops at the first scan", {P::Scan, P::Text, P::Text}, morvath::page_selection::Quick{},
       PdfType::Scanned, 0.95f, {1, 2, 3}, 1},
      {"no pages", {}, morvath::page_selection::All{}, PdfType::Scanned, 0.9f, {}, 0},
  };
  // Each case loads its own document, so no scanner state carries over between cases.
  for (const Case& c : cases) {
    QpdfDocument doc = load_for_test(pages_pdf(c.pages));
    PdfOptions options;
    options.page_selection = c.selection;
    const Classification result = classify(doc, options);
    EXPECT_EQ(result.pdf_type, c.type) << c.name;
    EXPECT_FLOAT_EQ(result.confidence, c.confidence) << c.name;
    EXPECT_EQ(result.ocr_pages, c.ocr) << c.name;
    EXPECT_EQ(result.page_map.size(), c.scanned) << c.name;
  }
}

// A mixed document's walk over the pages left out of the selection stops
// once asked to, before the scan it was about to make.
TEST(Classify, MixedWalkStopsWhenAsked) {
  // Pages 1 and 2 are selected, so pages 3 to 5 are only reached by the walk that fills the OCR
  // list.
  const QpdfDocument doc = load_for_test(pages_pdf({Page::Text, Page::Scan, Page::Scan, Page::Scan, Page::Scan}));
  PdfOptions options;
  options.page_selection = morvath::page_selection::Explicit{{1, 2}};
  struct Case {
    const char* name;
    // The stop callback is asked before each further scan; -1 makes it always answer false.
    int scans_before_stop;  // -1: never stops
    std::vector<std::uint32_t> ocr;
  };
  const std::vector<Case> cases = {
      {"never asked to stop", -1, {2, 3, 4, 5}},
      {"stops after one more page", 1, {2, 3}},
      {"stops at once", 0, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvath::PageScanner scanner(doc, cap);
    int asked = 0;
    const auto selected = morvath::select_pages(options.page_selection, 5);
    const Classification result =
        morvath::classify_document(doc, selected, morvath::classify_options(options), scanner,
                                   [&] { return c.scans_before_stop >= 0 && asked++ >= c.scans_before_stop; });
    EXPECT_EQ(result.pdf_type, PdfType::Mixed);
    EXPECT_EQ(result.ocr_pages, c.ocr);
    // `page_map` holds the two selected pages plus each extra page scanned, and page 2 is already
    // among the selected. For example, OCR {2, 3} gives 2 + 2 - 1 = 3 entries.
    EXPECT_EQ(result.page_map.size(), 2 + c.ocr.size() - 1);
  }
}

// Filled-in form fields are text the page content does not show: their
// page counts as a text page, and a scan under them still as a scan.
TEST(Classify, PagesWithFieldValuesAreTextPages) {
  using P = Page;
  // `field_pages` is the set of 1-based pages for which the field callback answers true.
  struct Case {
    const char* name;
    std::vector<Page> pages;
    std::set<std::uint32_t> field_pages;
    morvath::PageSelection selection;
    PdfType type;
    float confidence;
    std::vector<std::uint32_t> ocr;
  };
  const std::vector<Case> cases = {
      {"fields on a blank page", {P::Empty}, {1}, morvath::page_selection::All{}, PdfType::TextBased, 1.0f, {}},
      {"fields on a scan", {P::Scan}, {1}, morvath::page_selection::All{}, PdfType::Mixed, 0.5f, {1}},
      {"a scan without them", {P::Scan}, {}, morvath::page_selection::All{}, PdfType::Scanned, 0.95f, {1}},
      {"fields on another page", {P::Scan, P::Scan}, {2}, morvath::page_selection::All{}, PdfType::Mixed, 0.5f,
       {1, 2}},
      {"quick goes on past a scan with fields", {P::Scan, P::Text}, {1}, morvath::page_selection::Quick{},
       PdfType::Mixed, 0.65f, {1}},
  };
  for (const Case& c : cases) {
    QpdfDocument doc = load_for_test(pages_pdf(c.pages));
    PdfOptions options;
    options.page_selection = c.selection;
    morvath::PageScanner scanner(doc, cap);
    const auto selected = morvath::select_pages(options.page_selection, static_cast<std::uint32_t>(doc.page_count()));
    const Classification result =
        morvath::classify_document(doc, selected, morvath::classify_options(options), scanner, {},
                                   [&](std::uint32_t page) { return c.field_pages.contains(page); });
    EXPECT_EQ(result.pdf_type, c.type) << c.name;
    EXPECT_FLOAT_EQ(result.confidence, c.confidence) << c.name;
    EXPECT_EQ(result.ocr_pages, c.ocr) << c.name;
  }
  // Only pages whose content is no text ask: a form over text is not walked.
  const QpdfDocument doc = load_for_test(pages_pdf({Page::Text, Page::Scan, Page::Text}));
  morvath::PageScanner scanner(doc, cap);
  std::vector<std::uint32_t> asked;
  morvath::classify_document(doc, {1, 2, 3}, morvath::classify_options(PdfOptions{}), scanner, {},
                             [&](std::uint32_t page) {
                               asked.push_back(page);
                               return false;
                             });
  EXPECT_EQ(asked, (std::vector<std::uint32_t>{2}));
}

// The same counts of five text operators and five distinct codes pass the threshold of 3 with no
// image, and fail it once a single image is present.
TEST(Classify, ImagesRaiseTheTextThreshold) {
  morvath::PageScan page;
  page.text_ops = 5;
  page.distinct_codes = 5;
  EXPECT_TRUE(morvath::is_text_page(page, 3));
  page.image_count = 1;
  EXPECT_FALSE(morvath::is_text_page(page, 3));
}

// Returns an empty string when the file cannot be opened; the caller turns that into a failed
// assertion.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/front/fixtures/pdf/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The two owner-password variants still load without a user password and must classify like the
// plain exports.
TEST(Classify, OfficeExportsAreTextBased) {
  for (const char* name : {"note_tagged.pdf", "note_untagged.pdf", "note_owner_password.pdf",
                           "note_owner_password_rc4.pdf"}) {
    const std::string pdf = fixture(name);
    ASSERT_FALSE(pdf.empty()) << name;
    QpdfDocument doc = load_for_test(pdf);
    const Classification result = classify(doc, PdfOptions{});
    EXPECT_EQ(result.pdf_type, PdfType::TextBased) << name;
    EXPECT_GT(result.confidence, 0.0f) << name;
    EXPECT_TRUE(result.ocr_pages.empty()) << name;
  }
}

}  // namespace
