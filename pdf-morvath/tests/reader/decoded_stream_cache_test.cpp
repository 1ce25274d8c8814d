#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "reader/decoded_stream_cache.h"
#include "reader/load_for_test.h"
#include "reader/qpdf_document.h"
#include "support/pdf_writer.h"

namespace {

using kolvex::Bytes;
using morvath::reader::DecodedStreamCache;
using morvath::reader::DecodeFailure;
using morvath::reader::ObjectId;
using morvath::reader::QpdfDocument;
using morvath::testing::load_for_test;
using morvath::testing::PdfWriter;

Bytes bytes_of(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

// Entries are kept while they fit the budget; a kept entry never changes.
TEST(DecodedStreamCache, KeepsWhatFitsAndNeverReplaces) {
  DecodedStreamCache cache(10);
  struct Step {
    std::uint64_t key;
    std::size_t size;
    std::uint8_t fill;
    bool kept_after;
    std::uint64_t held_after;
  } steps[] = {
      {1, 4, 'a', true, 4},   // fits
      {2, 7, 'b', false, 4},  // would pass the budget
      {3, 6, 'c', true, 10},  // fills it exactly
      {1, 2, 'z', true, 10},  // already kept: the first data stays
      {4, 0, 'd', true, 10},  // empty data costs nothing
      {5, 1, 'e', false, 10},
  };
  for (const Step& s : steps) {
    cache.keep(s.key, bytes_of(s.size, s.fill));
    EXPECT_EQ(cache.find(s.key) != nullptr, s.kept_after) << s.key;
    EXPECT_EQ(cache.held_bytes(), s.held_after) << s.key;
  }
  ASSERT_NE(cache.find(1), nullptr);
  EXPECT_EQ(*cache.find(1), bytes_of(4, 'a'));
  EXPECT_EQ(*cache.find(3), bytes_of(6, 'c'));
}

std::string flate_stream_pdf(const std::string& data, const std::string& broken) {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[3 0 R]/Count 1>>");
  w.add("<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents[4 0 R 5 0 R]>>");
  w.add_stream("/Filter/FlateDecode", morvath::testing::deflate(data));
  w.add_stream("/Filter/FlateDecode", broken);
  return w.finish(catalog);
}

// A stream asked for again, under any cap, answers as a first decode does:
// the kept data under a cap it fits, too large under a smaller one.
TEST(DecodedStreamCache, RepeatedDecodesAnswerAsAFirstDecode) {
  std::string data;
  for (int i = 0; i < 200; ++i) data += "BT /F1 12 Tf 72 " + std::to_string(700 - i) + " Td (line) Tj ET\n";
  const std::string pdf = flate_stream_pdf(data, "not flate data at all");
  const std::uint64_t size = data.size();
  const std::uint64_t caps[] = {size, size - 1, 1, 0, size + 1, 1 << 20, size, 5};
  QpdfDocument kept = load_for_test(pdf);
  for (const std::uint64_t cap : caps) {
    QpdfDocument fresh = load_for_test(pdf);
    for (const ObjectId id : {ObjectId{4, 0}, ObjectId{5, 0}}) {
      const auto expected = fresh.decode_stream(id, cap);
      const auto again = kept.decode_stream(id, cap);
      ASSERT_EQ(bool(again), bool(expected)) << id.number << " cap " << cap;
      if (expected) {
        EXPECT_EQ(*again, *expected);
      } else {
        EXPECT_EQ(again.error(), expected.error()) << id.number << " cap " << cap;
      }
      const auto stored_or_decoded = kept.decode_or_stored(id, cap);
      const auto fresh_stored_or_decoded = fresh.decode_or_stored(id, cap);
      ASSERT_EQ(bool(stored_or_decoded), bool(fresh_stored_or_decoded));
      if (stored_or_decoded) {
        EXPECT_EQ(*stored_or_decoded, *fresh_stored_or_decoded);
      }
    }
  }
  const auto whole = kept.decode_stream({4, 0}, size);
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::string(whole->begin(), whole->end()), data);
  EXPECT_EQ(kept.decode_stream({5, 0}, 1 << 20).error(), DecodeFailure::Failed);
}

}  // namespace
