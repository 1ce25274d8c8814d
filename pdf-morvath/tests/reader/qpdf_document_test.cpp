#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "reader/qpdf_document.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"
#include "support/stack_runner.h"

namespace {

using kolvex::as_bytes;
using morvath::reader::DecodeFailure;
using morvath::reader::ObjectId;
using morvath::reader::QpdfDocument;
using morvath::reader::Source;
using morvath::testing::load_for_test;
using morvath::testing::PdfWriter;

// The document keeps its own copy: tests pass temporaries.
TEST(QpdfDocument, PagesInDocumentOrder) {
  const std::string pdf = morvath::testing::text_pdf(3);
  QpdfDocument doc = load_for_test(pdf);
  ASSERT_EQ(doc.page_count(), 3u);
  // Objects: catalog 1, tree 2, font 3, then content and page per page.
  EXPECT_EQ(doc.page_id(0), (ObjectId{5, 0}));
  EXPECT_EQ(doc.page_id(2), (ObjectId{9, 0}));
  EXPECT_EQ(doc.page_id(3), std::nullopt);
  EXPECT_EQ(doc.page_content_ids(1), (std::vector<ObjectId>{{6, 0}}));
}

// The catalog keeps its reference; array items come one at a time, and a
// reference among them keeps its id.
TEST(QpdfDocument, CatalogAndArrayItems) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int target = w.add("<</S/P>>");
  w.set(catalog, "<</Type/Catalog/Pages 3 0 R/List[7 " + std::to_string(target) + " 0 R /N]>>");
  w.add("<</Type/Pages/Kids[]/Count 0>>");
  QpdfDocument doc = load_for_test(w.finish(catalog));
  const auto root = doc.catalog();
  EXPECT_EQ(root.id(), (ObjectId{static_cast<std::uint32_t>(catalog), 0}));
  const auto list = root.get("List");
  ASSERT_EQ(list.item_count(), 3u);
  EXPECT_EQ(list.item(0).integer(), 7);
  EXPECT_EQ(list.item(1).id(), (ObjectId{static_cast<std::uint32_t>(target), 0}));
  EXPECT_EQ(list.item(1).get("S").name(), "P");
  EXPECT_EQ(list.item(2).name(), "N");
  EXPECT_TRUE(list.item(3).is_null());
  EXPECT_EQ(root.item_count(), 0u);
}

// A shared source keeps the bytes alive after the caller lets go of them.
TEST(QpdfDocument, SharedSourceOutlivesTheCaller) {
  auto owned = std::make_shared<const kolvex::Bytes>(
      [] { const std::string s = morvath::testing::text_pdf(2); return kolvex::Bytes(s.begin(), s.end()); }());
  auto doc = QpdfDocument::load(Source::shared(std::move(owned)), std::nullopt);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->page_count(), 2u);
  auto data = doc->decode_stream({4, 0}, 1 << 20);
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data->begin(), data->end()), "BT /F1 12 Tf 72 720 Td (Page 1) Tj ET");
}

// Kids that loop back, repeat, dangle or are no dictionaries are skipped.
TEST(QpdfDocument, PageTreeWalkSkipsNodesMetBefore) {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[3 0 R 4 0 R 3 0 R 2 0 R 99 0 R 7]/Count 3>>");
  w.add("<</Type/Page/Parent 2 0 R>>");
  w.add("<</Type/Pages/Kids[5 0 R 2 0 R 4 0 R]/Parent 2 0 R>>");
  w.add("<</Type/Page/Parent 4 0 R>>");
  QpdfDocument doc = load_for_test(w.finish(catalog));
  ASSERT_EQ(doc.page_count(), 2u);
  EXPECT_EQ(doc.page_id(0), (ObjectId{3, 0}));
  EXPECT_EQ(doc.page_id(1), (ObjectId{5, 0}));
}

TEST(QpdfDocument, LostPageTreeFallsBackToThePageObjects) {
  PdfWriter w;
  // /Pages names an object the file does not hold.
  const int catalog = w.add("<</Type/Catalog/Pages 40 0 R>>");
  w.add("<</Type/Page/Parent 40 0 R/MediaBox[0 0 9 9]>>");
  w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  w.add("<</Type/Page/Parent 40 0 R/MediaBox[0 0 9 9]>>");
  QpdfDocument doc = load_for_test(w.finish(catalog));
  ASSERT_EQ(doc.page_count(), 2u);
  EXPECT_EQ(doc.page_id(0), (ObjectId{2, 0}));
  EXPECT_EQ(doc.page_id(1), (ObjectId{4, 0}));
}

