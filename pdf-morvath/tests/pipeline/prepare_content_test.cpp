#include "pipeline/prepare_content.h"

#include <gtest/gtest.h>

#include "pipeline/fake_services.h"

namespace {

// Enough symbols, and few enough letters, to count as symbol-heavy.
const std::string symbols = "%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>%&@!^~+=<>";

using morvath::ExtractionResult;
using morvath::PdfType;
using morvath::TextItem;
using morvath::testing::FakeServices;
using morvath::testing::text_item;

const std::string pua = "\xEE\x80\x80";        // U+E000
const std::string fffd = "\xEF\xBF\xBD";       // U+FFFD
const std::string control = "\xC2\x86";        // U+0086

TEST(ItemTextGarbled, PrivateUseAndControlWords) {
  struct Case {
    std::string text;
    bool garbled;
  } cases[] = {
      {pua + pua + pua + " hello", true},            // a run of three
      {"a" + pua + "b", false},                      // a single one
      {pua + pua + "abc", false},                    // 2 x 2 < 5
      {pua + " " + pua + " " + pua + " a b", true},  // 2 x 3 >= 5
      {"abcdefgh" + control + control, true},        // 20 x 2 >= 10
      {"a" + control + control + control, false},    // a word under five characters
      {"plain words only", false},
  };
  for (const Case& c : cases) EXPECT_EQ(morvath::item_text_garbled(c.text), c.garbled) << c.text;
}

std::vector<TextItem> words(std::uint32_t page, int count) {
  std::vector<TextItem> out;
  for (int i = 0; i < count; ++i) out.push_back(text_item("The quick brown fox jumps over the lazy dog.", page));
  return out;
}

morvath::PreparedContent prepare(std::vector<TextItem> items, std::optional<std::set<std::uint32_t>> filter = {},
                                 PdfType type = PdfType::TextBased, std::vector<std::uint32_t> ocr = {}) {
  FakeServices services;
  services.running = [](const TextItem& i) { return i.text == "12"; };
  ExtractionResult e;
  e.items = std::move(items);
  for (std::uint32_t p = 1; p <= 3; ++p) {
    e.rects.push_back({0, 0, 1, 1, p});
    e.segments.push_back({0, 0, 1, 1, p});
  }
  e.font_check_pages = {1, 3};
  return morvath::prepare_content(std::move(e), type, ocr, 3, filter, services);
}

TEST(PrepareContent, ReplacementCharactersPerPage) {
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    bool garbled;
  };
  // 2 flagged items, 12 replacement characters, about 2,000 visible characters: ratio 60.
  std::vector<TextItem> long_page = words(1, 55);
  long_page.push_back(text_item(std::string() + fffd + fffd + fffd + fffd + fffd + fffd + " x", 1));
  long_page.push_back(text_item(std::string() + fffd + fffd + fffd + fffd + fffd + fffd + " y", 1));
  std::vector<TextItem> short_run = {text_item(std::string(58, 'a') + fffd + fffd, 1)};
  const std::vector<Case> cases = {
      {"ratio 60", long_page, false},
      {"short page with a run of two", short_run, true},
      {"two separated are not flagged", {text_item("a" + fffd + "b" + fffd + "c", 1)}, false},
  };
  for (const Case& c : cases) {
    const auto out = prepare(c.items);
    EXPECT_EQ(!out.garbled_pages.empty(), c.garbled) << c.name;
  }
}

TEST(PrepareContent, FilterAndRunningItems) {
  std::vector<TextItem> items = words(1, 2);
  items.push_back(text_item("12", 2));
  items.push_back(text_item("Page two text here", 2));
  items.push_back(text_item("12", 3));
  const auto out = prepare(items, std::set<std::uint32_t>{2});
  ASSERT_EQ(out.items.size(), 2u);
  EXPECT_EQ(out.removal_flags, (std::vector<bool>{true, false}));
  EXPECT_EQ(out.items[1].text, "Page two text here");
  EXPECT_EQ(out.page_number_pages, (std::set<std::uint32_t>{2}));
  EXPECT_EQ(out.rects.size(), 1u);
  EXPECT_EQ(out.segments.size(), 1u);
  EXPECT_TRUE(out.font_check_failed_pages.empty());
}

TEST(PrepareContent, GarbledOcrPagesLoseTheirContent) {
  std::vector<TextItem> items = words(1, 2);
  // Page 2 (an OCR page for its fonts) decoded to symbols.
  items.push_back(text_item(symbols, 2));
  const auto out = prepare(items, std::nullopt, PdfType::TextBased, {2});
  for (const TextItem& i : out.items) EXPECT_NE(i.page, 2u);
  for (const auto& r : out.rects) EXPECT_NE(r.page, 2u);
  ASSERT_TRUE(out.garbled_labels.contains(2));
  EXPECT_EQ(out.garbled_labels.at(2), (std::vector<std::string>{"suspected_garbled_text"}));
  // The garbled-page list holds only what the item and page tests found.
  EXPECT_TRUE(out.garbled_pages.empty());
}

TEST(PrepareContent, AccentedOcrPageKeepsItsContent) {
  // Page 2 is an OCR page for its fonts, but its text is a row of accented
  // letters decoded right; a misread one holds Latin-1 signs as well.
  const std::string accented =
      "\xC3\xA0 \xC3\x80 \xC3\xA2 \xC3\x82 \xC3\xA4 \xC3\x84 \xC3\xA7 \xC3\x87 \xC3\xA9 \xC3\x89 "
      "\xC3\xA8 \xC3\x88 \xC3\xAA \xC3\x8A \xC3\xAB \xC3\x8B \xC3\xAE \xC3\x8E \xC3\xAF \xC3\x8F";
  const std::string misread =
      "\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9 \xC3\x83\xC2\xA0 \xC3\x83\xC2\xAEle "
      "\xC3\x83\xC2\xA7"
      "a \xC3\x83\xC2\xB4t\xC3\x83\xC2\xA9 \xC3\x83\xC2\xA9l\xC3\x83\xC2\xA8ve";
  struct Case {
    const char* name;
    std::string page_text;
    bool dropped;
  } cases[] = {{"accented letters", accented, false}, {"misread UTF-8", misread, true}};
  for (const Case& c : cases) {
    std::vector<TextItem> items = words(1, 2);
    items.push_back(text_item(c.page_text, 2));
    items.push_back(text_item("1", 2));
    const auto out = prepare(items, std::nullopt, PdfType::TextBased, {2});
    std::size_t page_two = 0;
    for (const TextItem& i : out.items) page_two += i.page == 2 ? 1 : 0;
    EXPECT_EQ(page_two, c.dropped ? 0u : 2u) << c.name;
    EXPECT_EQ(out.garbled_labels.contains(2), c.dropped) << c.name;
  }
}

}  // namespace
