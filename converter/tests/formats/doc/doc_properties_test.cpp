// Sprms, property runs from the bin tables, and the style sheet.

#include <gtest/gtest.h>

#include "doc_test_util.h"
#include "formats/doc/property_runs.h"
#include "formats/doc/sprms.h"
#include "formats/doc/style_sheet.h"

namespace doc_test {
namespace {

using converter::testing::concat;
using converter::testing::DocStyleLayout;
using converter::testing::put_u16;
using converter::testing::sprm;
using converter::testing::sprm_u16;
using converter::testing::sprm_u32;

DocParagraphProps pap(const ByteVec& grpprl, const ByteVec* data = nullptr) {
  DocParagraphProps p;
  ByteView d = data ? ByteView(*data) : ByteView();
  doc_apply_pap_sprms(grpprl, data ? &d : nullptr, p);
  return p;
}

// sprmTDefTable with the given edges and tcgrf values.
ByteVec table_def(std::vector<std::int16_t> edges, std::vector<std::uint16_t> tcgrfs) {
  ByteVec op;
  op.push_back(static_cast<std::uint8_t>(edges.size() - 1));
  for (std::int16_t e : edges) put_u16(op, static_cast<std::uint16_t>(e));
  for (std::uint16_t t : tcgrfs) {
    put_u16(op, t);
    op.insert(op.end(), 18, 0);
  }
  ByteVec out;
  put_u16(out, 0xD608);
  put_u16(out, static_cast<std::uint16_t>(op.size() + 1));
  out.insert(out.end(), op.begin(), op.end());
  return out;
}

TEST(DocSprms, ParagraphProperties) {
  EXPECT_EQ(pap({0x16, 0x24, 0x01}).in_table, flag_on);
  EXPECT_EQ(pap({0x16, 0x24, 0x00}).in_table, flag_off);
  // An operand cut short keeps what came before.
  EXPECT_EQ(pap({0x16, 0x24, 0x01, 0x0B, 0x46, 0x05}).ilfo, std::nullopt);
  EXPECT_EQ(pap({0x16, 0x24, 0x01, 0x0B, 0x46, 0x05}).in_table, flag_on);

  const auto level0 = pap({0x40, 0x26, 0x00});
  EXPECT_EQ(level0.outline_heading, flag_on);
  EXPECT_EQ(level0.outline_level, 1);
  const auto level9 = pap({0x40, 0x26, 0x09});
  EXPECT_EQ(level9.outline_heading, flag_off);
  EXPECT_EQ(level9.outline_level, 10);

  const auto list = pap(concat({sprm_u16(0x460B, 3), sprm(0x260A, {2})}));
  EXPECT_EQ(list.ilfo, 3);
  EXPECT_EQ(list.ilvl, 2);

  EXPECT_EQ(pap(concat({sprm_u32(0x6649, 0x7FFFFFFF), sprm_u32(0x664A, 1)})).itap, 0x7FFFFFFF);
  EXPECT_EQ(pap(concat({sprm_u32(0x664A, 2), sprm_u32(0x664A, 0xFFFFFFFF)})).itap, 1);

  // Huge PAPX: the grpprl lies in the Data stream.
  ByteVec data = {0, 0};
  put_u16(data, 3);
  data.insert(data.end(), {0x17, 0x24, 0x01});
  EXPECT_EQ(pap(sprm_u32(0x6646, 2), &data).ttp, flag_on);
  EXPECT_EQ(pap(sprm_u32(0x6646, 2)).ttp, flag_unset);
  EXPECT_EQ(pap(sprm_u32(0x6646, 3), &data).ttp, flag_unset);
}

TEST(DocSprms, TableDefinitions) {
  const auto two = pap(table_def({0, 2000, 5000}, {0x0000, 0x0060}));
  ASSERT_TRUE(two.table_def);
  EXPECT_EQ(two.table_def->cell_edges, (std::vector<std::int16_t>{0, 2000, 5000}));
  ASSERT_EQ(two.table_def->cell_merges.size(), 2u);
  EXPECT_TRUE(two.table_def->cell_merges[1].vertical_restart);
  EXPECT_FALSE(two.table_def->cell_merges[0].vertical_restart);

  const auto merged = pap(table_def({0, 10, 20}, {0x0002, 0x0001}));
  EXPECT_TRUE(merged.table_def->cell_merges[0].horizontal_first);
  EXPECT_TRUE(merged.table_def->cell_merges[1].horizontal_merged);

  // Too many cells, or an operand that stops inside the edges: ignored.
  std::vector<std::int16_t> edges(65, 0);
  EXPECT_FALSE(pap(table_def(edges, {})).table_def);
  ByteVec cut = table_def({0, 10, 20}, {});
  cut.resize(cut.size() - 1);
  cut[2] = static_cast<std::uint8_t>(cut.size() - 3);
  EXPECT_FALSE(pap(cut).table_def);

  // The header flag survives a later definition, and creates one alone.
  const auto header = pap(concat({sprm(0x3404, {1}), table_def({0, 10}, {0})}));
  ASSERT_TRUE(header.table_def);
  EXPECT_TRUE(header.table_def->header);
  EXPECT_FALSE(pap(sprm(0x3404, {0})).table_def);

  // Vertical merge of one cell.
  ByteVec vm = concat({table_def({0, 10, 20}, {0, 0}), {0x2B, 0xD6, 0x02, 0x01, 0x03}});
  EXPECT_TRUE(pap(vm).table_def->cell_merges[1].vertical_restart);
}

TEST(DocSprms, CharacterToggles) {
  const TextFlags bold_style{1, 0, 0, 0};
  const TextFlags none{};
  struct Case {
    ByteVec grpprl;
    TextFlags current, style, expected;
  };
  const Case cases[] = {
      {sprm(0x0835, {0x81}), bold_style, bold_style, none},
      {sprm(0x0835, {0x80}), none, bold_style, bold_style},
      {sprm(0x0835, {0x7F}), bold_style, bold_style, bold_style},
      {concat({sprm(0x0836, {1}), sprm(0x0837, {1}), sprm(0x0836, {0})}), none, none, TextFlags{0, 0, 1, 0}},
      {{0x35}, bold_style, none, bold_style},
  };
  for (const Case& c : cases) EXPECT_EQ(doc_chp_toggles(c.grpprl, c.current, c.style), c.expected);
}

TEST(DocSprms, WalkSizes) {
  // Each sprm class has its own operand size; a variable one names it.
  const ByteVec grpprl = concat({sprm(0x0835, {1}), sprm_u16(0x4A30, 7), sprm(0xE000, {1, 2, 3}),
                                 sprm_u32(0x6A03, 9), sprm(0xC600, {2, 0xAA, 0xBB}), sprm(0x0836, {1})});
  std::vector<std::uint16_t> seen;
  doc_walk_sprms(grpprl, [&](std::uint16_t s, ByteView) { seen.push_back(s); });
  EXPECT_EQ(seen, (std::vector<std::uint16_t>{0x0835, 0x4A30, 0xE000, 0x6A03, 0xC600, 0x0836}));
}

TEST(DocRuns, BinTables) {
  DocBuilder b;
  const std::uint32_t fc = set_text(b, u"Bold plain\r");
  b.add_chpx_run(fc, fc + 8, sprm(0x0835, {1}));
  b.add_chpx_run(fc + 8, fc + 22, {});
  b.add_papx_run(fc, fc + 22, 0, sprm(0x2416, {1}));
  const ByteVec word = b.word_stream();
  const ByteVec table = b.table_stream();
  const auto fib = doc_read_fib(word);
  ASSERT_TRUE(fib);
  const auto chpx = doc_read_bin_table(*fib, table, 250, false, {});
  ASSERT_EQ(chpx.size(), 2u);
  EXPECT_EQ(chpx[0].fc_start, fc);
  EXPECT_EQ(chpx[0].grpprl.size(), 3u);
  EXPECT_TRUE(chpx[1].grpprl.empty());
  const auto papx = doc_read_bin_table(*fib, table, 258, true, {});
  ASSERT_EQ(papx.size(), 1u);
  ASSERT_TRUE(papx[0].props);
  EXPECT_EQ(papx[0].props->in_table, flag_on);

  // A page listed many times is read once.
  ByteVec repeated = table;
  const std::uint32_t at = word[250] | (word[251] << 8);
  const std::uint32_t pn = table[at + 8] | (table[at + 9] << 8);
  ByteVec plc;
  for (int i = 0; i < 1001; ++i) converter::testing::put_u32(plc, fc);
  for (int i = 0; i < 1000; ++i) converter::testing::put_u32(plc, pn);
  ByteVec word2 = word;
  const auto new_at = static_cast<std::uint32_t>(repeated.size());
  repeated.insert(repeated.end(), plc.begin(), plc.end());
  for (int i = 0; i < 4; ++i) word2[250 + i] = static_cast<std::uint8_t>(new_at >> (8 * i));
  for (int i = 0; i < 4; ++i) word2[254 + i] = static_cast<std::uint8_t>(plc.size() >> (8 * i));
  const auto fib2 = doc_read_fib(word2);
  EXPECT_EQ(doc_read_bin_table(*fib2, repeated, 250, false, {}).size(), 2u);

  // Bin tables too short or past the table stream give nothing.
  for (int i = 0; i < 4; ++i) word2[254 + i] = static_cast<std::uint8_t>(7 >> (8 * i));
  EXPECT_TRUE(doc_read_bin_table(*doc_read_fib(word2), repeated, 250, false, {}).empty());
  for (int i = 0; i < 4; ++i) word2[254 + i] = static_cast<std::uint8_t>((plc.size() + 4) >> (8 * i));
  EXPECT_TRUE(doc_read_bin_table(*doc_read_fib(word2), repeated, 250, false, {}).empty());
}

TEST(DocRuns, FormattingOfText) {
  DocBuilder b;
  const std::uint32_t fc = set_text(b, u"Hal\x09" u"f\x1E" u"bold\x1F" u"x\r");
  b.add_chpx_run(fc, fc + 8, {});
  b.add_chpx_run(fc + 8, fc + 12, sprm(0x0835, {1}));
  b.add_chpx_run(fc + 12, fc + 16, sprm(0x0835, {1}));  // same flags: one text
  b.add_chpx_run(fc + 16, fc + 26, sprm(0x0835, {1}));
  EXPECT_EQ(describe(read_ok(b).blocks), "P(Hal b{f-boldx})");
}

DocStyleLayout style(std::uint16_t istd, std::uint16_t sti, std::uint16_t base, std::u16string name, ByteVec papx = {},
                     ByteVec chpx = {}) {
  DocStyleLayout s;
  s.istd = istd;
  s.sti = sti;
  s.base = base;
  s.name = std::move(name);
  s.papx = std::move(papx);
  s.chpx = std::move(chpx);
  return s;
}

DocStyleSheet sheet_of(const DocBuilder& b) {
  const ByteVec word = b.word_stream();
  const ByteVec table = b.table_stream();
  return doc_read_style_sheet(*doc_read_fib(word), table);
}

TEST(DocStyles, Resolution) {
  DocBuilder b;
  set_text(b, u"x\r");
  b.add_style(style(0, 0, 0xFFF, u"Normal"));
  b.add_style(style(1, 1, 0, u"heading 1", {}, sprm(0x0835, {1})));
  b.add_style(style(2, 0xFFE, 1, u"My heading", {}, sprm(0x0835, {0x81})));
  b.add_style(style(3, 2, 1, u"heading 2", {}, sprm(0x0835, {0x80})));
  b.add_style(style(4, 0xFFE, 0, u"Outline", sprm(0x2640, {0})));
  b.add_style(style(5, 0xFFE, 4, u"Under outline"));
  b.add_style(style(6, 0xFFE, 0, u"Quote"));
  b.add_style(style(7, 0xFFE, 6, u"Under quote"));
  b.add_style(style(9, 0xFFE, 8, u"Base is empty", {}, sprm(0x0836, {1})));
  const DocStyleSheet sheet = sheet_of(b);
  EXPECT_EQ(sheet.at(1).heading_level, 1);
  EXPECT_EQ(sheet.at(1).flags.bold, 1);
  EXPECT_EQ(sheet.at(2).heading_level, 1);
  EXPECT_EQ(sheet.at(2).flags.bold, 0);
  EXPECT_EQ(sheet.at(3).heading_level, 2);
  EXPECT_EQ(sheet.at(3).flags.bold, 1);
  EXPECT_EQ(sheet.at(4).props.outline_heading, flag_on);
  EXPECT_EQ(sheet.at(5).props.outline_heading, flag_on);
  EXPECT_EQ(sheet.at(6).block_style, BlockStyle::Quote);
  EXPECT_EQ(sheet.at(7).block_style, BlockStyle::Quote);
  EXPECT_EQ(sheet.at(9).flags, (TextFlags{0, 1, 0, 0}));
  EXPECT_EQ(sheet.at(8).flags, TextFlags{});  // empty slot: the defaults
  EXPECT_EQ(sheet.styles.count(8), 0u);
}

TEST(DocStyles, CyclesResolveTheSameWhateverTheOrder) {
  // Two styles that name each other: the walk starts at the lower istd,
  // so the other one is applied first for it.
  DocBuilder b;
  set_text(b, u"x\r");
  b.add_style(style(1, 0xFFE, 2, u"A", {}, sprm(0x0835, {1})));
  b.add_style(style(2, 0xFFE, 1, u"B", {}, sprm(0x0835, {0x81})));
  b.add_style(style(3, 0xFFE, 3, u"Self", {}, sprm(0x0837, {1})));
  const DocStyleSheet sheet = sheet_of(b);
  // For 1: B (not bold from the defaults: 0x81 gives bold) then A (bold).
  EXPECT_EQ(sheet.at(1).flags.bold, 1);
  // 2 was entered while resolving 1: B alone.
  EXPECT_EQ(sheet.at(2).flags.bold, 1);
  EXPECT_EQ(sheet.at(3).flags.strike, 1);

  // The same styles in another map order give the same sheet.
  const ByteVec word = b.word_stream();
  const ByteVec table = b.table_stream();
  auto raw = doc_read_raw_styles(*doc_read_fib(word), table);
  std::unordered_map<std::uint16_t, DocStyle> reordered;
  reordered.rehash(97);
  for (std::uint16_t istd : {3, 2, 1}) reordered[istd] = raw.at(istd);
  const DocStyleSheet again = doc_resolve_styles(reordered);
  for (std::uint16_t istd : {1, 2, 3}) EXPECT_EQ(again.at(istd).flags, sheet.at(istd).flags) << istd;
}

TEST(DocStyles, StyleSheetDefects) {
  // Names start at the size the header gives when it is 11 or more.
  DocBuilder b;
  set_text(b, u"x\r");
  b.add_style(style(0, 0, 0xFFF, u"Normal"));
  b.add_style(style(1, 0xFFE, 0, u"Block Text"));
  ByteVec word = b.word_stream();
  ByteVec table = b.table_stream();
  const DocStyleSheet sheet = doc_read_style_sheet(*doc_read_fib(word), table);
  EXPECT_EQ(sheet.at(1).block_style, BlockStyle::Quote);

  // Truncated: the styles before the cut stay.
  const std::uint32_t fc = word[162] | (word[163] << 8);
  const std::uint32_t lcb = word[166] | (word[167] << 8);
  for (std::uint32_t cut : {lcb - 1, 5u}) {
    ByteVec short_word = word;
    short_word[166] = static_cast<std::uint8_t>(cut);
    short_word[167] = static_cast<std::uint8_t>(cut >> 8);
    const DocStyleSheet partial = doc_read_style_sheet(*doc_read_fib(short_word), table);
    EXPECT_EQ(partial.styles.count(1), 0u) << cut;
    EXPECT_EQ(partial.styles.count(0), cut > 5 ? 1u : 0u) << cut;
  }
  (void)fc;
}

}  // namespace
}  // namespace doc_test
