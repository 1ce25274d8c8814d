// Documents saved as RTF by LibreOffice from the sources in fixtures/source
// (features.fodt, math.docx).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
