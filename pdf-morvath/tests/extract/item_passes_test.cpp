/*
 * Tests for the passes that turn raw page pieces into merged text items. Each test builds pieces
 * with piece(), runs them through clean_page_items and compares the resulting texts, positions or
 * widths. Others call one step directly: order_item_rows for banding, analyse_letter_spacing,
 * attach_script_digits, is_small_caps_continuation, row_keeps_content_order,
 * clamp_spaced_item_width and has_early_word_break. finish_page_content is checked for how it
 * carries rects, segments and flags into a PageContent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/item_rows.h"
#include "extract/layout_items.h"
#include "extract/page_result.h"
#include "extract/row_merge.h"
#include "extract/script_digits.h"

namespace morvath {
namespace {

// Takes x, width, size, y in that order, unlike testing::text_item's x, y, width, size. With the
// default size 10, a gap of g font sizes is g * 10 points, and the default y 500 puts every piece
// on one baseline.
TextItem piece(std::string text, float x, float width, float size = 10, float y = 500) {
  return testing::text_item(std::move(text), x, y, width, size);
}

// Keeps output order, so a whole result compares as one list of strings.
std::vector<std::string> texts(const std::vector<TextItem>& items) {
  std::vector<std::string> out;
  for (const TextItem& it : items) out.push_back(it.text);
  return out;
}

using Texts = std::vector<std::string>;

TEST(ItemPasses, EmptyAndSingle) {
  EXPECT_TRUE(clean_page_items({}).empty());
  // "Hel" ends at 100 + 15 = 115 and "lo" starts at 115.5, a gap of 0.05 sizes, so they join with
  // no space; the width becomes 115.5 + 10 - 100 = 25.5.
  const std::vector<TextItem> one = clean_page_items({piece("Hel", 100, 15), piece("lo", 115.5f, 10)});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].text, "Hello");
  EXPECT_EQ(one[0].x, 100);
  EXPECT_EQ(one[0].width, 25.5f);
  // The assertions below tie the three PageFlags values, in order, to font_check_failed, rotated
  // and has_invisible_text; rects and segments pass through unchanged.
  const PageContent page = finish_page_content({}, {PdfRect{1, 2, 3, 4, 1}}, {LineSegment{1, 2, 3, 4, 1}},
                                               PageFlags{true, false, true});
  EXPECT_TRUE(page.items.empty());
  EXPECT_EQ(page.rects.size(), 1u);
  EXPECT_EQ(page.segments.size(), 1u);
  EXPECT_TRUE(page.font_check_failed);
  EXPECT_FALSE(page.rotated);
  EXPECT_TRUE(page.has_invisible_text);
}

// Row entries are indices into the input. Inside a band they follow x, and "a" and "f", both at x
// 0, stay in input order (0 before 5).
TEST(ItemPasses, BandsCompareWithTheirFirstItem) {
  const std::vector<ItemRow> rows =
      order_item_rows({piece("a", 0, 5, 10, 100), piece("b", 10, 5, 10, 104.9f), piece("c", 20, 5, 10, 109.8f),
                       piece("d", 30, 5, 10, 105), piece("e", 40, 5, 10, 200), piece("f", 0, 5, 10, 100)});
  ASSERT_EQ(rows.size(), 3u);
  // Top first. 104.9 joins 100's band, 109.8 does not although it is near
  // 104.9, and 105 (5 from 100) joins 109.8's.
  EXPECT_EQ(rows[0].items, (std::vector<std::size_t>{4}));
  EXPECT_EQ(rows[1].items, (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(rows[2].items, (std::vector<std::size_t>{0, 5, 1}));
}

TEST(ItemPasses, GapsBecomeSpacesByTheCharactersAround) {
  struct Case {
    const char* left;
    const char* right;
    float gap;  // in font sizes
    const char* want;
  } cases[] = {
      {"Hel", "lo", 0.05f, "Hello"}, {"Hel", "lo", 0.1f, "Hello"},    {"x", "Y", 0.1f, "x Y"},
      {"word", ",", 0.2f, "word,"},  {"Hel", "lo", 0.14f, "Hel lo"}, {"A", "b", 0.09f, "A b"},
  };
  for (const Case& c : cases) {
    // The left piece ends at 120, so the right one starts gap * 10 points after it at size 10. 0.1
    // sizes joins "Hel|lo" but spaces "x|Y", and "A|b" gets a space even at 0.09, so the threshold
    // depends on the characters on each side.
    const std::vector<TextItem> out = clean_page_items({piece(c.left, 100, 20), piece(c.right, 120 + c.gap * 10, 10)});
    EXPECT_EQ(texts(out), Texts{c.want}) << c.left << "|" << c.right << " " << c.gap;
  }
}

TEST(ItemPasses, RunEndsAtWideGapsStyleAndSize) {
  // A gap of 5.1 points (0.51 sizes) ends the run. A change of bold or underline ends it at a
  // touching gap, as does a size of 7.9 beside 10, while 8.1 still joins.
  EXPECT_EQ(texts(clean_page_items({piece("Hel", 100, 15), piece("lo", 120.1f, 10)})), (Texts{"Hel", "lo"}));
  TextItem bold = piece("lo", 115, 10);
  bold.is_bold = true;
  EXPECT_EQ(texts(clean_page_items({piece("Hel", 100, 15), bold})), (Texts{"Hel", "lo"}));
  TextItem underlined = piece("lo", 115, 10);
  underlined.is_underlined = true;
  EXPECT_EQ(texts(clean_page_items({piece("Hel", 100, 15), underlined})), (Texts{"Hel", "lo"}));
  EXPECT_EQ(texts(clean_page_items({piece("Hel", 100, 15), piece("lo", 115, 10, 7.9f)})), (Texts{"Hel", "lo"}));
  EXPECT_EQ(texts(clean_page_items({piece("Hel", 100, 15), piece("lo", 115, 10, 8.1f)})), (Texts{"Hello"}));

  // A number drawn as a piece of its own and touching capitalised text is
  // an outline's mark; before a lower-case letter, or inside a run, it
  // joins as drawn.
  const struct {
    // Each piece is 20 wide and the next starts 20 further on, so every pair touches with zero
    // gap.
    std::vector<const char*> pieces;  // each touching the one before
    Texts want;
  } touching[] = {
      {{"2.2.1.", "OL 2.2.1"}, {"2.2.1.", "OL 2.2.1"}},
      {{"12)", "Carrying on"}, {"12)", "Carrying on"}},
      {{" 3.", "\u00C9tape"}, {" 3.", "\u00C9tape"}},
      {{"2)", "siehe"}, {"2)siehe"}},
      {{"1.5", "Litres"}, {"1.5Litres"}},
      {{"U.S.", "Army"}, {"U.S.Army"}},
      {{"2..", "OL"}, {"2..OL"}},
      {{"see", "3.", "The"}, {"see3.The"}},
  };
  for (const auto& c : touching) {
    std::vector<TextItem> items;
    float x = 100;
    for (const char* text : c.pieces) {
      items.push_back(piece(text, x, 20));
      x += 20;
    }
    EXPECT_EQ(texts(clean_page_items(items)), c.want) << c.pieces.front() << c.pieces.back();
  }
}

// Body lines beside a text frame: where a line ends within half a size of
// the frame, its last word still stays out of the frame's item, once three
// bands show the frame's edge after wider gaps. Pieces shorter than a line
// (cells, parts of a formula) still join what follows.
TEST(ItemPasses, TextBesideAColumnEdgeStaysApart) {
  // Each band is a body piece from body_start to body_end and a "frame" piece 60 wide at frame_x;
  // bands sit 14 points apart, starting at y 700.
  struct Band {
    float body_end;
    float frame_x;
    float body_start = 100;
  };
  struct Case {
    const char* name;
    std::vector<Band> bands;
    // Expected count of output items. Eight means no band merged; every band that merges "body"
    // and "frame" removes one.
    std::size_t items;
  } cases[] = {
      {"three bands show the edge", {{380, 400}, {370, 400}, {385, 400}, {397, 400}}, 8},
      {"within a point", {{380, 400.8f}, {370, 399.4f}, {385, 400}, {397, 400}}, 8},
      {"two bands are not enough", {{380, 400}, {385, 400}, {397, 400}}, 5},
      {"edges apart", {{380, 405}, {370, 410}, {385, 415}, {397, 400}}, 7},
      {"near gaps everywhere: one text", {{397, 400}, {398, 400}, {397, 400}, {396, 400}}, 4},
      {"a short piece at the edge joins", {{380, 400}, {370, 400}, {385, 400}, {397, 400, 330}}, 7},
  };
  for (const Case& c : cases) {
    std::vector<TextItem> items;
    float y = 700;
    for (const Band& band : c.bands) {
      // Width is body_end - body_start, so the piece ends exactly at body_end.
      items.push_back(piece("body", band.body_start, band.body_end - band.body_start, 10, y));
      items.push_back(piece("frame", band.frame_x, 60, 10, y));
      y -= 14;
    }
    const std::vector<TextItem> out = clean_page_items(items);
    EXPECT_EQ(out.size(), c.items) << c.name;
    for (const TextItem& item : out)
      EXPECT_TRUE(item.text == "body" || item.text == "frame" || item.text == "body frame") << c.name;
  }
}

TEST(ItemPasses, SmallCapitalsAndOrdinals) {
  // A capital at size 10 followed by touching capitals at size 7 joins as small capitals;
  // lower-case letters at 7 do not. "21" followed by "ST" at size 6 joins as an ordinal, "XY" does
  // not.
  EXPECT_EQ(texts(clean_page_items({piece("H", 100, 7), piece("ELLO", 107, 20, 7)})), (Texts{"HELLO"}));
  EXPECT_EQ(texts(clean_page_items({piece("H", 100, 7), piece("ello", 107, 14, 7)})), (Texts{"H", "ello"}));
  EXPECT_EQ(texts(clean_page_items({piece("21", 100, 10), piece("ST", 110, 6, 6)})), (Texts{"21ST"}));
  EXPECT_EQ(texts(clean_page_items({piece("21", 100, 10), piece("XY", 110, 6, 6)})), (Texts{"21", "XY"}));
  // The last two arguments are the next piece's x and the text so far; size 5 against 10 is
  // rejected as too small.
  EXPECT_TRUE(is_small_caps_continuation(piece("H", 100, 7), piece("ELLO", 107, 20, 7), 107, "H"));
  EXPECT_FALSE(is_small_caps_continuation(piece("h", 100, 7), piece("ELLO", 107, 20, 7), 107, "h"));
  EXPECT_FALSE(is_small_caps_continuation(piece("H", 100, 7), piece("ELLO", 107, 20, 5), 107, "H"));  // too small
}

// One-letter pieces of the given width; gap i lies between letters i and i + 1 in font sizes (size
// 10). Gaps beyond the last letter are ignored.
std::vector<TextItem> spaced(const char* letters, std::vector<float> gaps, float width = 6) {
  std::vector<TextItem> out;
  float x = 100;
  for (std::size_t i = 0; letters[i]; ++i) {
    out.push_back(piece(std::string(1, letters[i]), x, width));
    if (i < gaps.size()) x += width + gaps[i] * 10;
  }
  return out;
}

TEST(ItemPasses, LetterSpacedCapitals) {
  // Even 0.3-size gaps between capitals close up. Alternating 0.1 and 0.45 gaps keep a space only
  // at the wide ones for six letters, while four letters with the same pattern all stay spaced.
  // Lower case stays spaced, and mixed letters and digits join.
  EXPECT_EQ(texts(clean_page_items(spaced("ABCDE", {0.3f, 0.3f, 0.3f, 0.3f}))), (Texts{"ABCDE"}));
  EXPECT_EQ(texts(clean_page_items(spaced("ABCDEF", {0.1f, 0.45f, 0.1f, 0.45f, 0.1f}))), (Texts{"AB CD EF"}));
  EXPECT_EQ(texts(clean_page_items(spaced("ABCD", {0.1f, 0.45f, 0.1f}))), (Texts{"A B C D"}));
  EXPECT_EQ(texts(clean_page_items(spaced("abcde", {0.3f, 0.3f, 0.3f, 0.3f}))), (Texts{"a b c d e"}));
  EXPECT_EQ(texts(clean_page_items(spaced("A1B2", {0.3f, 0.3f, 0.3f}))), (Texts{"A1B2"}));

  const std::vector<TextItem> six = spaced("ABCDEF", {0.1f, 0.45f, 0.1f, 0.45f, 0.1f});
  ItemRow row{1, 500, {0, 1, 2, 3, 4, 5}, false};
  // The gaps are 1 point and 4.5 points; the expected threshold 2.75 is their midpoint, (1 + 4.5)
  // / 2, and end is 5.
  const auto spacing = analyse_letter_spacing(six, row, 0);
  ASSERT_TRUE(spacing.has_value());
  EXPECT_EQ(spacing->end, 5u);
  EXPECT_NEAR(spacing->threshold, 2.75f, 1e-4f);
}

TEST(ItemPasses, ScriptDigitsJoinTheirWord) {
  // A size-6 "2" raised by 2 points after "x" becomes a superscript, and on the same baseline a
  // subscript; "10" raised by 3 maps digit by digit. After "(x)", or after a base of size 8, the
  // digit stays a piece of its own.
  EXPECT_EQ(texts(clean_page_items({piece("x", 100, 5), piece("2", 105, 3, 6, 502)})), (Texts{"x\u00B2"}));
  EXPECT_EQ(texts(clean_page_items({piece("x", 100, 5), piece("2", 105, 3, 6)})), (Texts{"x\u2082"}));
  EXPECT_EQ(texts(clean_page_items({piece("E=mc", 100, 25), piece("10", 125, 6, 6, 503)})), (Texts{"E=mc\u00B9\u2070"}));
  EXPECT_EQ(texts(clean_page_items({piece("(x)", 100, 15), piece("2", 115, 3, 6, 502)})), (Texts{"(x)", "2"}));
  EXPECT_EQ(texts(clean_page_items({piece("x", 100, 5, 8), piece("2", 105, 3, 6, 502)})), (Texts{"x", "2"}));

  // Small letters under the baseline are an index and join as they are.
  EXPECT_EQ(texts(clean_page_items({piece("V", 100, 6), piece("uh ", 106, 5, 6.5f, 499)})), (Texts{"Vuh "}));
  // Also joins when lowered by 1; a raised capital, a long word, a leading comma, an inner space
  // or a 4-point gap keep the small piece apart.
  EXPECT_EQ(texts(clean_page_items({piece("c", 100, 5), piece("j", 105, 2, 6.5f, 499)})), (Texts{"cj"}));
  EXPECT_EQ(texts(clean_page_items({piece("x", 100, 5), piece("T", 105, 3, 6, 503)})), (Texts{"x", "T"}));
  EXPECT_EQ(texts(clean_page_items({piece("V", 100, 6), piece("dh,j", 106, 5, 6.5f, 499)})), (Texts{"Vdh,j"}));
  EXPECT_EQ(texts(clean_page_items({piece("x", 100, 5), piece("abcdefg", 105, 9, 6, 499)})), (Texts{"x", "abcdefg"}));
  EXPECT_EQ(texts(clean_page_items({piece("x", 100, 5), piece(",a", 105, 3, 6, 499)})), (Texts{"x", ",a"}));
  EXPECT_EQ(texts(clean_page_items({piece("x", 100, 5), piece("a b", 105, 5, 6, 499)})), (Texts{"x", "a b"}));
  EXPECT_EQ(texts(clean_page_items({piece("x", 100, 5), piece("ab", 109, 3, 6, 499)})), (Texts{"x", "ab"}));

  // A raised small number before a word opens a footnote.
  EXPECT_EQ(texts(clean_page_items({piece("12", 100, 6, 6, 503), piece("Note", 106.5f, 20)})), (Texts{"\u00B9\u00B2 Note"}));
  EXPECT_EQ(texts(clean_page_items({piece("1", 100, 3, 6, 500), piece("Note", 103.5f, 20)})), (Texts{"1", "Note"}));
  EXPECT_EQ(texts(clean_page_items({piece("1", 100, 3, 6, 503), piece("Note", 110, 20)})), (Texts{"1", "Note"}));
  EXPECT_EQ(texts(clean_page_items({piece("1", 100, 3, 6, 503), piece("(a)", 103.5f, 20)})), (Texts{"1", "(a)"}));

  const std::vector<TextItem> out = attach_script_digits({piece("x", 100, 5), piece("2", 105, 3, 6, 502)});
  ASSERT_EQ(out.size(), 1u);
  // The joined width is 105 + 3 - 100 = 8, running from the word's start to the digit's end.
  EXPECT_EQ(out[0].width, 8);
  // A struck digit does not join a word that is not.
  TextItem struck = piece("2", 105, 3, 6, 502);
  struck.is_strikethrough = true;
  EXPECT_EQ(attach_script_digits({piece("x", 100, 5), struck}).size(), 2u);
}

// The first word's width as drawn goes with the run: the first piece's,
// running on into pieces joined to it without a space, unknown where a
// piece it runs into was not measured.
TEST(ItemPasses, FirstWordWidthFollowsTheJoinedPieces) {
  // Builds a piece like piece() and then sets first_word_width explicitly.
  const auto measured = [](std::string text, float x, float width, float first_word, float size = 10,
                           float y = 500) {
    TextItem item = piece(std::move(text), x, width, size, y);
    item.first_word_width = first_word;
    return item;
  };
  const struct {
    const char* name;
    std::vector<TextItem> pieces;
    std::string text;
    float first_word;
  } cases[] = {
      {"touching pieces of one word", {measured("M", 100, 9, 9), measured("eV and we", 109, 40, 10)}, "MeV and we", 19},
      {"a space parts them", {measured("50", 100, 10, 10), measured("MeV", 113, 20, 20)}, "50 MeV", 10},
      {"the word ends within the first piece", {measured("50 Me", 100, 25, 10), measured("V", 125, 7, 7)}, "50 MeV", 10},
      {"a piece not measured", {measured("M", 100, 9, 9), piece("eV and", 109, 30)}, "MeV and", -1},
      {"a raised index joins the word", {measured("x", 100, 5, 5), measured("2", 105, 3, 3, 6, 502)}, "x\u00B2", 8},
      {"a footnote mark opens the text", {measured("12", 100, 6, 6, 6, 503), measured("Note", 106.5f, 20, 20)},
       "\u00B9\u00B2 Note", 6},
  };
  for (const auto& c : cases) {
    const std::vector<TextItem> out = clean_page_items(c.pieces);
    ASSERT_EQ(out.size(), 1u) << c.name;
    EXPECT_EQ(out[0].text, c.text) << c.name;
    EXPECT_FLOAT_EQ(out[0].first_word_width, c.first_word) << c.name;
  }
}

// A displayed formula: the numerator "1" of a fraction sits 9 points above
// "= π", the square's "2" 4.4 above it, so the "2" bands with the
// numerator; it still joins the word it touches.
TEST(ItemPasses, ScriptDigitsJoinTheirWordFromAnotherBand) {
  struct Case {
    const char* name;
    TextItem digit;
    Texts want;
  } cases[] = {
      {"raised into the band above", piece("2", 335, 4, 8.5f, 675.5f), {"1", "= \u03C0\u00B2", "n"}},
      {"lowered into the band below", piece("2", 335, 4, 8.5f, 666.7f), {"1", "= \u03C0\u2082", "n"}},
      {"too far above", piece("2", 335, 4, 8.5f, 677.6f), {"1", "2", "= \u03C0", "n"}},
      {"not touching", piece("2", 338, 4, 8.5f, 675.5f), {"1", "2", "= \u03C0", "n"}},
      {"not small", piece("2", 335, 4, 10, 675.5f), {"1", "2", "= \u03C0", "n"}},
  };
  for (const Case& c : cases) {
    // "n" below comes first, so a lowered "2" bands with it.
    const std::vector<TextItem> items = {piece("1", 301.9f, 6, 12, 680.2f), piece("n", 300, 6, 12, 662), c.digit,
                                         piece("= \u03C0", 315, 20, 12, 671.1f)};
    std::vector<std::string> got = texts(clean_page_items(items));
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(ItemPasses, RightToLeftBandsAreWalkedFromTheRight) {
  // A zero-width point drawn at the right end joins the word left of it; a
  // word further left does not. Pass 3 leaves the band in x order. Hebrew,
  // Arabic and Arabic presentation forms alike.
  struct Row {
    const char* right;
    const char* point;
    const char* left;
  } rows[] = {
      {"\u05E9\u05DC\u05D5\u05DD", "\u05B8", "\u05E2\u05D5\u05DC\u05DD"},
      {"\u0633\u0644\u0627\u0645", "\u064E", "\u0639\u0627\u0644\u0645"},
      {"\uFEB3\uFEE0\uFE8E\uFEE1", "\uFE76", "\uFECB\uFE8E\uFEDF\uFEE2"},
  };
  for (const Row& r : rows) {
    // The right word spans 198–218, the zero-width point sits at 200 inside it, and the left word
    // spans 150–170, far from both.
    const std::vector<TextItem> out =
        clean_page_items({piece(r.right, 198, 20), piece(r.point, 200, 0), piece(r.left, 150, 20)});
    // In the joined text the point comes before the right word, yet the left word is still listed
    // first because the band ends in x order.
    EXPECT_EQ(texts(out), (Texts{r.left, std::string(r.point) + r.right})) << r.right;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].x, 200);
    // The joined item starts at the point's x, 200, and reaches the right word's end, 218, so its
    // width is 18.
    EXPECT_EQ(out[1].width, 18);
  }
}

TEST(ItemPasses, SpacedOutTextMeasuresNarrower) {
  // A spaced "a b" measured 30 comes down to 18. "abc", and CJK ideographs parted by a space, keep
  // 30. clean_page_items applies the same narrowing.
  EXPECT_EQ(clamp_spaced_item_width(piece("a b", 0, 30)), 18);
  EXPECT_EQ(clamp_spaced_item_width(piece("abc", 0, 30)), 30);
  EXPECT_EQ(clamp_spaced_item_width(piece("\u65E5 \u672C", 0, 30)), 30);
  EXPECT_EQ(clean_page_items({piece("a b", 0, 30)})[0].width, 18);
  EXPECT_EQ(clean_page_items({piece("abc", 0, 30)})[0].width, 30);
}

TEST(ItemPasses, PlaceholdersMergeOnlyWhenTouching) {
  // Image placeholders of size 0. The first spans 100–150, so the second merges only when it
  // starts at exactly 150, not at 150.1.
  TextItem a = piece("[Image: Im1]", 100, 50, 0);
  a.kind = ItemKind::image();
  TextItem b = a;
  b.x = 150;
  b.text = "[Image: Im2]";
  EXPECT_EQ(clean_page_items({a, b}).size(), 1u);
  b.x = 150.1f;
  EXPECT_EQ(clean_page_items({a, b}).size(), 2u);
}

TEST(ItemPasses, EarlyWordBreak) {
  // Leading spaces before a word, or a hyphen inside one, count as a break; a single word, or a
  // 26-letter word before the space, does not.
  EXPECT_TRUE(has_early_word_break("  jumps over"));
  EXPECT_TRUE(has_early_word_break("well-known"));
  EXPECT_FALSE(has_early_word_break("word"));
  EXPECT_FALSE(has_early_word_break("abcdefghijklmnopqrstuvwxyz and"));
}

TEST(ItemPasses, TaggedPiecesThatJumpBackKeepContentOrder) {
  // "jumps over" at x 140 starts left of "a" at 150, so an x sort would move it before "a".
  std::vector<TextItem> items{piece("The", 100, 18), piece("quick", 122, 25), piece("a", 150, 5),
                              piece("jumps over", 140, 30)};
  for (TextItem& it : items) it.mcid = 3;
  const ItemRow row{1, 500, {0, 1, 2, 3}, false};
  // All pieces share mcid 3, and the check holds, so banding keeps the items in input order 0, 1,
  // 2, 3.
  EXPECT_TRUE(row_keeps_content_order(items, row));
  const std::vector<ItemRow> rows = order_item_rows(items);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].keep_content_order);
  EXPECT_EQ(rows[0].items, (std::vector<std::size_t>{0, 1, 2, 3}));

  std::vector<TextItem> untagged = items;
  for (TextItem& it : untagged) it.mcid.reset();
  // Without mcids, or when the piece after the jump starts with a capital, content order is not
  // kept.
  EXPECT_FALSE(row_keeps_content_order(untagged, row));
  std::vector<TextItem> upper = items;
  upper[3].text = "Jumps over";
  EXPECT_FALSE(row_keeps_content_order(upper, row));
  // After a bullet, a short piece before the jump is enough.
  std::vector<TextItem> bulleted{piece("\u2022", 100, 5), piece("Item", 110, 20), piece("Jumps over", 105, 40)};
  for (TextItem& it : bulleted) it.mcid = 1;
  EXPECT_TRUE(row_keeps_content_order(bulleted, ItemRow{1, 500, {0, 1, 2}, false}));
}

// 200,000 pieces, each on its own baseline or all on one: banding and
// merging stay near-linear.
TEST(ItemPasses, ManyBandsAndLongBandsFinish) {
  std::vector<TextItem> lines;
  // Baselines 6 points apart each form their own band, so nothing merges and all 200,000 pieces
  // come back.
  for (int i = 0; i < 200000; ++i) lines.push_back(piece("w", 0, 5, 10, static_cast<float>(i) * 6));
  EXPECT_EQ(clean_page_items(lines).size(), 200000u);
  std::vector<TextItem> one_line;
  // Alternating "A" and space pieces, each 1 wide at x = i, touch end to end and merge into one
  // item.
  for (int i = 0; i < 200000; ++i) one_line.push_back(piece(i % 2 ? " " : "A", static_cast<float>(i), 1));
  EXPECT_EQ(clean_page_items(one_line).size(), 1u);
}

}  // namespace
}  // namespace morvath