TEST(QpdfDocument, DeepPageTreeOnASmallStack) {
  // 60,000 levels crash a recursive walk; ours takes them in a loop.
  const std::string pdf = morvath::testing::deep_page_tree_pdf(60000);
  std::size_t pages = 0;
  std::vector<std::string> fonts{"unset"};
  ASSERT_TRUE(morvath::testing::run_with_stack(morvath::testing::small_stack, [&] {
    auto doc = QpdfDocument::load(Source::borrowed(as_bytes(pdf)), std::nullopt);
    if (!doc) return;
    pages = doc->page_count();
    fonts = doc->page_font_names(0);  // climbs all 60,000 parents
  }));
  EXPECT_EQ(pages, 1u);
  EXPECT_TRUE(fonts.empty());
}

// What a page inherits is found once per tree node and shared by the pages
// below it, yet comes out as a climb from each page alone would: a page
// reached again above itself inherits nothing from itself, and the entry
// lookup stops at the first Resources of any kind.
TEST(QpdfDocument, InheritedResourcesInAnyOrder) {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R 6 0 R]/Count 4>>");
  // 3 sits under 7, which sits under 4: a page that is its own ancestor.
  w.add("<</Type/Page/Parent 7 0 R>>");
  w.add("<</Type/Page/Parent 7 0 R/Resources 8 0 R>>");
  // 5 and 6 climb 9 then 10, which holds a number where Resources belong, then 11.
  w.add("<</Type/Page/Parent 9 0 R>>");
  w.add("<</Type/Page/Parent 9 0 R/Resources<</Font<</F3 12 0 R>>>>>>");
  w.add("<</Type/Pages/Parent 4 0 R>>");
  w.add("<</Font<</F1 12 0 R>>>>");
  w.add("<</Type/Pages/Parent 10 0 R>>");
  w.add("<</Type/Pages/Parent 11 0 R/Resources 5>>");
  w.add("<</Type/Pages/Resources 8 0 R>>");
  w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const std::string pdf = w.finish(catalog);
  struct Expected {
    std::size_t resources;
    bool entry;
    std::optional<std::int64_t> entry_number;
  };
  // Pages 3, 4, 5, 6 in tree order.
  const Expected expected[] = {{1, true, std::nullopt}, {1, false, std::nullopt}, {1, true, 5}, {2, true, 5}};
  for (const std::vector<std::size_t>& order :
       {std::vector<std::size_t>{0, 1, 2, 3}, std::vector<std::size_t>{3, 2, 1, 0}, std::vector<std::size_t>{1, 0, 3, 2}}) {
    QpdfDocument doc = load_for_test(pdf);
    ASSERT_EQ(doc.page_count(), 4u);
    for (std::size_t p : order) {
      SCOPED_TRACE(p);
      EXPECT_EQ(doc.page_resources(p).size(), expected[p].resources);
      const auto entry = doc.inherited_resources_entry(p);
      EXPECT_EQ(!entry.is_null(), expected[p].entry);
      EXPECT_EQ(entry.integer(), expected[p].entry_number);
    }
  }
}

// Pages inheriting one Resources dictionary written inside their parent
// reach the very same object; equal dictionaries written twice are two.
TEST(QpdfDocument, DirectObjectsKeepTheirIdentity) {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3/Resources<</Font<</F1 6 0 R>>>>>>");
  w.add("<</Type/Page/Parent 2 0 R>>");
  w.add("<</Type/Page/Parent 2 0 R>>");
  w.add("<</Type/Page/Parent 2 0 R/Resources<</Font<</F1 6 0 R>>>>>>");
  w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  QpdfDocument doc = load_for_test(w.finish(catalog));
  const auto first = doc.page_resources(0), second = doc.page_resources(1), own = doc.page_resources(2);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  ASSERT_FALSE(own.empty());
  EXPECT_FALSE(first[0].id());
  EXPECT_NE(first[0].identity(), 0u);
  EXPECT_EQ(first[0].identity(), second[0].identity());
  EXPECT_NE(own[0].identity(), first[0].identity());
  // The font, reached through either dictionary and by its id, is one object.
  const auto font = first[0].get("Font").get("F1");
  EXPECT_EQ(font.identity(), own[0].get("Font").get("F1").identity());
  EXPECT_EQ(font.identity(), doc.object({6, 0}).identity());
  EXPECT_EQ(morvath::reader::PdfObject().identity(), 0u);
}

TEST(QpdfDocument, FontsOwnThenInherited) {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  // The tree's fonts are inherited by a page without resources; a page with
  // its own keeps them first. A parent loop ends the climb.
  w.add("<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3/Resources<</Font<</F2 6 0 R/F1 6 0 R/Gone 98 0 R>>>>>>");
  w.add("<</Type/Page/Parent 2 0 R>>");
  w.add("<</Type/Page/Parent 2 0 R/Resources<</Font<</F9 6 0 R/F1 6 0 R/Lost 97 0 R>>>>>>");
  w.add("<</Type/Page/Parent 7 0 R>>");
  w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  w.add("<</Type/Pages/Parent 8 0 R>>");
  w.add("<</Type/Pages/Parent 7 0 R>>");
  QpdfDocument doc = load_for_test(w.finish(catalog));
  ASSERT_EQ(doc.page_count(), 3u);
  EXPECT_EQ(doc.page_font_names(0), (std::vector<std::string>{"/F1", "/F2"}));
  EXPECT_EQ(doc.page_font_names(1), (std::vector<std::string>{"/F1", "/F9", "/F2"}));
  EXPECT_TRUE(doc.page_font_names(2).empty());
  EXPECT_TRUE(doc.page_font_names(3).empty());
}

// Parents that loop: pages under a loop with no resources on it inherit
// nothing, the same for every page; a loop through a page passes that
// page's own resources on to the other pages under it, whichever page is
// read first.
TEST(QpdfDocument, FontsThroughParentLoops) {
  const struct {
    const char* name;
    std::vector<std::size_t> order;
  } cases[] = {{"looping page first", {0, 1, 2, 3}}, {"other pages first", {3, 2, 1, 0}}};
  for (const auto& c : cases) {
    PdfWriter w;
    const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
    w.add("<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R 11 0 R]/Count 4>>");
    // Page 1 is its parent's parent, and page 4 shares that parent; pages 2
    // and 3 sit under a loop of three nodes that holds no resources.
    w.add("<</Type/Page/Parent 6 0 R/Resources<</Font<</F1 9 0 R>>>>>>");
    w.add("<</Type/Page/Parent 7 0 R>>");
    w.add("<</Type/Page/Parent 7 0 R/Resources<</Font<</F2 9 0 R>>>>>>");
    w.add("<</Type/Pages/Parent 3 0 R>>");
    w.add("<</Type/Pages/Parent 8 0 R>>");
    w.add("<</Type/Pages/Parent 10 0 R>>");
    w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
    w.add("<</Type/Pages/Parent 7 0 R>>");
    w.add("<</Type/Page/Parent 6 0 R>>");
    QpdfDocument doc = load_for_test(w.finish(catalog));
    ASSERT_EQ(doc.page_count(), 4u) << c.name;
    const std::vector<std::vector<std::string>> expected = {{"/F1"}, {}, {"/F2"}, {"/F1"}};
    for (const std::size_t page : c.order)
      EXPECT_EQ(doc.page_font_names(page), expected[page]) << c.name << ", page index " << page;
  }
}

TEST(QpdfDocument, EncryptEntryMustReferToADictionary) {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[3 0 R]/Count 1>>");
  w.add("<</Type/Page/Parent 2 0 R>>");
  EXPECT_FALSE(load_for_test(w.finish(catalog)).encrypt_refers_to_dictionary());
  EXPECT_FALSE(load_for_test(w.finish(catalog, "/Encrypt 99 0 R")).encrypt_refers_to_dictionary());
}

