// Filled-in form fields through the whole engine: their values are text
// even where the page content shows none.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/load_for_test.h"
#include "support/page_kinds_pdf.h"

namespace morvath {
namespace {

PdfResult process(const std::string& pdf) {
  reader::QpdfDocument document = testing::load_for_test(pdf);
  const auto pages = static_cast<std::uint32_t>(document.page_count());
  EngineServices services({std::uint64_t{1} << 27, std::uint64_t{1} << 31});
  auto result = process_pdf(std::move(document), pages, PdfOptions{}, std::chrono::steady_clock::now(),
                            {.max_decoded_bytes = std::uint64_t{1} << 27}, services);
  EXPECT_TRUE(result);
  return result ? std::move(*result) : PdfResult{};
}

TEST(FilledForm, FieldValuesAreTextAndAScanUnderThemIsReported) {
  using Labels = std::vector<std::pair<std::uint32_t, std::vector<std::string>>>;
  const struct {
    const char* name;
    bool scan;
    std::string name_value, city_value;
    PdfType type;
    std::optional<Labels> labels;  // none: not looked at
    bool markdown;
  } cases[] = {
      {"a rectangle under filled fields", false, "Jane Doe", "Springfield", PdfType::TextBased, std::nullopt, true},
      {"a scan under filled fields", true, "Jane Doe", "Springfield", PdfType::Mixed, Labels{{1, {"scanned"}}},
       true},
      {"a scan under empty fields", true, "", "", PdfType::Scanned, Labels{{1, {"scanned"}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PdfResult r = process(testing::form_page_pdf(c.scan, c.name_value, c.city_value));
    EXPECT_EQ(r.pdf_type, c.type);
    if (c.labels) {
      EXPECT_EQ(r.ocr_pages, (std::vector<std::uint32_t>{1}));
      EXPECT_EQ(r.page_labels, *c.labels);
    }
    EXPECT_EQ(r.markdown_text.has_value(), c.markdown);
    if (!c.markdown || !r.markdown_text) continue;
    EXPECT_NE(r.markdown_text->find("name: Jane Doe"), std::string::npos) << *r.markdown_text;
    EXPECT_NE(r.markdown_text->find("city: Springfield"), std::string::npos) << *r.markdown_text;
  }
}

}  // namespace
}  // namespace morvath
