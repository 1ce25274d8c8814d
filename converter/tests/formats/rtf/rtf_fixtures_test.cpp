// Documents saved as RTF from the sources in fixtures/source: by LibreOffice
// from features.fodt and math.docx, and from features.md both by pandoc
// (pandoc -s -o pandoc_features.rtf) and by LibreOffice through pandoc's ODT
// (lo_from_markdown.rtf).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rtf_test_util.h"

namespace {

using namespace converter;

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/formats/rtf/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RtfFixtures, LibreOfficeFeatures) {
  const std::string md = rtf_test::md_of(fixture("lo_features.rtf"));
  for (const char* expected : {
           "# Kolvex fixture title\n",
           "Plain words with **bold words** and *italic words*.",
           "[the example site](https://example.org/page)",
           "a note[^1] follows.",
           "## Lists section\n",
           "1. First numbered item\n",
           "   - a) Nested lettered item\n",
           "3. Third numbered item\n",
           "- Bullet apple\n- Bullet pear\n",
           "> A quoted passage of text.\n",
           "\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430 \u0438 \u4e2d\u6587\u5b57\u7b26 in one line.",
           "| Wide header |  | Third head |\n| cell one | cell two | cell three |",
           "[^1]: The footnote text here.",
       }) {
    EXPECT_NE(md.find(expected), std::string::npos) << expected << "\n---\n" << md;
  }
}

TEST(RtfFixtures, LibreOfficeMathAndPicture) {
  const Document d = rtf_test::read(fixture("lo_math_picture.rtf"));
  const std::string md = render_markdown(d);
  EXPECT_NE(md.find("$\\frac{a}{b}+x^{2}$"), std::string::npos) << md;
  EXPECT_NE(md.find("Inline math $\\sqrt{y}$ inside a sentence."), std::string::npos) << md;
  // The PNG of the shape picture is kept; the metafile for old readers and
  // the pictures standing in for the equations are not.
  ASSERT_EQ(d.assets.size(), 1u) << md;
  EXPECT_EQ(d.assets[0].name, "pict/0.png");
  EXPECT_EQ(d.assets[0].mime, "image/png");
  ASSERT_GE(d.assets[0].data->size(), 8u);
  EXPECT_EQ((*d.assets[0].data)[1], 'P');
}

// One Markdown source written out by two programs: pandoc types list
// numbers and bullets as text and sets headings by direct formatting;
// LibreOffice writes list tables and heading styles.
TEST(RtfFixtures, MarkdownSourceSavedByTwoWriters) {
  const std::vector<std::string> common = {
      "Opening words with **strong text**, *emphasised text* and a "
      "[link to the example site](https://example.org/docs).",
      "| apples | 12 |\n| pears | 7 |\n",
      "A sentence carrying a footnote.[^1]",
      "[^1]: The footnote body text.",
  };
  struct Case {
    const char* file;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"pandoc_features.rtf",
       {"# **Pandoc fixture heading**\n", "## **Lists here**\n", "1\\. First ordered entry\n",
        "\u2013 Nested bullet under the second\n", "\u2022 Loose bullet two\n", "| Name | Count |\n"}},
      {"lo_from_markdown.rtf",
       {"# Pandoc fixture heading\n", "## Lists here\n", "## Table here\n", "1. First ordered entry\n",
        "   - Nested bullet under the second\n", "3. Third ordered entry\n",
        "- Loose bullet one\n- Loose bullet two\n", "| **Name** | **Count** |\n"}},
  };
  for (const Case& c : cases) {
    const std::string md = rtf_test::md_of(fixture(c.file));
    std::vector<std::string> expected = common;
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    for (const std::string& e : expected) EXPECT_NE(md.find(e), std::string::npos) << c.file << ": " << e << "\n---\n" << md;
    EXPECT_EQ(md.find("HYPERLINK"), std::string::npos) << c.file;
  }
}

}  // namespace
