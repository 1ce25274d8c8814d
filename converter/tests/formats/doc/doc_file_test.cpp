// The file level: compound file, FIB, table stream choice, encryption,
// piece table, code pages and text decoding.

#include <gtest/gtest.h>

#include "conversion_limits.h"
#include "convert.h"
#include "doc_test_util.h"
#include "support/cfb_writer.h"

namespace doc_test {
namespace {

using converter::testing::CfbWriter;
using converter::testing::doc_text_start;
using converter::testing::put_u16;
using converter::testing::put_u32;

ByteVec file_with_word(ByteVec word) {
  CfbWriter cfb;
  cfb.add_stream("WordDocument", std::move(word));
  return cfb.build();
}

TEST(DocFile, EntryErrors) {
  // Not a compound file at all.
  const ByteVec junk = {'n', 'o', 't', ' ', 'o', 'l', 'e'};
  auto r = read_bytes(junk);
  ASSERT_FALSE(r);
  const auto* m = r.error().get_if<errors::Malformed>();
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->part);
  EXPECT_EQ(m->detail.rfind("not an OLE2 compound file: ", 0), 0u) << m->detail;

  // A compound file without the main stream.
  CfbWriter other;
  other.add_stream("Other", std::string_view("x"));
  r = read_bytes(other.build());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ConvertError::missing_part("WordDocument"));

  const ConvertError bad_magic = ConvertError::malformed(std::string("WordDocument"), "invalid FIB magic");
  for (const ByteVec& word : {ByteVec{0xEC}, ByteVec{0xEC, 0xA4}, ByteVec(600, 0)}) {
    r = read_bytes(file_with_word(word));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), bad_magic);
  }
}

TEST(DocFile, RouteTakesEverythingButRtf) {
  // Short inputs and near-RTF are the Word reader's to refuse.
  for (std::string_view input : {"{\\rt", "", "\xD0\xCF"}) {
    auto md = to_markdown_bytes(as_bytes(input), DocumentFormat::Doc);
    ASSERT_FALSE(md) << input;
    const auto* m = md.error().get_if<errors::Malformed>();
    ASSERT_TRUE(m) << md.error().debug_string();
    EXPECT_EQ(m->detail.rfind("not an OLE2 compound file: ", 0), 0u) << m->detail;
  }
  DocBuilder b;
  set_text(b, u"Routed\r");
  const ByteVec file = b.build();
  auto md = to_markdown_bytes(file, DocumentFormat::Doc);
  ASSERT_TRUE(md);
  EXPECT_EQ(*md, "Routed\n");
}

TEST(DocFile, ShortStreamsReadAsEmptyDocuments) {
  for (std::size_t size : {2u, 11u, 31u}) {
    ByteVec word(size, 0);
    word[0] = 0xEC;
    word[1] = 0xA5;
    auto r = read_bytes(file_with_word(word));
    ASSERT_TRUE(r) << size << r.error().debug_string();
    EXPECT_TRUE(r->blocks.empty());
  }
}

TEST(DocFile, EncryptedBeforeAnyOtherStream) {
  DocBuilder b;
  set_text(b, u"secret\r");
  b.flags |= 0x0100;
  b.write_table = false;
  auto r = read(b);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ConvertError::encrypted());
}

TEST(DocFile, TableStreamChoice) {
  // The flag names 1Table; a file that has only 0Table is still read.
  DocBuilder b;
  set_text(b, u"Hello\r");
  const ByteVec word = b.word_stream();
  const ByteVec table = b.table_stream();
  for (const char* name : {"1Table", "0Table"}) {
    CfbWriter cfb;
    cfb.add_stream("WordDocument", word);
    cfb.add_stream(name, table);
    auto r = read_bytes(cfb.build());
    ASSERT_TRUE(r) << name;
    EXPECT_EQ(describe(r->blocks), "P(Hello)") << name;
  }
  // A Clx the FIB names but no table stream to hold it.
  auto r = read_bytes(file_with_word(word));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), malformed_error_no_part("Clx out of bounds"));
}

TEST(DocFile, TextWithoutPieceTableComesFromFcMinToFcMac) {
  DocBuilder b;
  b.write_clx = false;
  b.ccp_text = 6;
  b.add_word_bytes({'P', 'l', 'a', 'i', 'n', '\r'});
  EXPECT_EQ(describe(read_ok(b).blocks), "P(Plain)");
}