TEST(QpdfDocument, DecodeStopsPastTheCap) {
  constexpr std::size_t inflated = 8 << 20;
  const std::string pdf = morvath::testing::inflating_pdf(inflated);
  ASSERT_LT(pdf.size(), 64u << 10);
  QpdfDocument doc = load_for_test(pdf);
  struct Case {
    std::uint64_t cap;
    bool ok;
  } cases[] = {{inflated, true}, {inflated - 1, false}, {1 << 20, false}, {0, false}};
  for (const auto& c : cases) {
    auto data = doc.decode_stream({4, 0}, c.cap);
    ASSERT_EQ(bool(data), c.ok) << c.cap;
    if (c.ok) {
      EXPECT_EQ(data->size(), inflated);
    } else {
      EXPECT_EQ(data.error(), DecodeFailure::TooLarge) << c.cap;
    }
  }
  EXPECT_EQ(doc.decode_stream({1, 0}, 100).error(), DecodeFailure::NotAStream);
  EXPECT_EQ(doc.decode_stream({999, 0}, 100).error(), DecodeFailure::NotAStream);
  EXPECT_EQ(doc.decode_stream({0, 0}, 100).error(), DecodeFailure::NotAStream);
}

// A decode that failed is remembered with its cap, and answers as a fresh
// decode would: too large under any smaller cap, decoded under a larger one
// it fits; whole data and parts alike.
TEST(QpdfDocument, FailedDecodesAnswerAsFreshOnes) {
  constexpr std::size_t inflated = 1 << 20;
  const std::string pdf = morvath::testing::inflating_pdf(inflated);
  const QpdfDocument::PartSelector whole = [](kolvex::Bytes&, std::uint64_t) {
    return std::unique_ptr<QpdfDocument::PartCollector>();
  };
  struct Case {
    std::uint64_t cap;
    bool ok;
  } cases[] = {{inflated / 2, false}, {0, false}, {inflated / 2, false}, {inflated - 1, false}, {inflated, true}};
  for (const bool part : {false, true}) {
    SCOPED_TRACE(part ? "part" : "whole");
    QpdfDocument doc = load_for_test(pdf);
    for (const auto& c : cases) {
      auto data = part ? doc.decode_part_shared({4, 0}, c.cap, whole, false) : doc.decode_shared({4, 0}, c.cap);
      ASSERT_EQ(bool(data), c.ok) << c.cap;
      if (c.ok) {
        EXPECT_EQ((*data)->size(), inflated);
      } else {
        EXPECT_EQ(data.error(), DecodeFailure::TooLarge) << c.cap;
      }
    }
  }
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[]/Count 0>>");
  w.add_stream("/Filter/FlateDecode", "this is not zlib data");
  QpdfDocument broken = load_for_test(w.finish(catalog));
  for (const std::uint64_t cap : {std::uint64_t{1} << 20, std::uint64_t{10}, std::uint64_t{1} << 30})
    EXPECT_EQ(broken.decode_shared({3, 0}, cap).error(), DecodeFailure::Failed) << cap;
}

// zlib data of `size` zero bytes, made a mebibyte at a time.
std::string deflated_zeros(std::uint64_t size) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return {};
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::vector<unsigned char> buffer(1 << 16);
  std::string out;
  for (std::uint64_t left = size;;) {
    const auto piece = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
    left -= piece;
    z.next_in = const_cast<unsigned char*>(zeros.data());
    z.avail_in = piece;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
    if (left == 0) break;
  }
  deflateEnd(&z);
  return out;
}

