#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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
      const auto stored_or_decoded = kept.decode_or_stored_shared(id, cap);
      const auto fresh_stored_or_decoded = fresh.decode_or_stored_shared(id, cap);
      ASSERT_EQ(bool(stored_or_decoded), bool(fresh_stored_or_decoded));
      if (stored_or_decoded) {
        EXPECT_EQ(**stored_or_decoded, **fresh_stored_or_decoded);
      }
    }
  }
  const auto whole = kept.decode_stream({4, 0}, size);
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::string(whole->begin(), whole->end()), data);
  EXPECT_EQ(kept.decode_stream({5, 0}, 1 << 20).error(), DecodeFailure::Failed);
}

}  // namespace

namespace {

// Shared data is kept by reference under the same budget as copies.
TEST(DecodedStreamCache, SharedEntriesCountAgainstTheBudget) {
  DecodedStreamCache cache(10);
  const auto six = std::make_shared<const Bytes>(bytes_of(6, 'a'));
  EXPECT_TRUE(cache.keep(1, six));
  EXPECT_EQ(cache.find_shared(1), six);  // the same buffer, not a copy
  EXPECT_FALSE(cache.keep(1, std::make_shared<const Bytes>(bytes_of(1, 'b'))));
  EXPECT_FALSE(cache.keep(2, std::make_shared<const Bytes>(bytes_of(5, 'c'))));
  EXPECT_FALSE(cache.keep(3, nullptr));
  EXPECT_TRUE(cache.keep(4, std::make_shared<const Bytes>(bytes_of(4, 'd'))));
  EXPECT_EQ(cache.held_bytes(), 10u);
  EXPECT_EQ(cache.find_shared(2), nullptr);
  EXPECT_EQ(*cache.find(4), bytes_of(4, 'd'));
}

// What the stream's dictionary says it decodes to only sizes the buffer:
// sizes that are right, short, absurd, negative or not numbers give the
// same data, and caps still refuse what passes them.
TEST(QpdfDocumentDecode, SizeHintsNeverChangeTheData) {
  std::string data;
  for (int i = 0; i < 3000; ++i) data += "q 1 0 0 1 " + std::to_string(i) + " 0 cm Q\n";
  const std::string flate = morvath::testing::deflate(data);
  const std::string size = std::to_string(data.size());
  const char* hints[] = {
      "",
      "/DL 1",
      "/DL 999999999999",
      "/DL -5",
      "/DL (text)",
      "/Length1 1",
      "/Length1 9223372036854775807/Length2 9223372036854775807",
      "/Length1 100/Length2 200/Length3 300",
  };
  for (const char* hint : hints) {
    for (const std::string& exact : {std::string("/DL ") + size, std::string("/Length1 ") + size}) {
      for (const std::string& extra : {std::string(hint), exact}) {
        PdfWriter w;
        const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
        w.add("<</Type/Pages/Kids[3 0 R]/Count 1>>");
        w.add("<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 4 0 R>>");
        w.add_stream("/Filter/FlateDecode" + extra, flate);
        const std::string pdf = w.finish(catalog);
        const QpdfDocument document = load_for_test(pdf);
        const auto copied = document.decode_stream({4, 0}, 1 << 20);
        ASSERT_TRUE(copied) << extra;
        EXPECT_EQ(std::string(copied->begin(), copied->end()), data) << extra;
        const auto shared = document.decode_shared({4, 0}, 1 << 20);
        ASSERT_TRUE(shared) << extra;
        EXPECT_EQ(**shared, *copied) << extra;
        EXPECT_EQ(document.decode_shared({4, 0}, data.size() - 1).error(), DecodeFailure::TooLarge) << extra;
        const QpdfDocument fresh = load_for_test(pdf);
        EXPECT_EQ(fresh.decode_shared({4, 0}, data.size() - 1).error(), DecodeFailure::TooLarge) << extra;
        const auto whole = fresh.decode_shared({4, 0}, data.size());
        ASSERT_TRUE(whole) << extra;
        EXPECT_EQ(**whole, *copied) << extra;
      }
    }
  }
}

// The shared reads answer as the copying ones do, first time or again,
// for data that decodes, data that does not (stored bytes instead) and
// objects that are no streams.
TEST(QpdfDocumentDecode, SharedReadsAnswerAsCopies) {
  std::string data;
  for (int i = 0; i < 50; ++i) data += "BT (x) Tj ET\n";
  const std::string pdf = flate_stream_pdf(data, "not flate data at all");
  const std::uint64_t caps[] = {1 << 20, data.size(), 3, 0};
  for (const bool warm : {false, true}) {
    const QpdfDocument shared = load_for_test(pdf);
    const QpdfDocument copied = load_for_test(pdf);
    for (const std::uint64_t cap : caps) {
      for (const ObjectId id : {ObjectId{4, 0}, ObjectId{5, 0}, ObjectId{1, 0}, ObjectId{0, 0}, ObjectId{99, 0}}) {
        if (warm) (void)shared.decode_stream(id, 1 << 20);
        const auto a = shared.decode_shared(id, cap);
        const auto b = copied.decode_stream(id, cap);
        ASSERT_EQ(bool(a), bool(b)) << id.number << " cap " << cap;
        if (a) EXPECT_EQ(**a, *b);
        else EXPECT_EQ(a.error(), b.error()) << id.number << " cap " << cap;
        // The decoded data, else the stored bytes.
        const auto c = shared.decode_or_stored_shared(id, cap);
        const auto d = b ? b : copied.stored_stream(id, cap);
        ASSERT_EQ(bool(c), bool(d)) << id.number << " cap " << cap;
        if (c) EXPECT_EQ(**c, *d);
        else EXPECT_EQ(c.error(), d.error()) << id.number << " cap " << cap;
      }
    }
  }
}

}  // namespace
