// Documents written in six scripts, made into PDFs by LibreOffice from the
// flat OpenDocument sources beside them: the extraction must give back every
// word of the source, in order. Right-to-left lines are read from their
// rightmost item; each item must already read in logical order, though its
// glyphs were drawn from the left.
// Remake a PDF with: libreoffice --headless --convert-to pdf NAME.fodt
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/text/char_class.h"
#include "base/text/normalize.h"
#include "base/text/utf8.h"
#include "pipeline/engine_services.h"
#include "reader/load_for_test.h"

namespace morvath {
namespace {

std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/pdf-morvath/tests/content/fixtures/scripts/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The paragraphs' text of a flat OpenDocument file whose paragraphs hold
// plain text only, one paragraph per line.
std::string paragraph_text(const std::string& fodt) {
  static constexpr std::string_view open = "<text:p>";
  static constexpr std::string_view close = "</text:p>";
  std::string out;
  std::size_t pos = 0;
  while ((pos = fodt.find(open, pos)) != std::string::npos) {
    pos += open.size();
    const std::size_t end = fodt.find(close, pos);
    if (end == std::string::npos) break;
    out.append(fodt, pos, end - pos).push_back('\n');
    pos = end + close.size();
  }
  return out;
}

bool is_ideograph_or_kana(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF);
}

// NFKC, then runs of letters and digits; ideographs and kana one by one.
std::vector<std::string> words_of(const std::string& text) {
  const std::string normal = kolvex::normalize_nfkc(text);
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  std::size_t pos = 0;
  while (pos < normal.size()) {
    const char32_t c = kolvex::next_utf8_char(normal, pos);
    if (is_ideograph_or_kana(c)) {
      flush();
      kolvex::append_utf8(word, c);
      flush();
    } else if (kolvex::is_alphanumeric(c)) {
      kolvex::append_utf8(word, c);
    } else {
      flush();
    }
  }
  flush();
  return words;
}

struct Extracted {
  // Letters and digits of every Text item, in item order, run together so
  // that a word split over items or joined with its neighbour still matches.
  std::string letters;
  std::string joined;
};

Extracted extract(const std::string& pdf, bool right_to_left) {
  const reader::QpdfDocument document = testing::load_for_test(pdf);
  EngineServices services({std::uint64_t{1} << 24, std::uint64_t{1} << 26});
  const DocumentDecoders decoders = services.load_document_fonts(document);
  auto result = services.extract_document(document, decoders, std::nullopt, false);
  EXPECT_TRUE(result);
  Extracted out;
  if (!result) return out;
  std::vector<TextItem> items = result->items;
  if (right_to_left)
    std::stable_sort(items.begin(), items.end(), [](const TextItem& a, const TextItem& b) {
      if (a.page != b.page) return a.page < b.page;
      if (std::lround(a.y) != std::lround(b.y)) return a.y > b.y;
      return a.x > b.x;
    });
  for (const TextItem& item : items) {
    if (!item.kind.is_text()) continue;
    out.joined += item.text;
    out.joined += '|';
    for (const std::string& word : words_of(item.text)) out.letters += word;
  }
  return out;
}

struct ScriptCase {
  const char* name;
  // Fewest words the source must yield, so an emptied source cannot pass.
  std::size_t min_words;
  bool right_to_left = false;

  friend void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }
};

class ScriptExtraction : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptExtraction, EveryWordOfTheSourceInOrder) {
  const std::string name = GetParam().name;
  const std::vector<std::string> expected = words_of(paragraph_text(read_fixture(name + ".fodt")));
  ASSERT_GE(expected.size(), GetParam().min_words);
  const Extracted got = extract(read_fixture(name + ".pdf"), GetParam().right_to_left);
  std::size_t from = 0;
  for (const std::string& word : expected) {
    const std::size_t at = got.letters.find(word, from);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << word << "\nextracted: " << got.joined;
    from = at + word.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptExtraction,
                         ::testing::Values(ScriptCase{"english", 25}, ScriptCase{"greek", 20},
                                           ScriptCase{"arabic", 18, true}, ScriptCase{"japanese", 30},
                                           ScriptCase{"chinese", 30}, ScriptCase{"korean", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvath
