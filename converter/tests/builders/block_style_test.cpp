/*
 * Tests how block_style_from_style_name maps style names to Quote or Code, and how
 * BlockStyleGrouper merges runs of styled paragraphs into Quote and Code blocks.
 */
#include <gtest/gtest.h>

#include "builders/block_style.h"

namespace converter {
namespace {

// One italic run, so the tests can see whether formatting survives in a block.
std::vector<Inline> words(std::string s) {
  Text t;
  t.text = std::move(s);
  t.italic = true;
  return {Inline{t}};
}

TEST(BlockStyle, StyleNames) {
  struct Case {
    const char* name;
    BlockStyle expected;
  };
  // Names are trimmed, matched case-insensitively, and "_20_" reads as a space. A name with extra
  // words or a doubled space does not match.
  const Case cases[] = {
      {"Quote", BlockStyle::Quote},
      {"  quote\t", BlockStyle::Quote},
      {"Intense Quote", BlockStyle::Quote},
      {"Intense_20_Quote", BlockStyle::Quote},
      {"Block Text", BlockStyle::Quote},
      {"Quotations", BlockStyle::Quote},
      {"Source Code", BlockStyle::Code},
      {"HTML Preformatted", BlockStyle::Code},
      {"Preformatted_20_Text", BlockStyle::Code},
      {"_20_Source_20_Code_20_", BlockStyle::Code},
      {"Quote 2", BlockStyle::None},
      {"Code", BlockStyle::None},
      {"Normal", BlockStyle::None},
      {"Intense  Quote", BlockStyle::None},
      {"", BlockStyle::None},
  };
  for (const Case& c : cases) EXPECT_EQ(block_style_from_style_name(c.name), c.expected) << c.name;
}

// Pushes each paragraph, then flushes, and checks that the grouper is back to Idle.
std::vector<Block> group(const std::vector<std::pair<BlockStyle, std::vector<Inline>>>& paragraphs) {
  BlockStyleGrouper g;
  std::vector<Block> out;
  for (const auto& [style, inlines] : paragraphs) push_styled_paragraph(g, style, inlines, out);
  flush_block_style(g, out);
  EXPECT_EQ(g.state(), BlockStyleGrouper::State::Idle);
  return out;
}

TEST(BlockStyle, CodeRunsTrimBlankLinesAtTheEnds) {
  const auto code = BlockStyle::Code;
  // Blank lines at either end of a code run are trimmed, and the italic flag is lost because code
  // keeps plain text.
  EXPECT_EQ(group({{code, words("")}, {code, words("x = 1")}, {code, words("  ")}}),
            (std::vector<Block>{Code{"x = 1", std::nullopt}}));
  // An empty paragraph inside the run stays as a blank line, and spaces within a line are kept.
  EXPECT_EQ(group({{code, words("  a")}, {code, {}}, {code, words("b ")}}),
            (std::vector<Block>{Code{"  a\n\nb ", std::nullopt}}));
  // A run that is blank throughout produces no block.
  EXPECT_TRUE(group({{code, words(" ")}, {code, {}}}).empty());
  // A line break stays inside its line.
  std::vector<Inline> broken = words("a");
  broken.push_back(LineBreak{});
  broken.push_back(words("b")[0]);
  EXPECT_EQ(group({{code, broken}}), (std::vector<Block>{Code{"a\nb", std::nullopt}}));
}

TEST(BlockStyle, QuoteRunsKeepFormattingAndDropBlankParagraphs) {
  const auto quote = BlockStyle::Quote;
  const std::vector<Block> got = group({{quote, words("one")}, {quote, {Bookmark{"b"}}}, {quote, words("two")}});
  // A paragraph holding only a bookmark counts as blank and is dropped, while the kept paragraphs
  // stay italic.
  EXPECT_EQ(got, (std::vector<Block>{Quote{{Paragraph{words("one")}, Paragraph{words("two")}}}}));
  EXPECT_TRUE(group({{quote, words(" ")}, {quote, {}}}).empty());
}

TEST(BlockStyle, ChangeOfStyleFlushes) {
  const std::vector<Block> got =
      group({{BlockStyle::Quote, words("q")}, {BlockStyle::Code, words("c")}, {BlockStyle::Quote, words("r")}});
  EXPECT_EQ(got, (std::vector<Block>{Quote{{Paragraph{words("q")}}}, Code{"c", std::nullopt},
                                     Quote{{Paragraph{words("r")}}}}));
}

TEST(BlockStyle, FlushWhenIdleDoesNothing) {
  BlockStyleGrouper g;
  std::vector<Block> out{Paragraph{words("kept")}};
  // With no open run, the flush adds nothing to the blocks already out.
  flush_block_style(g, out);
  EXPECT_EQ(out.size(), 1u);
}

TEST(BlockStyle, PlainParagraphEndsTheRun) {
  // A plain paragraph closes the code block and follows it unchanged.
  const std::vector<Block> got = group({{BlockStyle::Code, words("c")}, {BlockStyle::None, words("p")}});
  EXPECT_EQ(got, (std::vector<Block>{Code{"c", std::nullopt}, Paragraph{words("p")}}));
}

}  // namespace
}  // namespace converter