// Font data read whole and program parts spend one budget over the
// document, while other readers decode as before.
TEST(QpdfDocument, FontDataSharesTheDocumentsPartBudget) {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[]/Count 0>>");
  const int big = w.add_stream("/Filter/FlateDecode", deflated_zeros(QpdfDocument::max_document_part_bytes));
  const int small = w.add_stream("/Filter/FlateDecode", morvath::testing::deflate("begincmap endcmap"));
  const int other = w.add_stream("/Filter/FlateDecode", morvath::testing::deflate("begincmap endcmap"));
  QpdfDocument doc = load_for_test(w.finish(catalog));
  auto first = doc.decode_shared_in_budget({static_cast<std::uint32_t>(small), 0}, 1 << 20);
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)->size(), 17u);
  // A part that keeps nothing, so the whole budget goes without memory.
  struct Nothing final : QpdfDocument::PartCollector {
    void write(kolvex::ByteView) override {}
    std::optional<kolvex::Bytes> finish() override { return kolvex::Bytes(); }
  };
  const QpdfDocument::PartSelector nothing = [](kolvex::Bytes&, std::uint64_t) {
    return std::unique_ptr<QpdfDocument::PartCollector>(std::make_unique<Nothing>());
  };
  // The whole budget, less the font data already read: too large.
  EXPECT_EQ(
      doc.decode_part_shared({static_cast<std::uint32_t>(big), 0}, std::uint64_t{2} << 30, nothing, false).error(),
      DecodeFailure::TooLarge);
  const ObjectId spent{static_cast<std::uint32_t>(other), 0};
  EXPECT_EQ(doc.decode_shared_in_budget(spent, 1 << 20).error(), DecodeFailure::TooLarge);
  // Kept data costs nothing more.
  EXPECT_TRUE(doc.decode_shared_in_budget({static_cast<std::uint32_t>(small), 0}, 1 << 20));
  EXPECT_TRUE(doc.decode_shared(spent, 1 << 20));
}

// Decoded data comes back byte for byte whatever its size: a few bytes,
// one write's worth, and megabytes gathered over many writes.
TEST(QpdfDocument, DecodedStreamsKeepEveryByte) {
  const std::size_t sizes[] = {1, 4095, 4097, 70'000, 5'000'000};
  for (const std::size_t size : sizes) {
    std::string data(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : data) {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(state >> 24);
    }
    PdfWriter w;
    const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
    w.add("<</Type/Pages/Kids[]/Count 0>>");
    const int stream = w.add_stream("/Filter/FlateDecode", morvath::testing::deflate(data));
    QpdfDocument doc = load_for_test(w.finish(catalog));
    const ObjectId id{static_cast<std::uint32_t>(stream), 0};
    const auto decoded = doc.decode_stream(id, size);
    ASSERT_TRUE(decoded) << size;
    EXPECT_TRUE(std::string(decoded->begin(), decoded->end()) == data) << size;
    EXPECT_EQ(doc.decode_stream(id, size - 1).error(), DecodeFailure::TooLarge) << size;
  }
}

// A stream under FlateDecode alone is inflated without QPDF's filter; it
// must decode exactly as that filter does, which reads the same bytes under
// a no-op predictor. Damaged and unusual streams included, at caps around
// their size and around the filter's 64 KB output pieces.
TEST(QpdfDocument, PlainFlateDecodesAsQpdfsFilter) {
  std::string text;
  std::uint32_t state = 7;
  for (int i = 0; i < 40'000; ++i) {
    state = state * 1103515245u + 12345u;
    text += "word" + std::to_string(state >> 22) + ' ';
  }
  const std::string packed = morvath::testing::deflate(text);
  const std::string tiny = morvath::testing::deflate("BT (Hi) Tj ET");
  std::string bad_sum = packed;
  bad_sum.back() = static_cast<char>(bad_sum.back() ^ 0x5A);
  std::string corrupt = packed;
  corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0xFF);
  // The same deflate data under headers the quick path does not take: a
  // smaller window, a preset dictionary, a header whose check fails.
  std::string small_window = tiny;
  small_window[0] = 0x58;
  small_window[1] = static_cast<char>(31 - (0x58 * 256) % 31);
  std::string with_dictionary = tiny;
  with_dictionary[1] = static_cast<char>(with_dictionary[1] | 0x20);
  std::string bad_check = tiny;
  bad_check[1] = static_cast<char>(bad_check[1] + 1);
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"clean", packed},
      {"small", tiny},
      {"wrong checksum", bad_sum},
      {"junk after the checksum", packed + "junk\n"},
      {"checksum cut off", packed.substr(0, packed.size() - 4)},
      {"checksum half there", packed.substr(0, packed.size() - 2)},
      {"cut in the middle", packed.substr(0, packed.size() / 2)},
      {"corrupt in the middle", corrupt},
      {"smaller window", small_window},
      {"preset dictionary", with_dictionary},
      {"header check fails", bad_check},
      {"not zlib", "this is not zlib data"},
      {"empty", ""},
      {"header only", packed.substr(0, 2)},
  };
  const std::uint64_t caps[] = {text.size(), text.size() - 1, 65536, 65535, 131073, 13, 12, 0};
  for (const Case& c : cases) {
    for (const char* filter : {"/Filter/FlateDecode", "/Filter[/FlateDecode]"}) {
      PdfWriter w;
      const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
      w.add("<</Type/Pages/Kids[]/Count 0>>");
      const int plain = w.add_stream(filter, c.data);
      const int reference = w.add_stream("/Filter/FlateDecode/DecodeParms<</Predictor 1>>", c.data);
      const std::string pdf = w.finish(catalog);
      for (const std::uint64_t cap : caps) {
        // A fresh document each time: nothing kept from an earlier decode.
        QpdfDocument doc = load_for_test(pdf);
        const auto quick = doc.decode_stream({static_cast<std::uint32_t>(plain), 0}, cap);
        const auto full = doc.decode_stream({static_cast<std::uint32_t>(reference), 0}, cap);
        ASSERT_EQ(bool(quick), bool(full)) << c.name << " " << filter << " cap " << cap;
        if (full) {
          EXPECT_TRUE(*quick == *full) << c.name << " " << filter << " cap " << cap;
        } else {
          EXPECT_EQ(quick.error(), full.error()) << c.name << " " << filter << " cap " << cap;
        }
      }
    }
  }
}

