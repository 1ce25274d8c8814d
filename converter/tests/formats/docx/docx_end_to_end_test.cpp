#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "convert.h"
#include "support/fuzz_seeds.h"

namespace {

using namespace converter;

std::vector<std::uint8_t> fixture(const std::string& name) {
  const auto path = std::filesystem::path(KOLVEX_SOURCE_DIR) / "converter/tests/formats/docx/fixtures" / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string markdown_of(const std::string& name) {
  const auto bytes = fixture(name);
  converter::testing::write_fuzz_seed("docx", name, bytes);
  auto md = to_markdown_bytes(ByteView(bytes.data(), bytes.size()), DocumentFormat::Docx);
  EXPECT_TRUE(md.has_value()) << name << ": " << (md ? "" : md.error().debug_string());
  return md ? std::move(*md) : std::string();
}

// Documents written by a real word processor (see fixtures/make_fixtures.sh).
TEST(DocxEndToEnd, WordProcessorDocuments) {
  struct Case {
    const char* file;
    std::vector<const char*> fragments;
  };
  const Case cases[] = {
      {"lo_features.docx",
       {"# Introduction\n", "Plain text with **bold**, *italic* and ~~struck~~ words.[^1]",
        "[the site](https://example.com/page)", "[the introduction](#", "## Lists\n", "1. First\n", "a) Sub one",
        "2. Second\n", "- Apple\n", "  - Cavendish\n", "| Name | Q1 | Q2 |\n| --- | --- | --- |\n| North | 10 | 20 |",
        "both quarters", "> A quoted line.\n>\n> Another quoted line.", "```\nint x = 1;\n```", "Formula inline: $x^",
        "Inside the text box.", "Company logo", "[^1]: A footnote text.", "[^2]: An endnote text."}},
      {"lo_math.docx", {"Inline $x^", "$ in text.", "$$\n\\frac{a}{b}\n$$"}},
      {"lo_chart.docx", {"Sales by quarter:", "**Sales**", "| Q1 | 10 | 30 |\n| Q2 | 20.5 | 40 |"}},
      // Outline-numbered headings, a contents list of internal links, fields,
      // continued and offset lists, merged cells and a nested table.
      {"lo_structure.docx",
       {"[Chapter 1: Setup 1](#chapter-1-setup)", "# Chapter 1: Setup\n", "## 1.1. Tools\n",
        "[the install notes](https://example.com/guide#install)", "Call 555-1234 for help.", "See tools on page 1.",
        "1. Unpack\n\n   - i) Check the archive\n   - ii) Verify the signature\n\n2. Build\n", "3. Deploy\n4. Monitor\n",
        "E. Appendix", "F. Glossary", "| Phase | Owner | Weeks |\n| --- | --- | --- |\n| Build | Ana | 2 |\n|  | Ben | 3 |",
        "| Ship | crate / 4 |"}},
  };
  for (const Case& c : cases) {
    const std::string md = markdown_of(c.file);
    for (const char* fragment : c.fragments) EXPECT_NE(md.find(fragment), std::string::npos) << c.file << ": " << fragment << "\n" << md;
  }
}

}  // namespace
