// The BIFF record layer: framing, CONTINUE gathering, the record budget, and
// the string readers over slice lists.
#include <gtest/gtest.h>

#include <optional>

#include "biff_test_util.h"
#include "formats/sheets/xls/biff_records.h"
#include "formats/sheets/xls/biff_strings.h"

namespace {

using namespace biff_test;
using converter::BiffSlices;
using converter::ByteView;

TEST(BiffRecords, ATruncatedLastRecordEndsTheStreamQuietly) {
  // The third record's header declares a 100-byte payload, but only 50 bytes follow it.
  Bytes stream = cat({record(0x0208, Bytes(16, 0)), record(0x0203, Bytes(14, 0))});
  // The last record declares 100 bytes and holds 50.
  put16(stream, 0x0204);
  put16(stream, 100);
  stream.resize(stream.size() + 50, 0);
  std::uint64_t counter = 0;
  std::size_t at = 0;
  std::vector<std::uint16_t> types;
  while (true) {
    auto r = converter::biff_next_record(ByteView(stream), at, counter);
    ASSERT_TRUE(r);
    // An empty optional marks the end of the stream, so the cut record ends the loop without an
    // error; the counter charges only the two whole records.
    if (!*r) break;
    types.push_back((*r)->record_type);
    at = (*r)->next;
  }
  EXPECT_EQ(types, (std::vector<std::uint16_t>{0x0208, 0x0203}));
  EXPECT_EQ(counter, 2u);
}

TEST(BiffRecords, ContinueRecordsJoinTheirRecordAndReadingResumesAfterThem) {
  // A record followed by three CONTINUE records, one of them empty, and then a ROW record that
  // ends the gathering.
  const Bytes stream = cat({record(0x00FC, {1, 2}), record(0x003C, {3}), record(0x003C, {}), record(0x003C, {4, 5}),
                            record(0x0208, Bytes(16, 0))});
  std::uint64_t counter = 0;
  auto first = converter::biff_next_record(ByteView(stream), 0, counter);
  ASSERT_TRUE(first && *first);
  auto gathered = converter::biff_gather_continues(ByteView(stream), (*first)->payload, (*first)->next, counter);
  ASSERT_TRUE(gathered);
  // Four slices: the first record's payload and all three continuations, the empty one included;
  // counter 4 is the first record plus three CONTINUEs.
  ASSERT_EQ(gathered->slices.size(), 4u);
  EXPECT_EQ(gathered->slices[3].size(), 2u);
  EXPECT_EQ(counter, 4u);  // the ROW record is not counted twice
  auto next = converter::biff_next_record(ByteView(stream), gathered->next, counter);
  ASSERT_TRUE(next && *next);
  EXPECT_EQ((*next)->record_type, 0x0208);
}

TEST(BiffRecords, TheRecordBudgetCountsEveryRecordOfTheWorkbook) {
  const Bytes stream = cat({record(0x0208, {}), record(0x003C, {})});
  const auto limit = converter::ConvertError::resource_limit("max_records", "workbook stream exceeds 16000000 records");
  {
    // biff_next_record brings the counter to exactly 16,000,000 and still succeeds; only a count
    // above the limit fails.
    std::uint64_t counter = 16000000 - 1;  // the next record is the 16,000,000th
    auto r = converter::biff_next_record(ByteView(stream), 0, counter);
    ASSERT_TRUE(r && *r);
    auto g = converter::biff_gather_continues(ByteView(stream), (*r)->payload, (*r)->next, counter);
    ASSERT_FALSE(g);  // the continuation is the 16,000,001st
    EXPECT_EQ(g.error(), limit);
  }
  // Starting at the limit, the very first record already fails.
  std::uint64_t counter = 16000000;
  auto r = converter::biff_next_record(ByteView(stream), 0, counter);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), limit);
}

// Gives nullopt both when no cursor can be made from the slices and when biff_read_chars fails.
std::optional<std::string> read_sst_string(const BiffSlices& slices) {
  auto cursor = converter::biff_slices_from(slices, 0);
  if (!cursor) return std::nullopt;
  return converter::biff_read_chars(*cursor, false, true);
}

