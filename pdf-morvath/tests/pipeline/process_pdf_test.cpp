#include "pipeline/process_pdf.h"

#include <gtest/gtest.h>

#include "pipeline/document_title.h"
#include "pipeline/fake_services.h"
#include "reader/load_for_test.h"
#include "support/document_shapes.h"
#include "support/page_kinds_pdf.h"

namespace {

// Enough symbols, and few enough letters, to count as symbol-heavy.
const std::string symbols = "%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>";

using morvath::ExtractionResult;
using morvath::PdfOptions;
using morvath::PdfResult;
using morvath::PdfType;
using morvath::testing::FakeServices;
using morvath::testing::PageKind;
using morvath::testing::text_item;

constexpr std::uint64_t cap = std::uint64_t{1} << 27;

kolvex::Expected<PdfResult, morvath::PdfError> run(const std::string& pdf, FakeServices& services,
                                                   PdfOptions options = {}, std::uint64_t max_document_bytes = 0) {
  auto doc = morvath::testing::load_for_test(pdf);
  const auto pages = static_cast<std::uint32_t>(doc.page_count());
  return morvath::process_pdf(std::move(doc), pages, std::move(options), std::chrono::steady_clock::now(),
                              {.max_decoded_bytes = cap, .max_document_bytes = max_document_bytes}, services);
}

ExtractionResult extracted(std::vector<morvath::TextItem> items) {
  ExtractionResult e;
  e.items = std::move(items);
  return e;
}

std::vector<morvath::TextItem> prose(std::uint32_t pages) {
  std::vector<morvath::TextItem> items;
  for (std::uint32_t p = 1; p <= pages; ++p)
    for (int i = 0; i < 5; ++i)
      items.push_back(text_item("The quick brown fox jumps over the lazy dog near the river bank.", p));
  return items;
}

TEST(ProcessPdf, ScannedDocumentEndsBeforeFontsAndExtraction) {
  FakeServices services;
  std::vector<PageKind> kinds(40, PageKind::Scan);
  kinds[5] = PageKind::Empty;  // sampled: 1, 6, 11, ..., 36, 40
  const auto r = run(morvath::testing::page_kinds_pdf(kinds), services);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->pdf_type, PdfType::Scanned);
  EXPECT_EQ(r->ocr_pages.size(), 40u);
  EXPECT_FALSE(r->markdown_text);
  EXPECT_EQ(services.font_passes, 0);
  EXPECT_TRUE(services.extract_calls.empty());
  ASSERT_EQ(r->page_labels.size(), 40u);
  EXPECT_EQ(r->page_labels[0].second, (std::vector<std::string>{"scanned"}));
  EXPECT_EQ(r->page_labels[5].second, (std::vector<std::string>{"no_text"}));
  EXPECT_EQ(r->page_labels[1].second, (std::vector<std::string>{"scanned"}));  // never scanned
}

TEST(ProcessPdf, ClassifyOnly) {
  FakeServices services;
  PdfOptions options;
  options.extraction_mode = 0;
  const auto r = run(morvath::testing::page_kinds_pdf({PageKind::Text, PageKind::Text}), services, options);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->pdf_type, PdfType::TextBased);
  EXPECT_FLOAT_EQ(r->confidence, 1.0f);
  EXPECT_TRUE(r->ocr_pages.empty());
  EXPECT_FALSE(r->markdown_text);
  EXPECT_TRUE(services.extract_calls.empty());
  EXPECT_EQ(r->page_count, 2u);
}

TEST(ProcessPdf, ExtractionRetries) {
  const std::string mixed = morvath::testing::page_kinds_pdf(
      {PageKind::Text, PageKind::Scan, PageKind::Text, PageKind::Text, PageKind::Text, PageKind::Scan});
  const std::string ocred = morvath::testing::page_kinds_pdf(std::vector<PageKind>(3, PageKind::OcredScan));
  const morvath::PdfError failure = morvath::pdf_errors::Parse{"broken content"};
  const morvath::PdfError limit = morvath::pdf_errors::ResourceLimit{"max_total_bytes", "too much content"};
  struct Case {
    const char* name;
    const std::string* pdf;
    std::vector<FakeServices::ExtractAnswer> answers;
    std::vector<bool> calls;
    bool ok;
    bool markdown;
  };
  const std::vector<Case> cases = {
      {"mixed: visible text is used", &mixed, {extracted(prose(6))}, {false}, true, true},
      {"mixed: only an invisible layer", &mixed, {extracted({}), extracted(prose(6))}, {false, true}, true, true},
      {"mixed: symbols, then the retry fails",
       &mixed,
       {extracted({text_item(symbols, 1)}), kolvex::unexpected(failure)},
       {false, true},
       true,
       false},
      {"mixed: first fails, second used", &mixed, {kolvex::unexpected(failure), extracted(prose(6))}, {false, true},
       true, true},
      {"text: failure is the answer", &ocred, {kolvex::unexpected(failure)}, {false}, false, false},
      // A limit is not a missing text layer: no retry, and no call for OCR.
      {"mixed: a limit is the answer", &mixed, {kolvex::unexpected(limit)}, {false}, false, false},
      {"mixed: a limit in the retry is the answer",
       &mixed,
       {extracted({text_item(symbols, 1)}), kolvex::unexpected(limit)},
       {false, true},
       false,
       false},
      // An OCRed scan classifies as text; its words are all invisible.
      {"text: only an invisible layer", &ocred, {extracted({}), extracted(prose(3))}, {false, true}, true, true},
  };
  for (const Case& c : cases) {
    FakeServices services;
    services.extractions.assign(c.answers.begin(), c.answers.end());
    const auto r = run(*c.pdf, services);
    EXPECT_EQ(services.extract_calls, c.calls) << c.name;
    EXPECT_EQ(services.font_passes, 1) << c.name;
    ASSERT_EQ(r.has_value(), c.ok) << c.name;
    if (!r) {
      EXPECT_EQ(r.error(), c.answers.back().error()) << c.name;
      continue;
    }
    EXPECT_EQ(r->markdown_text.has_value(), c.markdown) << c.name;
  }
}

