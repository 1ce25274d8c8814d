// Text atoms, style runs and text blocks, read through the walk of a whole
// stream (no "Current User" stream).

#include <gtest/gtest.h>

#include "ppt_test_util.h"
#include "support/fuzz_seeds.h"

namespace {

using namespace ppt_test;

// Concatenates the records with no enclosing container and saves the stream as a fuzz seed named
// by its byte count. It then renders the stream from a compound file that has no Current User
// stream, so the reader has to walk the whole stream to find the text.
std::string walk_markdown(const std::vector<Bytes>& records) {
  Bytes stream;
  for (const Bytes& r : records) stream.insert(stream.end(), r.begin(), r.end());
  converter::testing::write_fuzz_seed("ppt", "text-" + std::to_string(stream.size()), stream);
  return markdown(ppt_file(stream, std::nullopt));
}

// In "odd last byte ignored" the five-byte payload reads as the two UTF-16 units A and B. In
// "8-bit text" the Latin-1 byte E9 becomes the UTF-8 bytes C3 A9. A \r starts a new paragraph and
// a \v gives a hard line break.
TEST(PptText, AtomsAndRunsBecomeBlocks) {
  // In "bold changes mid-word" the style atom holds one paragraph run of 5 units. Character runs
  // of 2 units with flag 1 and 3 units with flag 0 follow, so only "Bo" is bold.
  const struct {
    const char* name;
    // In "nested bullets" each paragraph run spans 2 units, a letter and its \r, and indent 1 on
    // the middle run nests b under a.
    std::vector<Bytes> records;
    const char* markdown;
  } cases[] = {
      {"bold run over the whole text", {text_header(1), text_chars(u"Hi"), style_runs(3, std::nullopt, true)},
       "**Hi**\n"},
      {"surrogate pair", {text_chars(u"\xD83D\xDE00")}, "\xF0\x9F\x98\x80\n"},
      {"lone high surrogate", {text_chars(u"\xD83D" u"A")}, "\xEF\xBF\xBD" "A\n"},
      {"odd last byte ignored", {atom(4000, {'A', 0, 'B', 0, 'C'})}, "AB\n"},
      {"8-bit text", {text_bytes("caf\xE9")}, "caf\xC3\xA9\n"},
      {"title", {text_header(0), text_chars(u"Intro")}, "## Intro\n"},
      {"centered title", {text_header(6), text_chars(u"Intro")}, "## Intro\n"},
      {"title of two paragraphs", {text_header(0), text_chars(u"One\rTwo")}, "## One\n\n## Two\n"},
      {"vertical tab", {text_header(1), text_chars(u"a\vb")}, "a\\\nb\n"},
      {"bold changes mid-word",
       {text_header(4), text_chars(u"Bold"), atom(4001, cat({u32le(5), u16le(0), u32le(0),  //
                                                             u32le(2), u32le(1), u16le(1),   //
                                                             u32le(3), u32le(1), u16le(0)}))},
       "**Bo**ld\n"},
      {"nested bullets",
       {text_header(1), text_chars(u"a\rb\rc"), para_runs({{2, 0, true}, {2, 1, true}, {2, 0, true}})},
       "- a\n\n  - b\n\n- c\n"},
      {"tab stops running past the atom keep the paragraph runs",
       {text_header(1), text_chars(u"x"), atom(4001, cat({u32le(1), u16le(0), u32le(1), u16le(1),  //
                                                         u32le(2), u16le(0), u32le(1u << 20), u16le(50)}))},
       "- x\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(walk_markdown(c.records), c.markdown) << c.name;
}

// Counts only top-level List blocks. A failed read fails EXPECT_TRUE and counts as zero lists, so
// the caller's comparison fails as well.
std::size_t list_count(const std::vector<Bytes>& records) {
  Bytes stream;
  for (const Bytes& r : records) stream.insert(stream.end(), r.begin(), r.end());
  auto doc = read(ppt_file(stream, std::nullopt));
  EXPECT_TRUE(doc);
  if (!doc) return 0;
  std::size_t lists = 0;
  for (const auto& b : doc->blocks) lists += std::holds_alternative<converter::List>(b.variant()) ? 1 : 0;
  return lists;
}

// Items of two text blocks, or split by an empty paragraph, never share a list.
TEST(PptText, ListsEndAtBlocksAndEmptyParagraphs) {
  EXPECT_EQ(list_count({text_header(1), text_chars(u"a"), style_runs(2, true, std::nullopt), text_header(1),
                        text_chars(u"b"), style_runs(2, true, std::nullopt)}),
            2u);
  // The runs 2, 1 and 1 cover "a\r", the empty "\r" and "b", so the empty paragraph parts the two
  // bulleted items. The next check has no empty paragraph and keeps one list.
  EXPECT_EQ(list_count({text_header(1), text_chars(u"a\r\rb"), para_runs({{2, 0, true}, {1, 0, true}, {1, 0, true}})}),
            2u);
  EXPECT_EQ(list_count({text_header(1), text_chars(u"a\rb"), para_runs({{2, 0, true}, {1, 0, true}})}), 1u);
}

TEST(PptText, RecordNestingLimit) {
  // Wraps one text header and its characters in `depth` containers of type 0xF00D. With 63
  // wrappers the text still comes through; with 64 the read is refused.
  auto nested = [](int depth) {
    std::vector<Bytes> records{text_header(1), text_chars(u"deep")};
    Bytes inner = cat({records[0], records[1]});
    for (int i = 0; i < depth; ++i) inner = container(0xF00D, {inner});
    return inner;
  };
  EXPECT_EQ(markdown(ppt_file(nested(63), std::nullopt)), "deep\n");
  auto deeper = read(ppt_file(nested(64), std::nullopt));
  ASSERT_FALSE(deeper);
  const auto* limit = deeper.error().get_if<converter::errors::ResourceLimit>();
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->limit, "max_record_depth");
  EXPECT_EQ(limit->detail, "record nesting exceeds 64");
}

// Notes pages nested in notes pages each start a walk of their own; the
// depth limit counts across them instead of letting the stack grow.
TEST(PptText, NestedNotesPagesEndAtTheDepthLimit) {
  constexpr std::size_t depth = 100000;
  const Bytes inner = cat({text_header(2), text_chars(u"n")});
  Bytes stream;
  stream.reserve(depth * 8 + inner.size());
  for (std::size_t i = 0; i < depth; ++i) {
    // Each 8-byte header opens a notes page (type 1008) whose length covers every later header
    // plus the text. For the first header that is (depth - 1) * 8 + inner.size(); for the last it
    // is inner.size() alone.
    const Bytes h = cat({u16le(0xF), u16le(1008), u32le(static_cast<std::uint32_t>((depth - 1 - i) * 8 + inner.size()))});
    stream.insert(stream.end(), h.begin(), h.end());
  }
  stream.insert(stream.end(), inner.begin(), inner.end());
  auto doc = read(ppt_file(stream, std::nullopt));
  ASSERT_FALSE(doc);
  const auto* limit = doc.error().get_if<converter::errors::ResourceLimit>();
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->limit, "max_record_depth");
}

}  // namespace