ByteVec clx_of(std::initializer_list<ByteVec> records) { return converter::testing::concat(records); }

ByteVec pcdt(const ByteVec& plc) {
  ByteVec out{0x02};
  put_u32(out, static_cast<std::uint32_t>(plc.size()));
  out.insert(out.end(), plc.begin(), plc.end());
  return out;
}

ByteVec one_piece_plc(std::uint32_t cps, std::uint32_t fc_field, std::uint16_t prm = 0) {
  ByteVec plc;
  put_u32(plc, 0);
  put_u32(plc, cps);
  put_u16(plc, 0);
  put_u32(plc, fc_field);
  put_u16(plc, prm);
  return plc;
}

TEST(DocFile, ClxDefects) {
  const ByteVec prc = {0x01, 0x03, 0x00, 0x35, 0x08, 0x01};
  struct Case {
    const char* name;
    ByteVec clx;
    const char* error;  // null: read
  };
  ByteVec short_plc = one_piece_plc(1, doc_text_start);
  short_plc.resize(15);
  ByteVec cp_only(16, 0);
  const Case cases[] = {
      {"only Prc records", prc, "malformed Clx"},
      {"unknown record", {0x03, 0, 0, 0, 0}, "malformed Clx"},
      {"Prc head cut", {0x01, 0x03}, "bad Prc"},
      {"Prc past the end", {0x01, 0x09, 0x00, 0x35}, "malformed Clx"},
      {"Pcdt head cut", {0x02, 0x10, 0x00}, "bad Pcdt"},
      {"PlcPcd past the end", {0x02, 0x40, 0x00, 0x00, 0x00, 1, 2, 3}, "PlcPcd out of bounds"},
      {"PlcPcd of 15 bytes", pcdt(short_plc), "empty piece table"},
      {"one piece", clx_of({prc, pcdt(one_piece_plc(3, doc_text_start))}), nullptr},
      {"PlcPcd of 16 bytes", pcdt(cp_only), nullptr},
  };
  for (const Case& c : cases) {
    DocBuilder b;
    b.ccp_text = 3;
    b.add_word_bytes(converter::testing::utf16le(u"ab\r"));
    b.set_raw_clx(c.clx);
    auto r = read(b);
    if (c.error) {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error(), malformed_error_no_part(c.error)) << c.name;
    } else {
      EXPECT_TRUE(r) << c.name << r.error().debug_string();
    }
  }
}

TEST(DocFile, PieceEncodingAndPosition) {
  // Bit 30 marks 8-bit text at half the offset; clear, UTF-16 at the offset.
  DocBuilder b;
  b.ccp_text = 3;
  const std::uint32_t fc8 = b.add_word_bytes({'x', 'y', '\r'});
  b.set_raw_clx(pcdt(one_piece_plc(3, (fc8 * 2) | 0x40000000u)));
  EXPECT_EQ(describe(read_ok(b).blocks), "P(xy)");

  DocBuilder w;
  w.ccp_text = 3;
  const std::uint32_t fc16 = w.add_word_bytes(converter::testing::utf16le(u"uv\r"));
  w.set_raw_clx(pcdt(one_piece_plc(3, fc16 | 0x80000000u)));  // bit 31 is ignored
  EXPECT_EQ(describe(read_ok(w).blocks), "P(uv)");
}

TEST(DocFile, PiecesPastTheStreamGiveTheirPositionsAway) {
  DocBuilder b;
  b.ccp_text = 6;
  b.add_piece(3, 0x7FFFFF00u, false);  // nowhere
  b.add_text(u"abc");
  b.add_text(u"d\r");
  // The first piece is skipped; the others take its positions, and the
  // last one is cut at the text total.
  EXPECT_EQ(describe(read_ok(b).blocks), "P(abcd)");
}

TEST(DocFile, TextTotalCountsEveryStory) {
  DocBuilder b;
  b.ccp_text = 4;
  b.add_text(u"one\rtwo\rthree\r");
  EXPECT_EQ(describe(read_ok(b).blocks), "P(one)");
}

