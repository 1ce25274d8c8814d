#pragma once
// Shared helpers of the DOCX tests: build a package, read it, and look at
// the document model without spelling out every variant.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/docx/reader.h"
#include "model/document.h"
#include "model/inlines.h"
#include "support/docx_builder.h"
#include "support/fuzz_seeds.h"

namespace docx_test {

using namespace converter;
using test_support::DocxLayout;
using test_support::para;
using test_support::run;

// Every package a test builds also seeds the fuzz target.
inline Result<Document> read(const DocxLayout& layout) {
  const auto bytes = test_support::build_docx(layout);
  if (bytes.size() < 64 * 1024) {
    char name[32];
    std::snprintf(name, sizeof name, "built-%016zx", std::hash<std::string_view>{}(std::string_view(
                                                          reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    converter::testing::write_fuzz_seed("docx", name, bytes);
    // The same parts for the target that builds the package itself.
    const std::string parts = test_support::docx_part("document", "<w:body>" + layout.body + "</w:body>") + '\0' +
                              test_support::docx_part("styles", layout.styles.value_or("")) + '\0' +
                              test_support::docx_part("numbering", layout.numbering.value_or("")) + '\0' +
                              test_support::docx_part("footnotes", layout.footnotes.value_or(""));
    converter::testing::write_fuzz_seed("docx_parts", name, parts);
  }
  return read_docx(ByteView(bytes.data(), bytes.size()));
}

inline Document read_ok(const DocxLayout& layout) {
  auto doc = read(layout);
  EXPECT_TRUE(doc.has_value()) << (doc ? "" : doc.error().debug_string());
  return doc ? std::move(*doc) : Document{};
}

inline Document read_body(const std::string& body) {
  DocxLayout layout;
  layout.body = body;
  return read_ok(layout);
}

inline std::string plain(const std::vector<Inline>& inlines) { return inlines_plain_text(inlines); }

// A compact picture of a block tree: H2(text), P(text), L1@3[...], T[...].
std::string describe(const Block& block);
std::string describe(const std::vector<Block>& blocks);

}  // namespace docx_test
