#pragma once
// The Markdown the whole engine makes of a PDF among this folder's fixtures,
// as the document tests read it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "pipeline/engine_services.h"
#include "pipeline/process_pdf.h"
#include "reader/load_for_test.h"

namespace morvath::testing {

inline std::string fixture_markdown(const std::string& name, const PdfOptions& options = PdfOptions{}) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/pdf-morvath/tests/markdown/fixtures/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  reader::QpdfDocument document = load_for_test(pdf);
  const auto pages = static_cast<std::uint32_t>(document.page_count());
  EngineServices services({std::uint64_t{1} << 27, std::uint64_t{1} << 31});
  auto result = process_pdf(std::move(document), pages, options, std::chrono::steady_clock::now(),
                            {.max_decoded_bytes = std::uint64_t{1} << 27}, services);
  EXPECT_TRUE(result);
  if (!result || !result->markdown_text) return {};
  return *result->markdown_text;
}

}  // namespace morvath::testing
