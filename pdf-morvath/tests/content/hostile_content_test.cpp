// Crafted pages that must finish with the same results as small ones; how
// long they take is measured in bench/bench_pdf_hostile.cpp.
#include <gtest/gtest.h>

#include <tuple>
#include <variant>

#include "content/page_interpreter.h"
#include "pipeline/engine_services.h"
#include "reader/load_for_test.h"
#include "support/content_pdf.h"
#include "support/crafted_pages_pdf.h"

namespace morvath::content {
namespace {

PageInterpretation interpret(const std::string& pdf, std::uint64_t cap = default_max_entry_bytes) {
  const reader::QpdfDocument document = testing::load_for_test(pdf);
  const DocumentDecoders decoders;
  FontProgramStyleCache styles;
  std::uint64_t bytes = 0;
  auto result = interpret_page_content(document, 0, decoders, styles, false, cap, bytes);
  EXPECT_TRUE(result.has_value());
  return result ? std::move(*result) : PageInterpretation{};
}

TEST(HostileContent, MoreThanAMillionOperatorsGiveAnEmptyPage) {
  const PageInterpretation over = interpret(testing::many_operators_pdf(1'000'001));
  EXPECT_TRUE(over.content.items.empty());
  EXPECT_FALSE(over.content.font_check_failed);
}

TEST(HostileContent, InlineImagesWithoutEnd) {
  const PageInterpretation page = interpret(testing::inline_images_without_end_pdf(100'000));
  ASSERT_EQ(page.content.items.size(), 1U);
  EXPECT_EQ(page.content.items[0].text, "a");
}

TEST(HostileContent, DeepMarkedContent) {
  const PageInterpretation page = interpret(testing::nested_marked_content_pdf(500'000));
  ASSERT_EQ(page.content.items.size(), 1U);
  EXPECT_EQ(page.content.items[0].mcid, 500'000);
}

TEST(HostileContent, LongFontNameIsStoredOnce) {
  const std::size_t n = 499'000;
  const PageInterpretation page = interpret(testing::long_font_name_pdf(1 << 20, n));
  ASSERT_EQ(page.content.items.size(), n);
  EXPECT_EQ(page.content.items.front().font.size(), 1U << 20);
  EXPECT_EQ(page.content.items.front().font.data(), page.content.items.back().font.data());
}

TEST(HostileContent, OneStreamListedManyTimes) {
  // 100,000 × 1 KB against a 16 MB cap: refused once past it.
  const PageInterpretation page = interpret(testing::repeated_stream_pdf(1024, 100'000), 16 << 20);
  EXPECT_TRUE(page.content.items.empty());
  EXPECT_TRUE(page.paths.all_re_boxes.empty());
}

// Every item is charged its text and a separator's worth: a page's own pieces
// and its forms' stop where the budget ends, and the document's extraction
// ends in ResourceLimit.
TEST(HostileContent, ItemsStopAtTheItemBudget) {
  const std::string cut = testing::cut_tj_array_pdf(2000);
  const std::string forms = testing::big_form_drawn_pdf(1000, 50, true);
  struct Case {
    const char* name;
    const std::string* pdf;
    std::uint64_t item_bytes;  // each item's text
    std::size_t items;         // within an unbounded budget
  } cases[] = {{"a cut TJ array", &cut, 1, 2000}, {"a form drawn often", &forms, 1000, 50}};
  for (const Case& c : cases) {
    const reader::QpdfDocument document = testing::load_for_test(*c.pdf);
    const DocumentDecoders decoders;
    FontProgramStyleCache styles;
    std::uint64_t bytes = 0;
    ItemBudget unbounded;
    auto all = interpret_page_content(document, 0, decoders, styles, false, default_max_entry_bytes, bytes, nullptr,
                                      &unbounded);
    ASSERT_TRUE(all) << c.name;
    EXPECT_EQ(all->content.items.size(), c.items) << c.name;
    EXPECT_FALSE(unbounded.exhausted) << c.name;

    const std::uint64_t ten_items = 10 * item_cost(c.item_bytes);
    ItemBudget ten;
    ten.max_bytes = ten_items;
    auto some = interpret_page_content(document, 0, decoders, styles, false, default_max_entry_bytes, bytes, nullptr,
                                       &ten);
    ASSERT_TRUE(some) << c.name;
    EXPECT_EQ(some->content.items.size(), 10u) << c.name;
    EXPECT_TRUE(ten.exhausted) << c.name;

    EngineServices services({default_max_entry_bytes, default_max_entry_bytes, ten_items});
    const auto extracted = services.extract_document(document, services.load_document_fonts(document), std::nullopt,
                                                     false);
    ASSERT_FALSE(extracted) << c.name;
    const auto* limit = std::get_if<pdf_errors::ResourceLimit>(&extracted.error());
    ASSERT_NE(limit, nullptr) << c.name;
    EXPECT_EQ(limit->limit, "max_output_bytes") << c.name;
  }
}

// A page holds at most max_page_items items, its forms' included: past
// them the page stops and the budget says the page was full. Each page
// counts afresh.
TEST(HostileContent, ItemsStopAtTheLimitOfAPage) {
  const std::string cut = testing::cut_tj_array_pdf(2000);
  const std::string forms = testing::big_form_drawn_pdf(1000, 50, true);
  for (const auto& [name, pdf, items] : {std::tuple{"a cut TJ array", &cut, 2000}, {"a form drawn often", &forms, 50}}) {
    const reader::QpdfDocument document = testing::load_for_test(*pdf);
    const DocumentDecoders decoders;
    FontProgramStyleCache styles;
    std::uint64_t bytes = 0;
    ItemBudget ten;
    ten.max_page_items = 10;
    auto some = interpret_page_content(document, 0, decoders, styles, false, default_max_entry_bytes, bytes, nullptr,
                                       &ten);
    ASSERT_TRUE(some) << name;
    EXPECT_EQ(some->content.items.size(), 10u) << name;
    EXPECT_TRUE(ten.exhausted) << name;
    EXPECT_TRUE(ten.page_full) << name;

    ItemBudget exact;
    exact.max_page_items = items;
    for (int page = 0; page < 2; ++page) {
      auto all = interpret_page_content(document, 0, decoders, styles, false, default_max_entry_bytes, bytes, nullptr,
                                        &exact);
      ASSERT_TRUE(all) << name;
      EXPECT_EQ(all->content.items.size(), static_cast<std::size_t>(items)) << name;
      EXPECT_FALSE(exact.exhausted) << name;
    }
  }
}

// A TJ array cut more often than a page may hold items ends the document's
// extraction in ResourceLimit naming that limit; read without a budget the
// page is one without content, as a page past the operator limit.
TEST(HostileContent, ArrayCutPastThePageItemsEndsTheDocument) {
  const reader::QpdfDocument document = testing::load_for_test(testing::cut_tj_array_pdf(max_page_items + 1));
  EngineServices services({default_max_entry_bytes, default_max_entry_bytes});
  const auto extracted =
      services.extract_document(document, services.load_document_fonts(document), std::nullopt, false);
  ASSERT_FALSE(extracted);
  const auto* limit = std::get_if<pdf_errors::ResourceLimit>(&extracted.error());
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->limit, "max_page_items");
  EXPECT_NE(limit->detail.find("page 1 "), std::string::npos) << limit->detail;

  const DocumentDecoders decoders;
  FontProgramStyleCache styles;
  std::uint64_t bytes = 0;
  auto page = interpret_page_content(document, 0, decoders, styles, false, default_max_entry_bytes, bytes);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->content.items.empty());
}

// Many short lines cost their text and a separator's worth each: a budget
// of just that holds them all, one byte less ends in ResourceLimit.
// Lines cost their text and a separator, so a document whose Markdown fits
// converts; short lines and one-letter pieces cost a record's floor, so
// their number stays bounded.
TEST(HostileContent, ItemsCostTheirTextAndASeparatorOverAFloor) {
  const struct {
    const char* name;
    std::string pdf;
    bool floor_counts;  // every item costs item_min_bytes
  } cases[] = {{"sentences", testing::form_on_every_page_pdf(300, 1, 1), false},
               {"short lines", testing::two_column_lines_pdf(3, 200), true},
               {"one-letter pieces", testing::cut_tj_array_pdf(300), true}};
  for (const auto& c : cases) {
    const reader::QpdfDocument document = testing::load_for_test(c.pdf);
    EngineServices unbounded({default_max_entry_bytes, default_max_entry_bytes});
    const auto all = unbounded.extract_document(document, unbounded.load_document_fonts(document), std::nullopt, false);
    ASSERT_TRUE(all) << c.name;
    ASSERT_GE(all->items.size(), 300u) << c.name;
    std::uint64_t cost = 0;
    std::uint64_t text_and_separators = 0;
    for (const TextItem& item : all->items) {
      cost += item_cost(item.text.size());
      text_and_separators += item.text.size() + item_extra_bytes;
    }
    EXPECT_EQ(cost == item_min_bytes * all->items.size(), c.floor_counts) << c.name;
    EXPECT_EQ(cost == text_and_separators, !c.floor_counts) << c.name;
    for (const std::uint64_t max_bytes : {cost, cost - 1}) {
      EngineServices services({default_max_entry_bytes, default_max_entry_bytes, max_bytes});
      const auto extracted =
          services.extract_document(document, services.load_document_fonts(document), std::nullopt, false);
      EXPECT_EQ(extracted.has_value(), max_bytes == cost) << c.name << " " << max_bytes;
      if (!extracted) {
        EXPECT_EQ(std::get<pdf_errors::ResourceLimit>(extracted.error()).limit, "max_output_bytes") << c.name;
      }
    }
  }
}

// Pages drawing the same content into the same items foretell the rest: a
// document whose items will pass the budget ends after two such pages, not
// at the page where the budget is passed; one whose items fit converts.
TEST(HostileContent, PagesDrawingTheSameItemsMeetTheBudgetEarly) {
  const reader::QpdfDocument document = testing::load_for_test(testing::form_on_every_page_pdf(10, 1, 10));
  EngineServices unbounded({default_max_entry_bytes, default_max_entry_bytes});
  const auto all = unbounded.extract_document(document, unbounded.load_document_fonts(document), std::nullopt, false);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->items.size(), 100u);
  std::uint64_t cost = 0;
  for (const TextItem& item : all->items) cost += item_cost(item.text.size());
  const struct {
    std::uint64_t max_bytes;
    const char* detail;  // nullptr: converts
  } cases[] = {{cost, nullptr},
               {cost - 1, "the text items of the pages drawing the content of page 2 pass the limit of the output"},
               {cost / 4, "the text items of the pages drawing the content of page 2 pass the limit of the output"},
               {cost / 10 + 1, "the text items of page 2 pass the limit of the output"}};
  for (const auto& c : cases) {
    EngineServices services({default_max_entry_bytes, default_max_entry_bytes, c.max_bytes});
    const auto extracted =
        services.extract_document(document, services.load_document_fonts(document), std::nullopt, false);
    ASSERT_EQ(extracted.has_value(), c.detail == nullptr) << c.max_bytes;
    if (c.detail) {
      const auto* limit = std::get_if<pdf_errors::ResourceLimit>(&extracted.error());
      ASSERT_NE(limit, nullptr) << c.max_bytes;
      EXPECT_EQ(limit->limit, "max_output_bytes");
      EXPECT_EQ(limit->detail, c.detail) << c.max_bytes;
    }
  }
}

// Form fields naming one long value: each item is charged as it is made,
// so a document whose fields pass the budget ends in ResourceLimit, and one
// whose fields fit keeps every one.
TEST(HostileContent, FieldsSharingOneValueMeetTheBudget) {
  const reader::QpdfDocument document = testing::load_for_test(testing::shared_value_fields_pdf(50, 10'000));
  EngineServices unbounded({default_max_entry_bytes, default_max_entry_bytes});
  const auto all = unbounded.extract_document(document, unbounded.load_document_fonts(document), std::nullopt, false);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->items.size(), 51u);
  std::uint64_t cost = 0;
  for (const TextItem& item : all->items) cost += item_cost(item.text.size());
  EXPECT_EQ(all->items[8].text.substr(0, 24), "field7: A value that eve");
  EXPECT_EQ(all->items[8].text.size(), 10'008u);
  for (const std::uint64_t max_bytes : {cost, cost - 1, cost / 2}) {
    EngineServices services({default_max_entry_bytes, default_max_entry_bytes, max_bytes});
    const auto extracted =
        services.extract_document(document, services.load_document_fonts(document), std::nullopt, false);
    ASSERT_EQ(extracted.has_value(), max_bytes == cost) << max_bytes;
    if (!extracted) {
      const auto* limit = std::get_if<pdf_errors::ResourceLimit>(&extracted.error());
      ASSERT_NE(limit, nullptr) << max_bytes;
      EXPECT_EQ(limit->limit, "max_output_bytes");
      EXPECT_EQ(limit->detail, "the form fields pass the limit of the output");
    } else {
      EXPECT_EQ(extracted->items.size(), 51u);
    }
  }
}

// Pages drawing one stream through resources of their own make their own
// items: two alike pages foretell nothing of them, so a document whose
// items fit converts whatever its first pages hold.
TEST(HostileContent, PagesOfOneStreamWithFormsOfTheirOwnAreNotForetold) {
  const reader::QpdfDocument document = testing::load_for_test(testing::one_stream_own_forms_pdf(20, 200));
  EngineServices unbounded({default_max_entry_bytes, default_max_entry_bytes});
  const auto all = unbounded.extract_document(document, unbounded.load_document_fonts(document), std::nullopt, false);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->items.size(), 2 * 200u + 18);
  EXPECT_EQ(all->items.back().text, "Small form of page 20");
  std::uint64_t cost = 0;
  for (const TextItem& item : all->items) cost += item_cost(item.text.size());
  for (const std::uint64_t max_bytes : {cost, cost - 1}) {
    EngineServices services({default_max_entry_bytes, default_max_entry_bytes, max_bytes});
    const auto extracted =
        services.extract_document(document, services.load_document_fonts(document), std::nullopt, false);
    ASSERT_EQ(extracted.has_value(), max_bytes == cost) << max_bytes;
    if (!extracted) {
      const auto* limit = std::get_if<pdf_errors::ResourceLimit>(&extracted.error());
      ASSERT_NE(limit, nullptr);
      EXPECT_EQ(limit->detail, "the text items of page 20 pass the limit of the output");
    }
  }
}

// Whether an item fits is what charging it would answer, without the charge.
TEST(HostileContent, ItemBudgetFitsAsItCharges) {
  const struct {
    std::uint64_t max_bytes, spent, text;
    bool exhausted;
  } cases[] = {
      {1000, 0, 1000 - item_extra_bytes, false}, {1000, 0, 1001 - item_extra_bytes, false},
      {1000, 900, 100 - item_extra_bytes, false},  {1000, 900, 101 - item_extra_bytes, false},
      {1000, 0, 0, true},      {UINT64_MAX, 0, UINT64_MAX, false},
      {UINT64_MAX, 1, UINT64_MAX - item_extra_bytes, false},
  };
  for (const auto& c : cases) {
    ItemBudget asked{c.max_bytes, c.spent, c.exhausted};
    ItemBudget charged = asked;
    EXPECT_EQ(asked.fits(c.text), charged.charge(c.text)) << c.max_bytes << " " << c.spent << " " << c.text;
    EXPECT_EQ(asked.bytes, c.spent);
    EXPECT_EQ(asked.exhausted, c.exhausted);
  }
}

// A right-to-left string the item budget has no room for ends the page's
// items as any other would; with room it comes out whole.
TEST(HostileContent, LongRightToLeftStringPastTheItemBudget) {
  const reader::QpdfDocument document = testing::load_for_test(testing::one_long_string_pdf(1000, "05D0"));
  EngineServices services({default_max_entry_bytes, default_max_entry_bytes});
  const DocumentDecoders decoders = services.load_document_fonts(document);
  FontProgramStyleCache styles;
  std::uint64_t bytes = 0;
  std::string alefs;
  for (int i = 0; i < 1000; ++i) alefs += "\u05D0";
  for (const std::uint64_t max_bytes : {std::uint64_t{2000} + item_extra_bytes, std::uint64_t{1999} + item_extra_bytes}) {
    ItemBudget budget;
    budget.max_bytes = max_bytes;
    auto page = interpret_page_content(document, 0, decoders, styles, false, default_max_entry_bytes, bytes, nullptr,
                                       &budget);
    ASSERT_TRUE(page);
    const bool room = max_bytes >= 2000 + item_extra_bytes;
    EXPECT_EQ(budget.exhausted, !room);
    ASSERT_EQ(page->content.items.size(), room ? 1u : 0u);
    if (room) {
      EXPECT_TRUE(page->content.items[0].text == alefs);
    }
  }
}

}  // namespace
}  // namespace morvath::content