TEST(DocFile, CodePagesOfEightBitPieces) {
  struct Case {
    const char* name;
    std::uint16_t lid;
    std::uint16_t lid_fe;
    bool far_east;
    ByteVec bytes;
    const char* text;
  };
  const Case cases[] = {
      {"English", 0x0409, 0, false, {'c', 'a', 'f', 0xE9}, "café"},
      {"Russian", 0x0419, 0, false, {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}, "Привет"},
      {"simplified Chinese", 0x0804, 0, false, {0xC4, 0xE3, 0xBA, 0xC3}, "你好"},
      {"traditional Chinese", 0x0404, 0, false, {0xA4, 0xA4, 0xA4, 0xE5}, "中文"},
      {"Japanese by lidFE", 0x0409, 0x0411, true, {0x82, 0xA0, 0x82, 0xA2}, "あい"},
      {"lidFE without the flag", 0x0409, 0x0411, false, {'a', 0xE9}, "aé"},
      {"Japanese lead byte at the end", 0x0411, 0, false, {'a', 0x82}, "a\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    DocBuilder b;
    b.lid = c.lid;
    b.lid_fe = c.lid_fe;
    if (c.far_east) b.flags |= 0x4000;
    b.add_text8(c.bytes);
    const std::uint32_t mark = b.add_text8({'\r'});
    (void)mark;
    b.ccp_text = 0;
    // Positions: a double-byte character takes two.
    b.ccp_text = static_cast<std::uint32_t>(c.bytes.size() + 1);
    EXPECT_EQ(describe(read_ok(b).blocks), std::string("P(") + c.text + ")") << c.name;
  }
}

TEST(DocFile, DoubleByteCharactersTakeTwoPositions) {
  // Two Shift_JIS characters (4 positions), then a UTF-16 piece; main text
  // ends after the first paragraph, so the CP count decides what is main.
  DocBuilder b;
  b.lid = 0x0411;
  b.add_text8({0x82, 0xA0, 0x82, 0xA2, '\r'});
  b.add_text(u"note\r");
  b.ccp_text = 5;
  b.ccp_ftn = 5;
  EXPECT_EQ(describe(read_ok(b).blocks), "P(あい)");
}

TEST(DocFile, Utf16Surrogates) {
  struct Case {
    std::u16string units;
    const char* text;
  };
  const Case cases[] = {
      {u"a\xD83D\xDE00z", "a\xF0\x9F\x98\x80z"},
      {u"\xD83D" u"A", "\xEF\xBF\xBD" "A"},
      {u"\xDE00" u"b", "\xEF\xBF\xBD" "b"},
  };
  for (const Case& c : cases) {
    DocBuilder b;
    set_text(b, c.units + u"\r");
    EXPECT_EQ(describe(read_ok(b).blocks), std::string("P(") + c.text + ")");
  }
}

TEST(DocFile, OverlappingPiecesStopAtTheStreamSize) {
  // Pieces that all name the same bytes would decode far more text than
  // the stream holds.
  DocBuilder b;
  const std::uint32_t fc = b.add_word_bytes(ByteVec(4096, 'a'));
  for (int i = 0; i < 100000; ++i) b.add_piece(4096, fc, true);
  b.ccp_text = 0xFFFFFFFFu;
  b.ccp_ftn = 0xFFFFFFFFu;
  auto r = read(b);
  ASSERT_FALSE(r);
  const auto* limit = r.error().get_if<errors::ResourceLimit>();
  ASSERT_TRUE(limit) << r.error().debug_string();
  EXPECT_EQ(limit->limit, limits::name::max_entry_bytes);
  EXPECT_EQ(limit->detail, "decoded text exceeds the WordDocument stream");
}

TEST(DocFile, PieceProperties) {
  // A Prm0 stands for one sprm; a Prm1 names a Prc of the Clx.
  DocBuilder b;
  b.add_prc(converter::testing::sprm(0x0836, {1}));  // italic
  b.add_text(u"bold ", (85 << 1) | 0x0100);           // isprm 85 (bold), operand 1
  b.add_text(u"italic ", 0x0001);                     // Prc 0
  b.add_text(u"plain ", 0x000B);                      // Prc 5 does not exist
  b.add_text(u"end\r", (42 << 1) | 0x0100);            // isprm 42: not one the reader uses
  b.ccp_text = 5 + 7 + 6 + 4;
  EXPECT_EQ(describe(read_ok(b).blocks), "P(b{bold }i{italic }plain end)");
}

}  // namespace
}  // namespace doc_test
