// Documents laid out by LibreOffice in columns, beside a sidebar, around
// pictures, right to left and with page furniture, made into PDFs from the
// flat OpenDocument sources beside them: the page layout must give their
// lines in the order a reader reads them, and mark the printed page numbers.
// Remake a PDF with: libreoffice --headless --convert-to pdf NAME.fodt
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text/char_class.h"
#include "base/text/normalize.h"
#include "base/text/utf8.h"
#include "extract/layout/page_layout.h"
#include "extract/layout/running_items.h"
#include "pipeline/engine_services.h"
#include "reader/load_for_test.h"

namespace morvath {
namespace {

std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/pdf-morvath/tests/content/fixtures/layout/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cuts every `open`...`close` stretch out of `text`, returning the stretches.
std::vector<std::string> cut_out(std::string& text, std::string_view open, std::string_view close) {
  std::vector<std::string> cut;
  std::size_t pos = 0;
  while ((pos = text.find(open, pos)) != std::string::npos) {
    const std::size_t end = text.find(close, pos);
    if (end == std::string::npos) break;
    cut.push_back(text.substr(pos, end + close.size() - pos));
    text.erase(pos, end + close.size() - pos);
  }
  return cut;
}

std::string strip_tags(std::string_view xml) {
  std::string out;
  bool in_tag = false;
  for (const char c : xml) {
    if (c == '<') in_tag = true;
    if (!in_tag) out.push_back(c);
    if (c == '>') {
      in_tag = false;
      out.push_back(' ');
    }
  }
  return out;
}

// The words of a text: NFKC, then runs of letters and digits.
std::vector<std::string> words_of(const std::string& text) {
  const std::string normal = kolvex::normalize_nfkc(text);
  std::vector<std::string> words;
  std::string word;
  std::size_t pos = 0;
  while (pos < normal.size()) {
    const char32_t c = kolvex::next_utf8_char(normal, pos);
    if (kolvex::is_alphanumeric(c)) {
      kolvex::append_utf8(word, c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += w + ' ';
  return out;
}

// Empty when equal; else the words around the first difference.
std::string difference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  if (at == got.size() && at == want.size()) return {};
  auto around = [at](const std::vector<std::string>& words) {
    const std::size_t from = at < 6 ? 0 : at - 6;
    return joined(std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(std::min(from, words.size())),
                                           words.begin() + static_cast<std::ptrdiff_t>(std::min(at + 6, words.size()))));
  };
  return "word " + std::to_string(at) + " of " + std::to_string(want.size()) + ": got [" + around(got) +
         "] want [" + around(want) + "]";
}

struct Source {
  // The body's words in document order, frames left out.
  std::vector<std::string> body;
  // The words of each text frame.
  std::vector<std::vector<std::string>> frames;
  // The words of each paragraph of the body.
  std::vector<std::vector<std::string>> paragraphs;
};

Source source_of(const std::string& name) {
  std::string fodt = read_fixture(name + ".fodt");
  const std::size_t start = fodt.find("<office:text>");
  const std::size_t end = fodt.find("</office:text>");
  EXPECT_NE(start, std::string::npos);
  fodt = fodt.substr(start, end - start);
  cut_out(fodt, "<office:binary-data>", "</office:binary-data>");
  Source source;
  for (const std::string& frame : cut_out(fodt, "<draw:text-box", "</draw:text-box>"))
    source.frames.push_back(words_of(strip_tags(frame)));
  for (const std::string& paragraph : cut_out(fodt, "<text:p", "</text:p>"))
    source.paragraphs.push_back(words_of(strip_tags(paragraph)));
  for (const auto& paragraph : source.paragraphs)
    source.body.insert(source.body.end(), paragraph.begin(), paragraph.end());
  return source;
}

struct Laid {
  std::vector<TextItem> items;  // Text and FormField items, as extracted
  std::vector<TextLine> lines;
  std::vector<bool> marked;  // page-number furniture, per item
  std::uint32_t pages = 0;
};

// The document's lines as the Markdown stage will ask for them: the picture
// boxes by page, and page furniture dropped when `drop` is set.
Laid lay_out(const std::string& name, bool drop) {
  const reader::QpdfDocument document = testing::load_for_test(read_fixture(name + ".pdf"));
  EngineServices services({std::uint64_t{1} << 24, std::uint64_t{1} << 26});
  const DocumentDecoders decoders = services.load_document_fonts(document);
  auto result = services.extract_document(document, decoders, std::nullopt, false);
  EXPECT_TRUE(result);
  Laid laid;
  if (!result) return laid;
  PageRegions pictures;
  for (TextItem& item : result->items) {
    if (item.kind.is_image()) pictures[item.page].push_back({item.x, item.y, item.x + item.width, item.y + item.height});
    if (item.kind.is_text() || item.kind.is_form_field()) laid.items.push_back(std::move(item));
    laid.pages = std::max(laid.pages, item.page);
  }
  laid.marked = mark_running_items(laid.items, laid.pages);
  laid.lines = layout_text_lines(laid.items, result->word_gap_ratios, {}, {}, pictures, drop, running_item_tests());
  return laid;
}

std::string line_text(const TextLine& line) {
  std::string text;
  for (const TextItem& item : line.items) text += (text.empty() ? "" : " ") + item.text;
  return text;
}

std::string dump(const std::vector<TextLine>& lines) {
  std::string out;
  for (const TextLine& line : lines)
    out += std::to_string(line.page) + " " + std::to_string(line.y) + " | " + line_text(line) + "\n";
  return out;
}

std::vector<std::string> words_of_lines(const std::vector<TextLine>& lines) {
  std::vector<std::string> words;
  for (const TextLine& line : lines) {
    const auto w = words_of(line_text(line));
    words.insert(words.end(), w.begin(), w.end());
  }
  return words;
}

// Pages whose source order is the reading order: title, columns left to
// right (pictures between paragraphs), closing paragraph.
TEST(LayoutFixtures, LinesReadInSourceOrder) {
  for (const char* name : {"one_column", "two_columns", "pictures"}) {
    SCOPED_TRACE(name);
    const Source source = source_of(name);
    ASSERT_GE(source.body.size(), 150u);
    const Laid laid = lay_out(name, false);
    EXPECT_EQ(difference(words_of_lines(laid.lines), source.body), "") << dump(laid.lines);
  }
}

// A text frame beside the body text, with a full-width paragraph below:
// the body reads in order, and so does the frame, as one run of its own,
// also where a body line ends within half an em of the frame.
TEST(LayoutFixtures, SidebarAndBodyEachInOrder) {
  const Source source = source_of("sidebar");
  ASSERT_EQ(source.frames.size(), 1u);
  const std::vector<std::string>& side = source.frames[0];
  ASSERT_GE(side.size(), 30u);
  const Laid laid = lay_out("sidebar", false);
  const std::vector<std::string> got = words_of_lines(laid.lines);
  const std::set<std::string> side_words(side.begin(), side.end());
  std::vector<std::string> body, frame;
  for (const std::string& w : got) (side_words.contains(w) ? frame : body).push_back(w);
  EXPECT_EQ(difference(body, source.body), "") << dump(laid.lines);
  EXPECT_EQ(difference(frame, side), "") << dump(laid.lines);
  // The frame's words follow one another, with no body word among them.
  std::size_t first = got.size(), last = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!side_words.contains(got[i])) continue;
    first = std::min(first, i);
    last = i;
  }
  ASSERT_LT(first, got.size());
  EXPECT_EQ(last - first + 1, frame.size()) << dump(laid.lines);
}

std::u32string sorted_letters(const std::vector<std::string>& words) {
  std::u32string chars;
  for (const std::string& word : words) {
    std::size_t pos = 0;
    while (pos < word.size()) chars += kolvex::next_utf8_char(word, pos);
  }
  std::sort(chars.begin(), chars.end());
  return chars;
}

// Hebrew, Arabic, Hebrew: the paragraphs' lines top to bottom, each line
// wholly of its paragraph, its items right to left. Glyph order inside an
// item is the extraction's, so letters are compared as sets.
TEST(LayoutFixtures, RightToLeftParagraphsTopToBottom) {
  const Source source = source_of("rtl");
  ASSERT_EQ(source.paragraphs.size(), 3u);
  const Laid laid = lay_out("rtl", false);
  ASSERT_GE(laid.lines.size(), 5u);
  // Runs of lines of one script, in line order.
  std::vector<std::vector<std::string>> runs;
  std::optional<bool> run_hebrew;
  for (std::size_t n = 0; n < laid.lines.size(); ++n) {
    const TextLine& line = laid.lines[n];
    if (n > 0) {
      EXPECT_LT(line.y, laid.lines[n - 1].y) << dump(laid.lines);
    }
    for (std::size_t k = 1; k < line.items.size(); ++k) EXPECT_GE(line.items[k - 1].x, line.items[k].x);
    const std::string text = line_text(line);
    std::size_t hebrew = 0;
    std::size_t arabic = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const char32_t c = kolvex::next_utf8_char(text, pos);
      hebrew += c >= 0x0590 && c <= 0x05FF;
      arabic += c >= 0x0600 && c <= 0x06FF;
    }
    ASSERT_TRUE((hebrew == 0) != (arabic == 0)) << "mixed line: " << text;
    // The last two paragraphs are both Hebrew; a wider gap parts them.
    const bool new_paragraph = n > 0 && laid.lines[n - 1].y - line.y > 20;
    if (!run_hebrew || *run_hebrew != (hebrew > 0) || new_paragraph) runs.emplace_back();
    run_hebrew = hebrew > 0;
    const auto w = words_of(text);
    runs.back().insert(runs.back().end(), w.begin(), w.end());
  }
  ASSERT_EQ(runs.size(), 3u) << dump(laid.lines);
  for (std::size_t p = 0; p < 3; ++p)
    EXPECT_EQ(sorted_letters(runs[p]), sorted_letters(source.paragraphs[p])) << p << "\n" << dump(laid.lines);
}

