#include "content/extract_pages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "content/extract_document.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"

namespace {

using morvath::content::ExtractionLimits;
using morvath::testing::PdfWriter;

constexpr std::uint64_t cap = std::uint64_t{1} << 27;
const ExtractionLimits limits{cap, 4 * cap};

std::string ref(int n) { return std::to_string(n) + " 0 R"; }

// Pages showing "Page N"; page `broken` (1-based, 0 for none) has a
// /Contents that is neither a stream nor an array.
std::string pages_pdf(int count, int broken) {
  PdfWriter w;
  const int catalog = w.reserve(), tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  std::string kids;
  for (int p = 1; p <= count; ++p) {
    const int content = w.add_stream("", "BT /F1 12 Tf 72 700 Td (Page " + std::to_string(p) + ") Tj ET");
    const std::string contents = p == broken ? "/Contents/Nothing" : "/Contents " + ref(content);
    kids += ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]" + contents +
                      "/Resources<</Font<</F1 " + ref(font) + ">>>>>>")) + " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(count) + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// Pages with an underlined word, a box and a rule: each asks the table
// detectors whether its underline is a table's.
std::string underlined_pages_pdf(int count) {
  PdfWriter w;
  const int catalog = w.reserve(), tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  std::string kids;
  for (int p = 1; p <= count; ++p) {
    const int content = w.add_stream("", "BT /F1 12 Tf 72 700 Td (Page " + std::to_string(p) +
                                             ") Tj ET 0.5 w 72 698 m 115 698 l S 300 300 50 20 re f");
    kids += ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(content) +
                      "/Resources<</Font<</F1 " + ref(font) + ">>>>>>")) + " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(count) + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

std::vector<std::string> texts(const morvath::ExtractionResult& r) {
  std::vector<std::string> out;
  for (const auto& item : r.items) out.push_back(item.text);
  return out;
}

TEST(ExtractPages, FailingPagesAndFilters) {
  const auto doc = morvath::testing::load_for_test(pages_pdf(3, 2));
  const morvath::DocumentDecoders decoders;
  // Without strict pages a failing page ends the call; with them, only one listed there does.
  EXPECT_FALSE(morvath::content::extract_pages(doc, decoders, std::nullopt, false, std::nullopt, {}, limits));
  const auto lenient = morvath::content::extract_pages(doc, decoders, std::nullopt, false,
                                                       std::set<std::uint32_t>{}, {}, limits);
  ASSERT_TRUE(lenient);
  EXPECT_EQ(texts(*lenient), (std::vector<std::string>{"Page 1", "Page 3"}));
  EXPECT_FALSE(morvath::content::extract_pages(doc, decoders, std::nullopt, false, std::set<std::uint32_t>{2}, {},
                                               limits));
  const auto none = morvath::content::extract_pages(doc, decoders, std::set<std::uint32_t>{}, false, std::nullopt,
                                                    {}, limits);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->items.empty());
  const auto third = morvath::content::extract_pages(doc, decoders, std::set<std::uint32_t>{3}, false, std::nullopt,
                                                     {}, limits);
  ASSERT_TRUE(third);
  EXPECT_EQ(texts(*third), (std::vector<std::string>{"Page 3"}));
}

// Page 1 shows "Page 1"; page 2 draws a kilobyte stream showing "Page 2"
// forty times.
std::string page_past_cap_pdf() {
  PdfWriter w;
  const int catalog = w.reserve(), tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const std::string resources = "/Resources<</Font<</F1 " + ref(font) + ">>>>";
  const int first = w.add_stream("", "BT /F1 12 Tf 72 700 Td (Page 1) Tj ET");
  std::string text = "BT /F1 12 Tf 72 700 Td (Page 2) Tj ET";
  text.append(1024 - text.size(), ' ');
  const int shared = w.add_stream("", text);
  std::string contents;
  for (int i = 0; i < 40; ++i) contents += ref(shared) + " ";
  const std::string kids =
      ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(first) + resources +
                ">>")) +
      " " +
      ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents[" + contents + "]" + resources +
                ">>"));
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count 2>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// A page whose content passes the cap of one page ends the extraction in
// ResourceLimit naming the cap, whether the page is asked for or follows
// others: its text is never lost without a word.
TEST(ExtractPages, PagePastTheContentCapEndsTheExtraction) {
  const auto doc = morvath::testing::load_for_test(page_past_cap_pdf());
  const ExtractionLimits small_cap{16 << 10, 4 * cap};
  struct Case {
    const char* name;
    std::optional<std::set<std::uint32_t>> filter;
    std::optional<std::set<std::uint32_t>> strict;
    bool over;
  } cases[] = {
      {"both pages", std::nullopt, std::nullopt, true},
      {"the page alone", std::set<std::uint32_t>{2}, std::nullopt, true},
      {"pages left out when failing", std::nullopt, std::set<std::uint32_t>{}, true},
      {"the other page", std::set<std::uint32_t>{1}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = morvath::content::extract_pages(doc, {}, c.filter, false, c.strict, {}, small_cap);
    if (!c.over) {
      ASSERT_TRUE(r);
      EXPECT_EQ(texts(*r), (std::vector<std::string>{"Page 1"}));
      continue;
    }
    ASSERT_FALSE(r);
    const auto* limit = std::get_if<morvath::pdf_errors::ResourceLimit>(&r.error());
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->limit, "max_entry_bytes");
    EXPECT_EQ(limit->detail, "the content streams of page 2 pass the cap of 16384 bytes");
  }
  const auto whole = morvath::content::extract_pages(doc, {}, std::nullopt, false, std::nullopt, {}, limits);
  ASSERT_TRUE(whole);
  EXPECT_EQ(texts(*whole).size(), 41u);
}

