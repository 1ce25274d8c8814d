/*
 * Builds crafted documents with the test_support generators at sizes large enough to expose slow
 * paths, then compares the whole Markdown result with text assembled here. A conversion that loses
 * or reorders content therefore fails just as surely as one that stalls.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "convert.h"
#include "support/convert_error_printer.h"
#include "support/hostile_xml.h"

namespace {

using converter::DocumentFormat;

// On a conversion error the failure records the error's diagnostic and an empty string is
// returned, so the caller's comparison still runs and shows the difference.
std::string markdown(const test_support::Bytes& bytes, DocumentFormat format) {
  auto md = converter::to_markdown_bytes(converter::ByteView(bytes.data(), bytes.size()), format);
  EXPECT_TRUE(md.has_value()) << (md ? "" : md.error().debug_string());
  return md ? std::move(*md) : std::string();
}

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// The documents that once took minutes or gigabytes read in full, each at a
// size the old code needed seconds for.

TEST(HostileXml, LongTextOfReferences) {
  constexpr std::size_t n = 100000;
  EXPECT_EQ(markdown(test_support::make_xml_references(n), DocumentFormat::Docx), repeat("x&", n) + "\n");
}

TEST(HostileXml, UnclosedFields) {
  constexpr std::size_t n = 20000;
  EXPECT_EQ(markdown(test_support::make_docx_unclosed_fields(n), DocumentFormat::Docx), std::string(n, 'a') + "\n");
}

TEST(HostileXml, NestedQuotesAroundManyParagraphs) {
  constexpr std::size_t n = 2000;
  // With a depth of 3, each paragraph is "> > > x" and paragraphs are joined by "\n> > >\n", a
  // quote line one marker short plus a bare ">".
  const std::string line = repeat("> ", test_support::nested_quote_depth) + "x";
  const std::string gap = "\n" + repeat("> ", test_support::nested_quote_depth - 1) + ">\n";
  std::string expected = "# Deep\n\n" + line;
  for (std::size_t k = 1; k < n; ++k) expected += gap + line;
  EXPECT_EQ(markdown(test_support::make_nested_quotes(n), DocumentFormat::Epub), expected + "\n");
}

TEST(HostileXml, NestedListItemsAroundManyParagraphs) {
  constexpr std::size_t n = 2000;
  const std::size_t depth = test_support::nested_list_depth;
  std::string expected = "# Deep\n\n" + repeat("- ", depth) + "x";
  // Only the first paragraph carries the markers; later ones are continuation lines indented two
  // spaces per level, so depth 2 gives "- - x" then "\n\n    x".
  for (std::size_t k = 1; k < n; ++k) expected += "\n\n" + std::string(2 * depth, ' ') + "x";
  EXPECT_EQ(markdown(test_support::make_nested_list_items(n), DocumentFormat::Epub), expected + "\n");
}

}  // namespace
