// Documents made with LibreOffice from the sources in fixtures/source
// (and make_encrypted.py), converted end to end; they also seed the ODF fuzzer.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert.h"
#include "support/fuzz_seeds.h"

namespace {

std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/formats/odf/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OdfFixtures, LibreOfficeDocumentsConvert) {
  const struct {
    const char* name;
    converter::DocumentFormat format;
    const char* markdown;
  } cases[] = {
      {"writer-features.odt", converter::DocumentFormat::Odt,
      "# 1 Introduction\n"
      "\n"
      "Plain, **bold**, *italic* and ~~struck~~ text with   spaces, a tab and a [link](https://example.com/).\n"
      "\n"
      "A note[^1] and an endnote[^2].\n"
      "\n"
      "## 1.1 Lists\n"
      "\n"
      "1. First\n"
      "\n"
      "   - a. Sub one\n"
      "   - b. Sub two\n"
      "\n"
      "2. Second\n"
      "\n"
      "Between the lists.\n"
      "\n"
      "3. Third\n"
      "\n"
      "## 1.2 Table and quote\n"
      "\n"
      "| Name | Count | Note |\n"
      "| --- | --- | --- |\n"
      "| Spanning |  | x |\n"
      "| Apples | 3 |  |\n"
      "\n"
      "> A quoted paragraph.\n"
      ">\n"
      "> And its second line.\n"
      "\n"
      "```\n"
      "let x = 1;\n"
      "```\n"
      "\n"
      "# 2 Objects\n"
      "\n"
      "Formula: $x^{2}+1$ inline.\n"
      "\n"
      "Picture: Red and blue\n"
      "\n"
      "After the box.\n"
      "\n"
      "Inside the text box.\n"
      "\n"
      "## 2.1 In a section\n"
      "\n"
      "Section text.\n"
      "\n"
      "[^1]: Footnote text.\n"
      "\n"
      "[^2]: Endnote text.\n"},
      {"calc-features.ods", converter::DocumentFormat::Ods,
      "## Values\n"
      "\n"
      "| Kind | Value | Other | More |\n"
      "| --- | --- | --- | --- |\n"
      "| Number | 1234.5 | 12.5% | TRUE |\n"
      "| Dates | 02/29/24 12:00 AM | 36:30 | 9.99 |\n"
      "| twice | twice |  |  |\n"
      "| twice | twice |  |  |\n"
      "| merged |  | after |  |\n"
      "\n"
      "## Notes\n"
      "\n"
      "|  |\n"
      "| --- |\n"
      "| Only text |\n"},
      {"impress-features.odp", converter::DocumentFormat::Odp,
      "## Quarterly review\n"
      "\n"
      "- Sales grew\n"
      "\n"
      "- - mostly abroad\n"
      "- Costs fell\n"
      "\n"
      "> Mention the new office.\n"
      "\n"
      "## Numbers\n"
      "\n"
      "| Region | Total |\n"
      "| --- | --- |\n"
      "| North | 12 |\n"
      "\n"
      "A labelled shape\n"},
  };
  for (const auto& c : cases) {
    const auto bytes = fixture(c.name);
    converter::testing::write_fuzz_seed("odf", c.name, bytes);
    auto markdown = converter::to_markdown_bytes(bytes, c.format);
    ASSERT_TRUE(markdown) << c.name << ": " << markdown.error().debug_string();
    EXPECT_EQ(*markdown, c.markdown) << c.name;
  }
}

// Saved with a password by make_encrypted.py: the parts are ciphertext.
TEST(OdfFixtures, PasswordProtectedDocumentsAreEncrypted) {
  const struct {
    const char* name;
    converter::DocumentFormat format;
  } cases[] = {
      {"encrypted.odt", converter::DocumentFormat::Odt},
      {"encrypted.ods", converter::DocumentFormat::Ods},
  };
  for (const auto& c : cases) {
    const auto bytes = fixture(c.name);
    converter::testing::write_fuzz_seed("odf", c.name, bytes);
    EXPECT_EQ(converter::detect_format(bytes), c.format) << c.name;
    auto markdown = converter::to_markdown_bytes(bytes, c.format);
    ASSERT_FALSE(markdown) << c.name;
    EXPECT_EQ(markdown.error(), converter::ConvertError::encrypted()) << c.name << ": "
                                                                      << markdown.error().debug_string();
  }
}

}  // namespace
