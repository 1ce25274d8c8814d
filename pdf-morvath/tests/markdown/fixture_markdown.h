#pragma once
// The Markdown the whole engine makes of a PDF among this folder's fixtures,
// as the document tests read it, and the helpers that read that Markdown.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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

// Runs of white space as one space, and no escapes: the text as read.
inline std::string flattened(std::string_view md) {
  std::string out;
  for (const char c : md) {
    if (c == '\\') continue;
    const bool space = c == ' ' || c == '\n';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

// The paragraphs of the Markdown (blocks between blank lines), flattened.
inline std::vector<std::string> blocks_of(std::string_view md) {
  std::vector<std::string> blocks;
  for (std::size_t from = 0; from < md.size();) {
    std::size_t end = md.find("\n\n", from);
    if (end == std::string_view::npos) end = md.size();
    const std::string block = flattened(md.substr(from, end - from));
    const std::size_t first = block.find_first_not_of(' ');
    if (first != std::string::npos) blocks.push_back(block.substr(first, block.find_last_not_of(' ') + 1 - first));
    from = end + 2;
  }
  return blocks;
}

}  // namespace morvath::testing