// More pages than the batches in flight hold, so batches reuse the storage
// of finished ones: every page joins once, in order.
TEST(ExtractPages, ManyBatchesJoinInPageOrder) {
  constexpr int pages = 32 * 9 + 5;
  const auto doc = morvath::testing::load_for_test(pages_pdf(pages, 0));
  const auto r = morvath::content::extract_pages(doc, {}, std::nullopt, false, std::nullopt, {}, limits);
  ASSERT_TRUE(r);
  std::vector<std::string> expected;
  for (int p = 1; p <= pages; ++p) expected.push_back("Page " + std::to_string(p));
  EXPECT_EQ(texts(*r), expected);
  for (std::size_t i = 0; i < r->items.size(); ++i) EXPECT_EQ(r->items[i].page, i + 1);
}

TEST(ExtractPages, DocumentContentBudget) {
  const auto doc = morvath::testing::load_for_test(pages_pdf(3, 0));
  const auto r = morvath::content::extract_pages(doc, {}, std::nullopt, false, std::nullopt, {}, {cap, 60});
  ASSERT_FALSE(r);
  const auto* limit = std::get_if<morvath::pdf_errors::ResourceLimit>(&r.error());
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->limit, "max_total_bytes");
}

// Five pages drawing one stream of 100 bytes (101 with the separator),
// but page 2, whose /Contents is neither a stream nor an array.
std::string shared_stream_pdf() {
  PdfWriter w;
  const int catalog = w.reserve(), tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  std::string text = "BT /F1 12 Tf 72 700 Td (Shared) Tj ET";
  text.append(100 - text.size(), ' ');
  const int content = w.add_stream("", text);
  std::string kids;
  for (int p = 1; p <= 5; ++p)
    kids += ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]" +
                      (p == 2 ? std::string("/Contents/Nothing") : "/Contents " + ref(content)) +
                      "/Resources<</Font<</F1 " + ref(font) + ">>>>>>")) +
            " ";
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count 5>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// Five pages of 101 bytes each (page 2 broken) under budgets that the
// pages still ahead will or will not pass: past it, the call ends after
// page 1 with the budget's error, before page 2's own; within it, page 2's
// error, or with page 2 filtered out, the kept pages' text.
void expect_budget_foretold(const morvath::reader::QpdfDocument& doc, const std::vector<std::string>& kept) {
  struct Case {
    const char* name;
    std::uint64_t budget;
    std::optional<std::set<std::uint32_t>> filter;
    bool over;
  };
  const std::vector<Case> cases = {
      {"four pages of 101 bytes past 400", 400, std::nullopt, true},
      {"four pages within 404", 404, std::nullopt, false},
      {"pages left out of the filter are not counted", 250, std::set<std::uint32_t>{1, 3}, false},
      {"pages in the filter are", 250, std::set<std::uint32_t>{1, 3, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = morvath::content::extract_pages(doc, {}, c.filter, false, std::nullopt, {}, {cap, c.budget});
    if (c.over) {
      ASSERT_FALSE(r);
      const auto* limit = std::get_if<morvath::pdf_errors::ResourceLimit>(&r.error());
      ASSERT_NE(limit, nullptr);
      EXPECT_EQ(limit->limit, "max_total_bytes");
    } else if (!c.filter) {
      ASSERT_FALSE(r);
      EXPECT_TRUE(std::holds_alternative<morvath::pdf_errors::Parse>(r.error()));
    } else {
      ASSERT_TRUE(r);
      EXPECT_EQ(texts(*r), kept);
    }
  }
}

// Pages still to draw a stream already read count at once.
TEST(ExtractPages, BudgetForetoldByPagesSharingAStream) {
  expect_budget_foretold(morvath::testing::load_for_test(shared_stream_pdf()), {"Shared", "Shared"});
}

// Five pages each drawing a stream of its own of 100 bytes (101 with the
// separator), but page 2, whose /Contents is neither a stream nor an array.
std::string own_streams_pdf() {
  PdfWriter w;
  const int catalog = w.reserve(), tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  std::string kids;
  for (int p = 1; p <= 5; ++p) {
    std::string text = "BT /F1 12 Tf 72 700 Td (Own " + std::to_string(p) + ") Tj ET";
    text.append(100 - text.size(), ' ');
    const std::string contents = p == 2 ? std::string("/Contents/Nothing") : "/Contents " + ref(w.add_stream("", text));
    kids += ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]" + contents +
                      "/Resources<</Font<</F1 " + ref(font) + ">>>>>>")) +
            " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count 5>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// The content of the pages still ahead counts before they are read.
TEST(ExtractPages, BudgetForetoldByTheContentAhead) {
  expect_budget_foretold(morvath::testing::load_for_test(own_streams_pdf()), {"Own 1", "Own 3"});
}

// What the pages from one index on charge at the least, as the survey and
// the extraction foretell it: page 2 of each document charges nothing.
TEST(ExtractPages, ContentOfThePagesFromAnIndex) {
  const auto own = morvath::testing::load_for_test(own_streams_pdf());
  const auto shared = morvath::testing::load_for_test(shared_stream_pdf());
  constexpr std::uint64_t all = UINT64_MAX;
  struct Case {
    const char* name;
    const morvath::reader::QpdfDocument* doc;
    std::size_t first;
    std::optional<std::set<std::uint32_t>> filter;
    std::uint64_t room;
    std::uint64_t bytes;
  };
  const std::vector<Case> cases = {
      {"every page", &own, 0, std::nullopt, all, 404},
      {"from the third", &own, 2, std::nullopt, all, 303},
      {"past the last", &own, 5, std::nullopt, all, 0},
      {"the filter's pages only", &own, 0, std::set<std::uint32_t>{1, 3}, all, 202},
      {"counted until past the room", &own, 0, std::nullopt, 150, 202},
      {"a shared stream on each page", &shared, 0, std::nullopt, all, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(morvath::content::pages_content_at_least(*c.doc, c.first, c.filter, cap, c.room), c.bytes);
  }
}

TEST(ExtractDocument, OtherPagesFollowWhenAskedFor) {
  const auto doc = morvath::testing::load_for_test(pages_pdf(4, 3));
  const std::set<std::uint32_t> filter{2};
  const auto only = morvath::content::extract_document(doc, {}, filter, false, {}, limits,
                                                       [](const auto&, std::uint32_t) { return false; });
  ASSERT_TRUE(only);
  EXPECT_EQ(texts(*only), (std::vector<std::string>{"Page 2"}));
  std::uint32_t total = 0;
  const auto all = morvath::content::extract_document(doc, {}, filter, false, {}, limits,
                                                      [&](const auto&, std::uint32_t pages) {
                                                        total = pages;
                                                        return true;
                                                      });
  ASSERT_TRUE(all);
  EXPECT_EQ(total, 4u);
  // The broken page 3, outside the filter, is left out.
  EXPECT_EQ(texts(*all), (std::vector<std::string>{"Page 2", "Page 1", "Page 4"}));
  // A failing page inside the filter ends the call.
  EXPECT_FALSE(morvath::content::extract_document(doc, {}, std::set<std::uint32_t>{3}, false, {}, limits, {}));
}

// Pages are finished on two threads at the end (the last one here, the
// others on the worker), but never inside the detectors at once: they may
// keep findings between calls.
TEST(ExtractPages, DetectorsAreNeverCalledAtOnce) {
  const auto doc = morvath::testing::load_for_test(underlined_pages_pdf(6));
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::atomic<int> calls{0};
  const auto enter = [&] {
    if (inside.fetch_add(1) != 0) overlapped = true;
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    inside.fetch_sub(1);
  };
  morvath::content::TableDetectors detectors;
  detectors.rect_tables = [&](const auto&, const auto&, std::uint32_t) {
    enter();
    return std::vector<morvath::DetectedTable>{};
  };
  detectors.line_tables = [&](const auto&, const auto&, std::uint32_t) {
    enter();
    return std::vector<morvath::DetectedTable>{};
  };
  const auto r = morvath::content::extract_pages(doc, {}, std::nullopt, false, std::nullopt, detectors, limits);
  ASSERT_TRUE(r);
  EXPECT_FALSE(overlapped);
  EXPECT_GE(calls.load(), 6);
  std::vector<std::string> want;
  for (int p = 1; p <= 6; ++p) want.push_back("Page " + std::to_string(p));
  EXPECT_EQ(texts(*r), want);
}

}  // namespace
