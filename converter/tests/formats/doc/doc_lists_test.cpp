// List tables, list numbering and list paragraphs.

#include <gtest/gtest.h>

#include "doc_test_util.h"
#include "formats/doc/list_numbering.h"
#include "formats/doc/list_tables.h"

namespace doc_test {
namespace {

using converter::testing::concat;
using converter::testing::DocLevelLayout;
using converter::testing::DocLfoLayout;
using converter::testing::DocLfoLevelLayout;
using converter::testing::DocListLayout;
using converter::testing::sprm;
using converter::testing::sprm_u16;

std::string text_of(const DocListLevel& level) {
  std::string out;
  if (!level.number_text) return out;
  for (const DocNumberTextPiece& p : *level.number_text) {
    out += p.is_level ? "<" + std::to_string(p.level) + ">" : p.literal;
  }
  return out;
}

// Nine levels, level k numbered in the given style with "k." style text
// that shows every level above it ("<0>.<1>." for level 1).
DocListLayout outline_list(std::int32_t lsid, std::uint8_t nfc = 0) {
  DocListLayout list;
  list.lsid = lsid;
  for (int k = 0; k < 9; ++k) {
    DocLevelLayout level;
    level.nfc = nfc;
    for (int j = 0; j <= k; ++j) {
      level.text += static_cast<char16_t>(j);
      level.text += u'.';
    }
    list.levels.push_back(level);
  }
  return list;
}

std::unordered_map<std::uint16_t, DocListOverride> overrides_of(const DocBuilder& b) {
  const ByteVec word = b.word_stream();
  const ByteVec table = b.table_stream();
  return doc_read_list_overrides(*doc_read_fib(word), table);
}

TEST(DocListTables, Levels) {
  DocBuilder b;
  set_text(b, u"x\r");
  DocListLayout simple;
  simple.lsid = 7;
  simple.levels.push_back(DocLevelLayout{1, 0, 0, 0, std::u16string(u"\x00.", 2)});
  b.add_list(simple);
  DocListLayout mixed;
  mixed.lsid = 8;
  mixed.levels = {DocLevelLayout{3, 23, 0, 0, u"\xF0B7"}, DocLevelLayout{1, 255, 0, 0, u"zz"},
                  DocLevelLayout{1, 5, 0x0C, 1, std::u16string(u"(\x01\x09\x85)", 5)}};
  for (int k = 3; k < 9; ++k) mixed.levels.push_back(DocLevelLayout{});
  b.add_list(mixed);
  DocLfoLayout a;
  a.lsid = 7;
  DocLfoLayout c;
  c.lsid = 8;
  DocLfoLayout none;
  none.lsid = 99;
  none.levels.push_back(DocLfoLevelLayout{5, 2, true, std::nullopt});
  b.add_lfo(a);
  b.add_lfo(c);
  b.add_lfo(none);
  const auto overrides = overrides_of(b);
  ASSERT_EQ(overrides.size(), 3u);

  const DocListOverride& first = overrides.at(1);
  EXPECT_EQ(first.lsid, 7);
  for (const DocListLevel& level : first.levels) {
    EXPECT_EQ(text_of(level), "<0>.");
    EXPECT_EQ(level.style, 1);
  }
  const DocListOverride& second = overrides.at(2);
  EXPECT_EQ(second.levels[0].style, 0);
  EXPECT_EQ(second.levels[0].start, 3u);
  EXPECT_EQ(text_of(second.levels[0]), "");
  EXPECT_EQ(second.levels[1].style, doc_no_number);
  EXPECT_EQ(text_of(second.levels[1]), "");
  // Ordinal is decimal; tab and C1 units are dropped; flags are read.
  EXPECT_EQ(second.levels[2].style, 1);
  EXPECT_EQ(text_of(second.levels[2]), "(<1>)");
  EXPECT_TRUE(second.levels[2].legal);
  EXPECT_EQ(second.levels[2].no_restart, 1u);
  EXPECT_EQ(second.levels[2].restart_limit, 1u);

  // No list with that lsid: nine defaults, the complement of the ilfo, and
  // the start the override gives.
  const DocListOverride& third = overrides.at(3);
  EXPECT_EQ(third.lsid, static_cast<std::int32_t>(~3u));
  EXPECT_EQ(third.levels[0].style, 0);
  EXPECT_EQ(third.levels[2].start, 5u);
  EXPECT_EQ(third.start_overrides[2], 5u);
  EXPECT_FALSE(third.start_overrides[0]);
}

TEST(DocListTables, PlaceholderNeedsItsPosition) {
  // A unit below 9 that rgbxchNums does not list is dropped.
  ByteVec lvl(28, 0);
  lvl[4] = 0;
  converter::testing::put_u16(lvl, 2);
  converter::testing::put_u16(lvl, 0);
  converter::testing::put_u16(lvl, u'.');
  const auto parsed = doc_parse_lvl(lvl, 0);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(text_of(parsed->level), ".");
  EXPECT_EQ(parsed->next, lvl.size());
  EXPECT_FALSE(doc_parse_lvl(ByteVec(27, 0), 0));
  ByteVec cut = lvl;
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(doc_parse_lvl(cut, 0));
}

TEST(DocListNumbering, Counters) {
  DocListOverride ov;
  ov.lsid = 5;
  for (int k = 0; k < 9; ++k) {
    ov.levels[k].style = 1;
    auto text = std::make_shared<DocNumberText>();
    for (int j = 0; j <= k; ++j) {
      text->push_back({true, static_cast<std::uint8_t>(j), {}});
      text->push_back({false, 0, "."});
    }
    ov.levels[k].number_text = text;
  }
  DocListCounters counters;
  auto next = [&](std::uint32_t ilvl, const DocListOverride& o, std::uint16_t ilfo = 1) {
    const DocListNumber n = doc_next_list_number(counters, ilfo, o, ilvl);
    return std::to_string(n.number) + (n.label ? "<" + *n.label + ">" : "");
  };
  EXPECT_EQ(next(0, ov), "1");
  EXPECT_EQ(next(0, ov), "2");
  EXPECT_EQ(next(1, ov), "1<2.1.>");
  EXPECT_EQ(next(1, ov), "2<2.2.>");
  EXPECT_EQ(next(0, ov), "3");
  EXPECT_EQ(next(1, ov), "1<3.1.>");

  // A level that does not restart keeps counting under a new upper item.
  DocListOverride keep = ov;
  keep.lsid = 6;
  keep.levels[1].no_restart = 1;
  EXPECT_EQ(next(0, keep, 2), "1");
  EXPECT_EQ(next(1, keep, 2), "1<1.1.>");
  EXPECT_EQ(next(0, keep, 2), "2");
  EXPECT_EQ(next(1, keep, 2), "2<2.2.>");

  // Legal numbering writes an upper-roman level in decimal.
  DocListOverride legal = ov;
  legal.lsid = 7;
  legal.levels[0].style = 5;
  EXPECT_EQ(next(0, legal, 3), "1");
  EXPECT_EQ(next(1, legal, 3), "1<I.1.>");
  legal.levels[1].legal = true;
  EXPECT_EQ(next(1, legal, 3), "2<1.2.>");

  // Two overrides of one list share counters; a start override applies to
  // the first item of its own override only.
  DocListOverride second = ov;
  second.start_overrides[0] = 10;
  EXPECT_EQ(next(0, second, 4), "10");
  EXPECT_EQ(next(0, second, 4), "11");
  EXPECT_EQ(next(0, ov), "12");

  // Levels past 8 count as level 8 and restart nothing.
  DocListOverride deep = ov;
  deep.lsid = 8;
  EXPECT_EQ(next(12, deep, 5), "1<1.1.1.1.1.1.1.1.1.>");
  EXPECT_EQ(next(12, deep, 5), "2<1.1.1.1.1.1.1.1.2.>");
}

// A document of list paragraphs: style of each level by nfc.
TEST(DocListParagraphs, ItemsAndLabels) {
  DocBuilder b;
  b.add_list(outline_list(11));
  DocListLayout paren;
  paren.lsid = 12;
  paren.levels.push_back(DocLevelLayout{1, 4, 0, 0, std::u16string(u"\x00)", 2)});
  b.add_list(paren);
  b.add_lfo(DocLfoLayout{11, {}});
  b.add_lfo(DocLfoLayout{12, {}});
  auto item = [](std::uint16_t ilfo, std::uint8_t ilvl) { return concat({sprm_u16(0x460B, ilfo), sprm(0x260A, {ilvl})}); };
  paragraphs(b, {{u"one", 0, item(1, 0)},
                 {u"two", 0, item(1, 0)},
                 {u"two a", 0, item(1, 1)},
                 {u"two b", 0, item(1, 1)},
                 {u"three", 0, item(1, 0)},
                 {u"", 0, {}},
                 {u"four", 0, item(1, 0)},
                 {u"a", 0, item(2, 0)},
                 {u"b", 0, item(2, 0)},
                 {u"no override", 0, item(9, 0)},
                 {u"plain F801", 0, item(0xF801, 0)},
                 {u"plain 0", 0, item(0, 0)}});
  EXPECT_EQ(describe(read_ok(b).blocks),
            "L1@1[P(one); P(two) L1@1[<2.1.>P(two a); <2.2.>P(two b)]; P(three)] "
            "L1@4[P(four)] La@1[<a)>P(a); <b)>P(b)] L*@1[P(no override)] P(plain F801) P(plain 0)");
}

TEST(DocListParagraphs, NumberedHeadings) {
  DocBuilder b;
  b.add_list(outline_list(21));
  DocListLayout bullets;
  bullets.lsid = 22;
  bullets.levels.push_back(DocLevelLayout{1, 23, 0, 0, u"\xF0B7"});
  b.add_list(bullets);
  b.add_lfo(DocLfoLayout{21, {}});
  b.add_lfo(DocLfoLayout{22, {}});
  converter::testing::DocStyleLayout h2;
  h2.istd = 2;
  h2.sti = 2;
  h2.name = u"heading 2";
  h2.chpx = sprm(0x0835, {1});
  b.add_style(h2);
  auto item = [](std::uint16_t ilfo) { return concat({sprm_u16(0x460B, ilfo), sprm(0x260A, {0})}); };
  const std::vector<std::uint32_t> fcs = paragraphs(b, {{u"A", 2, item(1)},
                                                        {u"B", 2, item(1)},
                                                        {u"C", 2, item(1)},
                                                        {u"Bullet heading", 2, item(2)},
                                                        {u"Outline 0", 0, sprm(0x2640, {0})},
                                                        {u"Outline 9", 0, sprm(0x2640, {9})}});
  // The heading style's own bold is not repeated in the heading.
  b.add_chpx_run(fcs[0], fcs[1], sprm(0x0835, {1}));
  EXPECT_EQ(describe(read_ok(b).blocks), "H2(1. A) H2(2. B) H2(3. C) H2(Bullet heading) H1(Outline 0) P(Outline 9)");
}

}  // namespace
}  // namespace doc_test
