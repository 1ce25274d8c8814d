#include <gtest/gtest.h>

#include "base/text/script.h"
#include "markdown/line_render.h"
#include "markdown_lines.h"

namespace morvath::markdown {
namespace {

using testing::ItemStyle;
using testing::md_item;
using testing::md_line;

std::string plain(const TextLine& line) { return render_line_inline(line, false, false, false); }
std::string marked(const TextLine& line) { return render_line_inline(line, true, true, true); }

// Two items `gap` apart on one baseline.
TextLine pair(std::string a, std::string b, float gap, ItemStyle sa = {}, ItemStyle sb = {}, float gap_ratio = 0.1f) {
  TextItem first = md_item(std::move(a), 100, 700, sa);
  TextItem second = md_item(std::move(b), first.x + first.width + gap, 700, sb);
  return md_line({first, second}, gap_ratio);
}

TEST(LineRender, EmptyLineAndStoredSpaces) {
  EXPECT_EQ(plain(md_line({})), "");
  EXPECT_EQ(marked(md_line({})), "");
  // A stored trailing space ends the text so far: no second space.
  EXPECT_EQ(plain(pair("a ", "b", 0)), "a b");
  EXPECT_EQ(marked(pair("a ", "b", 0)), "a b");
}

TEST(LineRender, MarkupRunsShareMarkers) {
  const ItemStyle bold{.bold = true};
  const ItemStyle italic{.italic = true};
  const ItemStyle bold_italic{.bold = true, .italic = true};
  TextLine line = md_line({md_item("a", 100, 700, bold), md_item("b", 110, 700, bold), md_item("c", 120, 700)});
  EXPECT_EQ(marked(line), "**a b** c");
  EXPECT_EQ(marked(pair("a", "b", 5, bold_italic, italic)), "***a** b*");
  EXPECT_EQ(marked(pair("a", "b", 5, ItemStyle{.underline = true, .strike = true}, {})), "<s>a</s> b");
  EXPECT_EQ(marked(pair("a", "b", 5, ItemStyle{.bold = true, .underline = true}, {})), "<u>a</u> b");
  // Switches off: no markup at all.
  EXPECT_EQ(render_line_inline(pair("a", "b", 5, bold, italic), false, true, false), "a *b*");
}

TEST(LineRender, BlankItemsAreDroppedInMarkupMode) {
  TextLine line = md_line({md_item("   ", 100, 700), md_item("word", 110, 700, ItemStyle{.bold = true})});
  EXPECT_EQ(marked(line), "**word**");
}

TEST(LineRender, SpacesBetweenItems) {
  struct Case {
    const char* a;
    const char* b;
    float gap;
    const char* expected;
  };
  const Case cases[] = {
      {"word", ",", 8, "word,"},         // closing punctuation joins at any gap
      {"see:", "Table", 0, "see: Table"},  // after a colon a word starts
      {"3", ".", 0, "3."},
      {"co-", "operation", 3, "co-operation"},  // nothing after a hyphen
      {"one", "two", 5, "one two"},
      {"one", "two", 0.5f, "onetwo"},
      {"a", "b", 31, "a b"},  // farther than 3 sizes apart
  };
  for (const Case& c : cases) EXPECT_EQ(plain(pair(c.a, c.b, c.gap)), c.expected) << c.a << '|' << c.b;
}

// Touching items in a C0_ or C2_ font, after a text of one or two words,
// are separate words, also when the positions put them a rounding error
// apart on either side; a real overlap still joins them.
TEST(LineRender, TouchingItemsOfAWordFont) {
  const ItemStyle word_font{.font = "C2_0"};
  const struct {
    const char* a;
    float x, gap;
    const char* expected;
  } cases[] = {
      {"one", 100, 0, "one two"},
      {"one", 100, 1e-4f, "one two"},
      {"one", 100, -1e-4f, "one two"},
      {"one", 3000, -2e-3f, "one two"},
      {"one", 100, -0.05f, "onetwo"},
      {"one two three", 100, -1e-4f, "one two threetwo"},
      {"\u0627\u0644\u062E\u0637\u0648\u0637", 100, -1e-4f, "\u0627\u0644\u062E\u0637\u0648\u0637 two"},
  };
  for (const auto& c : cases) {
    TextItem first = md_item(c.a, c.x, 700, word_font);
    TextItem second = md_item("two", first.x + first.width + c.gap, 700, word_font);
    EXPECT_EQ(plain(md_line({first, second})), c.expected) << c.a << " at " << c.x << ", " << c.gap;
  }
}

TEST(LineRender, RaisedSmallerMarkHangsOnItsWord) {
  TextItem word = md_item("word", 100, 700);
  TextItem mark = md_item("1", word.x + word.width + 4, 704, ItemStyle{.size = 6});
  EXPECT_EQ(plain(md_line({word, mark})), "word1");
}

TEST(LineRender, WithoutWidthsLetterCaseDecides) {
  auto no_width = [](const char* a, const char* b) {
    TextItem first = md_item(a, 100, 700);
    first.width = 0;
    TextItem second = md_item(b, 100 + 0.45f * 10, 700);
    second.width = 0;
    return plain(md_line({first, second}));
  };
  EXPECT_EQ(no_width("e", "M"), "e M");
  EXPECT_EQ(no_width("A", "B"), "AB");
}

TEST(LineRender, NeedsSpaceVetoes) {
  const TextItem a = md_item("abc", 100, 700);
  const TextItem far = md_item("def", 200, 700);
  EXPECT_TRUE(needs_space_between(a, far, "abc", 0.1f));
  EXPECT_FALSE(needs_space_between(a, far, "abc ", 0.1f));
  EXPECT_FALSE(needs_space_between(a, far, "abc-", 0.1f));
  EXPECT_FALSE(needs_space_between(a, md_item("-x", 200, 700), "abc", 0.1f));
}

TEST(LineRender, CharacterClassesAndFontPrefix) {
  EXPECT_TRUE(kolvex::is_wide_east_asian(U'\u4E2D'));
  EXPECT_TRUE(kolvex::is_wide_east_asian(U'\uAC00'));
  EXPECT_FALSE(kolvex::is_wide_east_asian(U'a'));
  EXPECT_TRUE(has_c0_c2_font_prefix("C2_0"));
  EXPECT_TRUE(has_c0_c2_font_prefix("C0_x"));
  EXPECT_FALSE(has_c0_c2_font_prefix("C1_0"));
  EXPECT_FALSE(has_c0_c2_font_prefix("C2"));
}

}  // namespace
}  // namespace morvath::markdown