// A running title in the header and the page number in the footer, centred
// or on the outer edge of facing pages: every page number (and nothing
// else) is marked; once dropped, each page reads title, then body.
TEST(LayoutFixtures, PageNumbersMarkedAndRunningTitlesKept) {
  struct Case {
    const char* name;
    bool running_title;
    bool facing;
  };
  for (const Case c : {Case{"margins", true, false}, Case{"facing", false, true}}) {
    SCOPED_TRACE(c.name);
    const Laid laid = lay_out(c.name, true);
    ASSERT_GE(laid.pages, 3u);
    std::vector<std::uint32_t> numbered;
    for (std::size_t i = 0; i < laid.items.size(); ++i) {
      if (!laid.marked[i]) continue;
      const TextItem& item = laid.items[i];
      EXPECT_EQ(item.text, std::to_string(item.page));
      EXPECT_LT(item.y, 100.0f);
      if (c.facing) {
        // The outer edge: left on even pages, right on odd ones.
        EXPECT_EQ(item.x < 306, item.page % 2 == 0) << item.page << " at " << item.x;
      }
      numbered.push_back(item.page);
    }
    std::vector<std::uint32_t> every(laid.pages);
    for (std::uint32_t p = 0; p < laid.pages; ++p) every[p] = p + 1;
    EXPECT_EQ(numbered, every);

    const Source source = source_of(c.name);
    std::vector<std::string> body;
    std::uint32_t page = 0;
    for (const TextLine& line : laid.lines) {
      const bool title = line_text(line) == "Field Notes On Plants";
      if (line.page != page) {
        page = line.page;
        EXPECT_EQ(title, c.running_title) << "page " << page << " opens with " << line_text(line);
      } else {
        EXPECT_FALSE(title) << "page " << page;
      }
      if (title) continue;
      const auto w = words_of(line_text(line));
      body.insert(body.end(), w.begin(), w.end());
    }
    EXPECT_EQ(difference(body, source.body), "");
  }
}

}  // namespace
}  // namespace morvath