TEST(BiffStrings, ContinuedAndRichStrings) {
  // Four 8-bit characters end the record; six 16-bit ones follow.
  Bytes first;
  // Ten characters with flag 0; "abcd" fills the first slice. The second slice opens with its own
  // flag byte 1, so the other six are read as 16-bit units.
  put16(first, 10);
  first.push_back(0);
  put_bytes(first, "abcd");
  Bytes second{1};
  for (char16_t u : std::u16string(u"\u4e2d\u6587ef\u00e9g")) put16(second, u);
  EXPECT_EQ(read_sst_string({ByteView(first), ByteView(second)}), "abcd\u4e2d\u6587ef\u00e9g");

  // Runs and phonetic data are skipped across a boundary before the next string.
  Bytes rich;
  put16(rich, 2);
  // Flags 0x0C announce both a run count and a phonetic size: 2 runs of 4 bytes make 8 bytes, 5 in
  // the first slice and 3 in the next, followed by 3 phonetic bytes, and only then "ok".
  rich.push_back(0x0C);
  put16(rich, 2);   // cRun
  put32(rich, 3);   // cbExtRst
  put_bytes(rich, "hi");
  rich.resize(rich.size() + 5, 0xEE);  // part of the runs
  Bytes rest(3 + 3, 0xEE);             // the other runs' bytes, then the phonetic block
  const Bytes next = xl_string("ok");
  rest.insert(rest.end(), next.begin(), next.end());
  const BiffSlices slices{ByteView(rich), ByteView(rest)};
  auto cursor = converter::biff_slices_from(slices, 0);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(converter::biff_read_chars(*cursor, false, true), "hi");
  EXPECT_EQ(converter::biff_read_chars(*cursor, false, true), "ok");

  // Three characters left need 3 bytes of 16-bit units; one is there.
  Bytes short16;
  // Flag 1 asks for 16-bit units; with 3 characters declared and only the byte 'x' after the flag,
  // the read gives nullopt.
  put16(short16, 3);
  short16.push_back(1);
  short16.push_back('x');
  EXPECT_EQ(read_sst_string({ByteView(short16)}), std::nullopt);

  // A lone surrogate becomes U+FFFD.
  EXPECT_EQ(read_sst_string({ByteView(xl_string16(u"a\xD800"))}), "a\uFFFD");
}

TEST(BiffStrings, CodePageStringsOfEarlierVersions) {
  // An earlier-version string: a one-byte length, then bytes passed through the decoder.
  Bytes s{3, 0xCF, 0xF0, 0xE8};  // "При" in windows-1251
  const BiffSlices slices{ByteView(s)};
  auto cursor = converter::biff_slices_from(slices, 0);
  kolvex::TextDecoder decoder(*kolvex::encoding_for_label("windows-1251"));
  EXPECT_EQ(converter::biff_read_xl_string(*cursor, decoder, false, true), "\u041f\u0440\u0438");
  // The length 5 claims more bytes than the single 'a' that follows, so the read gives nullopt.
  Bytes too_short{5, 'a'};
  const BiffSlices short_slices{ByteView(too_short)};
  auto c2 = converter::biff_slices_from(short_slices, 0);
  EXPECT_EQ(converter::biff_read_xl_string(*c2, decoder, false, true), std::nullopt);
}

TEST(BiffStrings, TextObjectStrings) {
  Bytes txo(18, 0);
  // The count of 20 exceeds the 12 characters present, and the 12 present are returned. With no
  // CONTINUE, or a count of 0, the result is "".
  txo[10] = 20;  // cchText
  Bytes chars{0};
  put_bytes(chars, "twelve chars");
  EXPECT_EQ(converter::biff_decode_string({ByteView(txo), ByteView(chars)}), "twelve chars");
  EXPECT_EQ(converter::biff_decode_string({ByteView(txo)}), "");
  Bytes none(18, 0);
  EXPECT_EQ(converter::biff_decode_string({ByteView(none), ByteView(chars)}), "");
  // An empty characters slice, and a TXO slice of only 11 bytes that cannot hold byte 10, both
  // give nullopt.
  EXPECT_EQ(converter::biff_decode_string({ByteView(txo), ByteView()}), std::nullopt);
  EXPECT_EQ(converter::biff_decode_string({ByteView(Bytes(11, 0))}), std::nullopt);
}

TEST(BiffRecords, RkNumbers) {
  // The low two bits of an RK: bit 1 means the upper 30 bits are a signed integer, otherwise they
  // are the high bits of a double; bit 0 divides by 100. So 0x3FF00001 is 1.0 / 100 = 0.01, and
  // 960 * 4 + 3 is 9.6.
  struct Case {
    std::uint32_t rk;
    double value;
  } cases[] = {
      {0x3FF00000u, 1.0},
      {(12345u << 2) | 3u, 123.45},
      {static_cast<std::uint32_t>(-5 * 4) | 2u, -5.0},
      {960u * 4 + 2, 960.0},
      {960u * 4 + 3, 9.6},
      {0x3FF00001u, 0.01},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(converter::biff_rk_value(c.rk), c.value) << c.rk;
}

}  // namespace
