// The body builder: fields, notes, tables, pictures and paragraph kinds.

#include <gtest/gtest.h>

#include "doc_test_util.h"

namespace doc_test {
namespace {

using converter::testing::concat;
using converter::testing::DocStyleLayout;
using converter::testing::put_u16;
using converter::testing::put_u32;
using converter::testing::sprm;
using converter::testing::sprm_u16;
using converter::testing::sprm_u32;

std::string body_of(std::u16string_view text) {
  DocBuilder b;
  set_text(b, text);
  return describe(read_ok(b).blocks);
}

TEST(DocBody, Characters) {
  const struct {
    std::u16string text;
    const char* blocks;
  } cases[] = {
      {u"a\x09" u"b\x1E" u"c\x1F" u"d\r", "P(a b-cd)"},
      {u"line\x0B" u"next\r", "P(line\\nnext)"},
      {u"page\x0C" u"column\x0E" u"end", "P(page) P(column) P(end)"},
      {u"\x02\x05\x08\x7F\x85 kept\r", "P( kept)"},
      {u"nbsp\xA0" u"soft\xAD" u"zw\x200B" u"x\r", "P(nbsp softzwx)"},
      {u"first\r\r\rsecond\r", "P(first) P(second)"},
  };
  for (const auto& c : cases) EXPECT_EQ(body_of(c.text), c.blocks);
}

TEST(DocBody, Fields) {
  const struct {
    std::u16string text;
    const char* blocks;
  } cases[] = {
      {u"see \x13 HYPERLINK \"https://example.com/\" \x14label\x15 now\r", "P(see [label](https://example.com/) now)"},
      {u"\x13 HYPERLINK \\l \"anchor\" \x14go\x15\r", "P([go](anchor))"},
      {u"\x13 PAGE \x14" u"7\x15\r", "P(7)"},
      {u"no result \x13 HYPERLINK \"x\" \x15!\r", "P(no result !)"},
      // A link inside a link's result keeps only its text.
      {u"\x13 HYPERLINK \"a\" \x14out \x13 HYPERLINK \"b\" \x14in\x15\x15\r", "P([out in](a))"},
      // Begun in one paragraph and ended in the next.
      {u"\x13 HYPERLINK \"u\" \x14one\rtwo\x15 three\r", "P([one](u)) P(two three)"},
      // Stray separators and ends do nothing.
      {u"a\x14" u"b\x15" u"c\r", "P(abc)"},
  };
  for (const auto& c : cases) EXPECT_EQ(body_of(c.text), c.blocks);
}

TEST(DocBody, DeepFieldNestingStaysLinear) {
  // Deeper than the open-field bound: the inner fields are counted only and
  // their text stays in the innermost open field's result.
  std::u16string text = u"\x13 HYPERLINK \"t\" \x14";
  for (int i = 0; i < 100000; ++i) text += u"\x13\x14";
  text += u"deep";
  for (int i = 0; i < 100000; ++i) text += u"\x15";
  text += u"\x15 after\r";
  const std::string got = body_of(text);
  EXPECT_TRUE(got == "P([deep](t) after)") << got.substr(0, 200);

  // The code of a field past the bound is text of the innermost open one.
  std::u16string codes;
  for (int i = 0; i < 64; ++i) codes += u"\x13\x14";
  codes += u"\x13 X \x14in\x15";
  for (int i = 0; i < 64; ++i) codes += u"\x15";
  codes += u"\r";
  EXPECT_EQ(body_of(codes), "P( X in)");
}

TEST(DocBody, ParagraphKinds) {
  DocBuilder b;
  auto named = [](std::uint16_t istd, std::u16string name) {
    DocStyleLayout s;
    s.istd = istd;
    s.name = std::move(name);
    return s;
  };
  b.add_style(named(1, u"Quote"));
  b.add_style(named(2, u"HTML Preformatted"));
  paragraphs(b, {{u"q1", 1}, {u"q2", 1}, {u"code a", 2}, {u"code b", 2}, {u"body", 0}, {u"q3", 1}});
  EXPECT_EQ(describe(read_ok(b).blocks), "Q[P(q1) P(q2)] C(code a\ncode b) P(body) Q[P(q3)]");
}

// Paragraph sprms of a table: cells end with 0x07, the row end is a 0x07
// paragraph with the row-end flag and the row's definition.
ByteVec in_cell() { return sprm(0x2416, {1}); }
ByteVec row_end(const ByteVec& def) { return concat({sprm(0x2416, {1}), sprm(0x2417, {1}), def}); }

ByteVec table_def(std::vector<std::int16_t> edges, std::vector<std::uint16_t> tcgrfs = {}) {
  ByteVec op;
  op.push_back(static_cast<std::uint8_t>(edges.size() - 1));
  for (std::int16_t e : edges) put_u16(op, static_cast<std::uint16_t>(e));
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    put_u16(op, k < tcgrfs.size() ? tcgrfs[k] : 0);
    op.insert(op.end(), 18, 0);
  }
  ByteVec out;
  put_u16(out, 0xD608);
  put_u16(out, static_cast<std::uint16_t>(op.size() + 1));
  out.insert(out.end(), op.begin(), op.end());
  return out;
}

TEST(DocTables, Rows) {
  const ByteVec def = table_def({0, 2000, 5000});
  const ByteVec header_def = concat({sprm(0x3404, {1}), def});
  const ByteVec merged = table_def({0, 2000, 5000}, {0x0002, 0x0001});
  struct Case {
    const char* name;
    std::vector<Para> paras;
    const char* blocks;
  };
  const Case cases[] = {
      {"two by two",
       {{u"before"}, {u"a\x07", 0, in_cell()}, {u"b\x07", 0, in_cell()}, {u"\x07", 0, row_end(def)},
        {u"c\x07", 0, in_cell()}, {u"d\x07", 0, in_cell()}, {u"\x07", 0, row_end(def)}, {u"after"}},
       "P(before) T1[P(a)|P(b) / P(c)|P(d)] P(after)"},
      {"declared header",
       {{u"h\x07", 0, in_cell()}, {u"h2\x07", 0, in_cell()}, {u"\x07", 0, row_end(header_def)},
        {u"x\x07", 0, in_cell()}, {u"y\x07", 0, in_cell()}, {u"\x07", 0, row_end(def)}},
       "T1[P(h)|P(h2) / P(x)|P(y)]"},
      {"merged across",
       {{u"wide\x07", 0, in_cell()}, {u"gone\x07", 0, in_cell()}, {u"\x07", 0, row_end(merged)},
        {u"c\x07", 0, in_cell()}, {u"d\x07", 0, in_cell()}, {u"\x07", 0, row_end(def)}},
       "T0[P(wide) P(gone){2x1}|^ / P(c)|P(d)]"},
      {"two paragraphs in a cell, blank cell, row-end text dropped",
       {{u"p1", 0, in_cell()}, {u"p2\x07", 0, in_cell()}, {u" \x07", 0, in_cell()},
        {u"dropped\x07", 0, row_end(def)}},
       "T0[P(p1) P(p2)|]"},
      {"unfinished row",
       {{u"a\x07", 0, in_cell()}, {u"b\x07", 0, in_cell()}, {u"\x07", 0, row_end(def)}, {u"c\x07", 0, in_cell()},
        {u"half", 0, in_cell()}},
       "T0[P(a){2x1}|^|P(b) / P(c)|P(half)]"},
      {"nested table flattened",
       {{u"outer\x07", 0, in_cell()},
        {u"i1\x07", 0, concat({in_cell(), sprm_u32(0x6649, 2)})},
        {u"i2\x07", 0, concat({in_cell(), sprm_u32(0x6649, 2)})},
        {u"\x07", 0, concat({row_end(def), sprm_u32(0x6649, 2), sprm(0x244C, {1})})},
        {u"tail\x07", 0, in_cell()},
        {u"\x07", 0, row_end(def)}},
       "T0[P(outer)|P(i1) P(i2) P(tail)]"},
  };
  for (const Case& c : cases) {
    DocBuilder b;
    paragraphs(b, c.paras);
    EXPECT_EQ(describe(read_ok(b).blocks), c.blocks) << c.name;
  }
}

ByteVec record(std::uint16_t ver_instance, std::uint16_t type, const ByteVec& payload) {
  ByteVec out;
  put_u16(out, ver_instance);
  put_u16(out, type);
  put_u32(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

const ByteVec png_bytes = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3};

ByteVec png_blip() {
  ByteVec payload(17, 0);
  payload.insert(payload.end(), png_bytes.begin(), png_bytes.end());
  return record(0x6E00, 0xF01E, payload);
}

ByteVec fbse(const ByteVec& blip, std::uint8_t name_length = 0) {
  ByteVec payload(36, 0);
  payload[33] = name_length;
  payload.insert(payload.end(), name_length, 'n');
  payload.insert(payload.end(), blip.begin(), blip.end());
  return record(0x0002, 0xF007, payload);
}

// PICF header then the records.
ByteVec picf(const ByteVec& records) {
  ByteVec out;
  put_u32(out, static_cast<std::uint32_t>(68 + records.size()));
  put_u16(out, 68);
  out.resize(68, 0);
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

TEST(DocPictures, Search) {
  const ByteVec tiff = record(0x6E40, 0xF020, ByteVec(40, 1));
  struct Case {
    const char* name;
    ByteVec records;
    bool found;
  };
  const Case cases[] = {
      {"FBSE with a PNG", fbse(png_blip()), true},
      {"FBSE with a name", fbse(png_blip(), 6), true},
      {"inside nested containers", record(0x000F, 0xF002, record(0x000F, 0xF004, fbse(png_blip()))), true},
      {"FBSE too short, then a BLIP", concat({record(0x0002, 0xF007, ByteVec(20, 0)), png_blip()}), true},
      {"TIFF skipped, PNG after it", concat({tiff, png_blip()}), true},
      {"only TIFF", tiff, false},
      {"record longer than its range", record(0x000F, 0xF002, ByteVec(4, 0)).size() ? ByteVec{0x0F, 0, 2, 0xF0, 0xFF, 0, 0, 0} : ByteVec{}, false},
  };
  for (const Case& c : cases) {
    DocBuilder b;
    const std::uint32_t fc = set_text(b, u"x\x01y\r");
    b.add_chpx_run(fc + 2, fc + 4, sprm_u32(0x6A03, 0));
    b.data = picf(c.records);
    const Document doc = read_ok(b);
    EXPECT_EQ(describe(doc.blocks), c.found ? "P(ximg:0y)" : "P(xy)") << c.name;
    ASSERT_EQ(doc.assets.size(), c.found ? 1u : 0u) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(doc.assets[0].name, "data/pic0.png");
    EXPECT_EQ(doc.assets[0].mime, "image/png");
    EXPECT_EQ(*doc.assets[0].data, png_bytes);
  }
}

TEST(DocPictures, DeepContainersGiveUp) {
  ByteVec records = png_blip();
  for (int i = 0; i < 20; ++i) records = record(0x000F, 0xF004, records);
  DocBuilder b;
  const std::uint32_t fc = set_text(b, u"\x01\r");
  b.add_chpx_run(fc, fc + 2, sprm_u32(0x6A03, 0));
  b.data = picf(records);
  EXPECT_TRUE(read_ok(b).assets.empty());
}

TEST(DocPictures, SharedAndMissing) {
  DocBuilder b;
  const std::uint32_t fc = set_text(b, u"\x01\x01\x01\x01\r");
  b.data = ByteVec(8, 0);
  const ByteVec pic = picf(fbse(png_blip()));
  b.data.insert(b.data.end(), pic.begin(), pic.end());
  b.add_chpx_run(fc, fc + 2, sprm_u32(0x6A03, 8));
  b.add_chpx_run(fc + 2, fc + 4, sprm_u32(0x6A03, 8));
  b.add_chpx_run(fc + 4, fc + 6, sprm(0x0835, {1}));         // no location
  b.add_chpx_run(fc + 6, fc + 8, sprm_u32(0x6A03, 100000));  // past the Data stream
  const Document doc = read_ok(b);
  EXPECT_EQ(describe(doc.blocks), "P(img:0img:0)");
  ASSERT_EQ(doc.assets.size(), 1u);
  EXPECT_EQ(doc.assets[0].name, "data/pic8.png");
}

TEST(DocPictures, OneSearchPerPicture) {
  // Many picture characters naming one PICF whose records hold nothing
  // decodable: the record walk is done once, not once per character.
  ByteVec records;
  for (int i = 0; i < 9999; ++i) {
    const ByteVec r = record(0x0000, 0xF00B, {});
    records.insert(records.end(), r.begin(), r.end());
  }
  DocBuilder b;
  const std::u16string pictures(100000, u'\x01');
  const std::uint32_t fc = set_text(b, pictures + u"\r");
  b.add_chpx_run(fc, fc + 200000, sprm_u32(0x6A03, 0));
  b.data = picf(records);
  const auto doc = read_bytes(b.build());
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->blocks.empty());
  EXPECT_TRUE(doc->assets.empty());
}

TEST(DocNotes, FootnotesAndEndnotes) {
  // Main text, then the footnote story, then the endnote story.
  DocBuilder b;
  const std::u16string main = u"A\x02 b\x02 c\x02.\r";
  const std::u16string footnotes = u"\x02 one\r\x02 two\r\x02\r";
  const std::u16string endnotes = u"\x02 end\r";
  b.ccp_text = static_cast<std::uint32_t>(main.size());
  b.ccp_ftn = static_cast<std::uint32_t>(footnotes.size());
  b.ccp_edn = static_cast<std::uint32_t>(endnotes.size());
  b.add_text(main + footnotes + endnotes);
  b.footnote_refs = {1, 4};
  b.footnote_texts = {0, 7, 14, 14};  // the third has no text: only two refs anyway
  b.endnote_refs = {7};
  b.endnote_texts = {0, 6};
  const Document doc = read_ok(b);
  EXPECT_EQ(describe(doc.blocks), "P(A^fn0 b^fn1 c^en0.)");
  ASSERT_EQ(doc.footnotes.size(), 3u);
  EXPECT_EQ(doc.footnotes[0].id, "fn0");
  EXPECT_EQ(describe(doc.footnotes[0].blocks), "P( one)");
  EXPECT_EQ(describe(doc.footnotes[1].blocks), "P( two)");
  EXPECT_EQ(doc.footnotes[2].id, "en0");
  EXPECT_TRUE(doc.footnotes[2].endnote);
  EXPECT_EQ(describe(doc.footnotes[2].blocks), "P( end)");
}

TEST(DocNotes, EmptyAndCutRanges) {
  DocBuilder b;
  const std::u16string main = u"x\x02 y\x02\r";
  const std::u16string footnotes = u"\x02 tail";
  b.ccp_text = static_cast<std::uint32_t>(main.size());
  b.ccp_ftn = static_cast<std::uint32_t>(footnotes.size());
  b.add_text(main + footnotes);
  b.footnote_refs = {1, 4};
  b.footnote_texts = {0, 0, 1000};  // first empty, second runs past the text
  const Document doc = read_ok(b);
  EXPECT_EQ(describe(doc.blocks), "P(x^fn0 y^fn1)");
  ASSERT_EQ(doc.footnotes.size(), 1u);
  EXPECT_EQ(doc.footnotes[0].id, "fn1");
  EXPECT_EQ(describe(doc.footnotes[0].blocks), "P( tail)");
}

TEST(DocNotes, OverlappingNotesAreBuiltOnce) {
  // A million notes that each claim all the note text: only the first is
  // built; the rest start inside it.
  DocBuilder b;
  const std::u16string main = u"m\r";
  const std::u16string footnotes = u"\x02 shared note text\r";
  b.ccp_text = static_cast<std::uint32_t>(main.size());
  b.ccp_ftn = static_cast<std::uint32_t>(footnotes.size());
  b.add_text(main + footnotes);
  const std::uint32_t n = 1000000;
  b.footnote_refs.assign(n, 0);
  b.footnote_texts.reserve(n + 1);
  for (std::uint32_t i = 0; i < n; ++i) b.footnote_texts.push_back(i % 2 ? 1 : 0);
  b.footnote_texts.push_back(static_cast<std::uint32_t>(footnotes.size()));
  // Ranges alternate between [0, 1) and [1, 0) but the last one spans the
  // whole story; give every one the whole story instead.
  for (std::uint32_t i = 0; i < n; ++i) b.footnote_texts[i] = 0;
  const auto doc = read_bytes(b.build());
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->footnotes.size(), 1u);
  EXPECT_EQ(doc->footnotes[0].id, "fn999999");
  EXPECT_EQ(describe(doc->footnotes[0].blocks), "P( shared note text)");
}

}  // namespace
}  // namespace doc_test
