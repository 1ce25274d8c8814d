#include "pipeline/finish_result.h"

#include <gtest/gtest.h>

#include "pipeline/fake_services.h"

namespace {

using morvath::PdfOptions;
using morvath::PdfResult;
using morvath::PdfType;
using morvath::PipelineState;
using morvath::PreparedContent;
using morvath::testing::FakeServices;
using morvath::testing::text_item;

const std::string symbols = "%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>";

struct Given {
  PdfType type = PdfType::TextBased;
  std::uint32_t pages = 3;
  std::string markdown{};
  std::vector<std::uint32_t> ocr{};
  std::set<std::uint32_t> font_check_failed{};
  std::vector<std::uint32_t> garbled{};
  std::uint8_t mode = 2;
};

PdfResult finish(const Given& s) {
  FakeServices services;
  services.markdown = s.markdown;
  PipelineState state;
  state.pdf_type = s.type;
  state.confidence = 0.7f;
  state.ocr_pages = s.ocr;
  for (const std::uint32_t p : s.ocr) state.page_labels[p] = {"scanned"};
  state.page_count = s.pages;
  PreparedContent content;
  content.items.push_back(text_item("x", 1));
  content.removal_flags.push_back(false);
  content.font_check_failed_pages = s.font_check_failed;
  content.garbled_pages = s.garbled;
  for (const std::uint32_t p : s.garbled) content.garbled_labels[p] = {"suspected_garbled_text"};
  PdfOptions options;
  options.extraction_mode = s.mode;
  return morvath::finish_result(std::move(state), std::move(content), {}, {}, options, services);
}

std::vector<std::uint32_t> all(std::uint32_t n) {
  std::vector<std::uint32_t> v;
  for (std::uint32_t p = 1; p <= n; ++p) v.push_back(p);
  return v;
}

TEST(FinishResult, Rules) {
  struct Case {
    const char* name;
    Given setup;
    bool markdown;
    std::vector<std::uint32_t> ocr;
    PdfType type;
    bool garbled;
  };
  const std::vector<Case> cases = {
      {"short: 40 bytes a page", {.markdown = std::string(120, 'a')}, true, all(3), PdfType::TextBased, false},
      {"50 bytes a page", {.markdown = std::string(150, 'a')}, true, {}, PdfType::TextBased, false},
      {"over 499 bytes", {.pages = 20, .markdown = std::string(600, 'a')}, true, {}, PdfType::TextBased, false},
      {"text of symbols", {.markdown = symbols}, false, all(3), PdfType::TextBased, true},
      {"mixed of symbols", {.type = PdfType::Mixed, .markdown = symbols, .ocr = {2}}, false, {2}, PdfType::Scanned,
       false},
      {"every page failed the font check",
       {.markdown = std::string(900, 'a'), .font_check_failed = {1, 2, 3}},
       false,
       all(3),
       PdfType::TextBased,
       false},
      {"a filter keeps fewer pages than the document",
       {.markdown = std::string(900, 'a'), .font_check_failed = {2}},
       true,
       {2},
       PdfType::TextBased,
       false},
      {"replacement character", {.markdown = std::string(900, 'a') + "\xEF\xBF\xBD"}, true, {}, PdfType::TextBased,
       true},
      {"font check and garbled page listed once",
       {.markdown = std::string(900, 'a'), .font_check_failed = {2}, .garbled = {2, 3}},
       true,
       {2, 3},
       PdfType::TextBased,
       true},
      {"classify and extract only", {.markdown = std::string(10, 'a'), .mode = 1}, false, {}, PdfType::TextBased,
       false},
  };
  for (const Case& c : cases) {
    const PdfResult r = finish(c.setup);
    EXPECT_EQ(r.markdown_text.has_value(), c.markdown) << c.name;
    EXPECT_EQ(r.ocr_pages, c.ocr) << c.name;
    EXPECT_EQ(r.pdf_type, c.type) << c.name;
    EXPECT_EQ(r.suspected_garbled, c.garbled) << c.name;
  }
  const PdfResult mixed = finish({.type = PdfType::Mixed, .markdown = symbols});
  EXPECT_FLOAT_EQ(mixed.confidence, 0.95f);
}

TEST(FinishResult, LabelsOfBothStagesInOrder) {
  const PdfResult r = finish({.markdown = std::string(900, 'a'), .ocr = {2}, .garbled = {2}});
  ASSERT_EQ(r.page_labels.size(), 1u);
  EXPECT_EQ(r.page_labels[0].second, (std::vector<std::string>{"scanned", "suspected_garbled_text"}));
}

}  // namespace