TEST(ProcessPdf, MixedSampleTakesOnlyFilteredPages) {
  const std::string mixed = morvath::testing::page_kinds_pdf(
      {PageKind::Text, PageKind::Scan, PageKind::Text, PageKind::Text, PageKind::Text, PageKind::Scan});
  FakeServices services;
  // Text on page 1 only; the filter keeps page 3, whose sample is empty.
  services.extractions = {extracted(prose(1)), extracted(prose(3))};
  PdfOptions options;
  options.page_filter = std::set<std::uint32_t>{3};
  ASSERT_TRUE(run(mixed, services, options));
  EXPECT_EQ(services.extract_calls, (std::vector<bool>{false, true}));
}

// The extraction, scripted here to succeed, would meet the budget on
// pages whose content passes it: the survey meets it first, once it has
// read a heavy page or much content, and the extraction is never asked.
TEST(ProcessPdf, ContentPastTheBudgetEndsTheSurvey) {
  // 20 pages of 100,307 bytes each (2,006,140 in all), 1100 of 307.
  const std::string heavy = morvath::testing::operators_on_pages_of_their_own_pdf(20, 20'000);
  const std::string light = morvath::testing::operators_on_pages_of_their_own_pdf(1100, 0);
  PdfOptions classify_only;
  classify_only.extraction_mode = 0;
  PdfOptions five_pages;
  five_pages.page_filter = std::set<std::uint32_t>{1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    const std::string* pdf;
    std::uint64_t budget;
    PdfOptions options;
    bool over;
  };
  const std::vector<Case> cases = {
      {"heavy pages past the budget", &heavy, 1 << 20, {}, true},
      {"heavy pages within it", &heavy, 4 << 20, {}, false},
      {"no budget", &heavy, 0, {}, false},
      {"a document only classified is not extracted", &heavy, 1 << 20, classify_only, false},
      {"pages left out of the filter are not counted", &heavy, 1 << 20, five_pages, false},
      // Pages under a 1024th of the budget: what the survey decoded, past
      // a quarter of it, has the content measured.
      {"light pages past the budget", &light, 320'000, {}, true},
      {"light pages within it", &light, 340'000, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServices services;
    services.extractions = {extracted(prose(1))};
    const auto r = run(*c.pdf, services, c.options, c.budget);
    if (!c.over) {
      ASSERT_TRUE(r);
      EXPECT_EQ(services.extract_calls.size(), c.options.extraction_mode == 0 ? 0u : 1u);
      continue;
    }
    ASSERT_FALSE(r);
    const auto* limit = std::get_if<morvath::pdf_errors::ResourceLimit>(&r.error());
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->limit, "max_total_bytes");
    EXPECT_TRUE(services.extract_calls.empty());
    EXPECT_EQ(services.font_passes, 0);
  }
}

TEST(DocumentTitle, InfoAndStringRules) {
  struct Case {
    const char* name;
    std::string info;
    bool by_reference;
    std::optional<std::string> title;
  } cases[] = {
      {"UTF-16", "<</Title<FEFF00410042>>>", true, "AB"},
      {"odd last byte", "<</Title<FEFF004100>>>", true, "A"},
      {"bad UTF-8", "<</Title<41FF>>>", true, "A\xEF\xBF\xBD"},
      {"direct dictionary", "<</Title(AB)>>", false, std::nullopt},
      {"not a string", "<</Title/AB>>", true, std::nullopt},
      {"no Info", "", true, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto doc =
        morvath::testing::load_for_test(morvath::testing::page_kinds_pdf({PageKind::Text}, c.info, c.by_reference));
    EXPECT_EQ(morvath::document_title(doc), c.title) << c.name;
  }
}

}  // namespace