TEST(QpdfDocument, UnfilteredStreamsDecodeToTheirStoredBytes) {
  const std::string data = "BT /F1 12 Tf (stored as is) Tj ET";
  const char* const dictionaries[] = {
      "",
      "/Filter null",
      "/Filter[]",
      "/Filter 9 0 R",  // a missing object
      "/DecodeParms null",
      "/DecodeParms<</Predictor 1>>",
      "/DecodeParms[<</Predictor 1>>]",
  };
  for (const char* dictionary : dictionaries) {
    PdfWriter w;
    const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
    w.add("<</Type/Pages/Kids[]/Count 0>>");
    const int stream = w.add_stream(dictionary, data);
    const std::string pdf = w.finish(catalog);
    const ObjectId id{static_cast<std::uint32_t>(stream), 0};
    const auto whole = load_for_test(pdf).decode_stream(id, data.size());
    ASSERT_TRUE(whole) << dictionary;
    EXPECT_EQ(std::string(whole->begin(), whole->end()), data) << dictionary;
    // A fresh document: nothing kept from the decode above.
    const auto capped = load_for_test(pdf).decode_stream(id, data.size() - 1);
    ASSERT_FALSE(capped) << dictionary;
    EXPECT_EQ(capped.error(), DecodeFailure::TooLarge) << dictionary;
  }
}

TEST(QpdfDocument, BrokenFilterDataFailsToDecode) {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[]/Count 0>>");
  w.add_stream("/Filter/FlateDecode", "this is not zlib data");
  w.add_stream("/Filter/DCTDecode", "\xFF\xD8\xFF");
  w.add_stream("/Filter/RunLengthDecode", std::string("\x02" "abc" "\xFE" "x" "\x80", 7));
  QpdfDocument doc = load_for_test(w.finish(catalog));
  EXPECT_EQ(doc.page_count(), 0u);
  EXPECT_EQ(doc.decode_stream({3, 0}, 1 << 20).error(), DecodeFailure::Failed);
  EXPECT_EQ(doc.decode_stream({4, 0}, 1 << 20).error(), DecodeFailure::NotDecodable);
  auto rle = doc.decode_stream({5, 0}, 1 << 20);
  ASSERT_TRUE(rle);  // the specialized level decodes RunLength
  EXPECT_EQ(std::string(rle->begin(), rle->end()), "abcxxx");
}

TEST(QpdfDocument, ReaderFailuresAreValues) {
  for (const std::string& input : {std::string(), std::string("%PDF-1.7\n"), std::string("garbage"),
                                   std::string("%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<</Root 1 0 R>>")}) {
    auto doc = QpdfDocument::load(Source::borrowed(as_bytes(input)), std::nullopt);
    if (doc) {
      EXPECT_EQ(doc->page_count(), 0u) << input;
    } else {
      EXPECT_FALSE(doc.error().message.empty()) << input;
    }
  }
}

}  // namespace
