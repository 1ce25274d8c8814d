#pragma once
// Shared helpers of the .doc tests: build a file, read it, and look at the
// document model in a compact notation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/doc/reader.h"
#include "model/document.h"
#include "support/doc_builder.h"

namespace doc_test {

using namespace converter;
using converter::testing::DocBuilder;
using converter::testing::ByteVec;

// Every file a test reads also seeds the fuzz target.
Result<Document> read(const DocBuilder& builder);
Document read_ok(const DocBuilder& builder);
Result<Document> read_bytes(const ByteVec& bytes);

// A document of UTF-16 text, one piece, all of it main text. Returns the fc
// of the first character; character i is at fc + 2i.
std::uint32_t set_text(DocBuilder& builder, std::u16string_view text);

// One paragraph of paragraphs(): its text (the mark is added unless the
// text already ends in one), style and paragraph sprms.
struct Para {
  std::u16string text;
  std::uint16_t istd = 0;
  ByteVec grpprl = {};
};
// Main text made of the paragraphs, each with its paragraph run; returns
// the fc of each paragraph's first character.
std::vector<std::uint32_t> paragraphs(DocBuilder& builder, const std::vector<Para>& paras);

// P(...), H2(...), L1@3[...], T[...], Q[...], C(...)
std::string describe(const std::vector<Block>& blocks);
std::string plain(const std::vector<Inline>& inlines);
// Text with its flags as b{..}, i{..}, s{..}; links [..](target), pictures
// img:N, note references ^id, line breaks \n.
std::string marked(const std::vector<Inline>& inlines);

}  // namespace doc_test
