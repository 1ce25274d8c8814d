// Inputs shaped to make the reader do more than linear work or keep more
// than the input's size: each must convert (or fail with a limit) at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formats/rtf/list_tables.h"
#include "rtf_test_util.h"

namespace {

using namespace converter;
using rtf_test::bytes_of;

TEST(RtfHostile, ManyFieldWordsInOneGroup) {
  // Each \field with text after it: were each a field of its own, closing
  // the group would hand every field all the runs after it.
  std::string rtf = "{\\rtf1{";
  for (int i = 0; i < 200000; ++i) rtf += "\\field a{}";
  rtf += "}}";
  auto doc = read_rtf(bytes_of(rtf));
  ASSERT_TRUE(doc.has_value()) << doc.error().debug_string();
  ASSERT_EQ(doc->blocks.size(), 1u);
}

TEST(RtfHostile, ListOverridesShareTheirListsTemplates) {
  std::string level = "{\\listlevel\\levelnfc0{\\leveltext\\'ff";
  for (int i = 0; i < 255; ++i) level += i % 2 ? "." : "\\'00";
  level += "}{\\levelnumbers";
  for (int i = 1; i < 255; i += 2) level += "\\'" + std::string(i < 16 ? "0" : "") + [&] {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%x", i);
    return std::string(buf);
  }();
  level += "}}";
  std::string rtf = "{\\rtf1{\\*\\listtable{\\list";
  for (int i = 0; i < 9; ++i) rtf += level;
  rtf += "\\listid1}}{\\*\\listoverridetable";
  for (int i = 0; i < 100000; ++i) rtf += "{\\listoverride\\listid1\\ls" + std::to_string(i) + "}";
  rtf += "}}";
  const auto lists = rtf_read_list_tables(bytes_of(rtf), *encoding_for_label("windows-1252"));
  ASSERT_EQ(lists.size(), 100000u);
  ASSERT_TRUE(lists.at(0)[8].parts);
  EXPECT_GT(lists.at(0)[8].parts->size(), 100u);
  EXPECT_EQ(lists.at(0)[8].parts, lists.at(99999)[8].parts);
}

TEST(RtfHostile, LongRunsOfEveryKind) {
  // Fallback counts, surrogates, pictures and list labels in bulk.
  std::string rtf = "{\\rtf1\\uc9999";
  for (int i = 0; i < 100000; ++i) rtf += "\\u-10179\\u-10179";
  rtf += "{\\pict\\pngblip ";
  rtf.append(1 << 20, 'a');
  rtf += "}\\par{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'09\\'00\\'01\\'02\\'03\\'04\\'05\\'06\\'07"
         "\\'08;}{\\levelnumbers\\'01\\'02\\'03\\'04\\'05\\'06\\'07\\'08\\'09;}}\\listid1}}"
         "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}";
  for (int i = 0; i < 100000; ++i) rtf += "\\pard\\ls1 x\\par";
  rtf += "}";
  auto doc = read_rtf(bytes_of(rtf));
  ASSERT_TRUE(doc.has_value()) << doc.error().debug_string();
  EXPECT_EQ(doc->assets.size(), 1u);
}

// Links made inside a link's field give way to their content however deep
// they nest, in the body, in a field that is no link and in a footnote.
TEST(RtfHostile, NestedLinksFlattenIntoTheOutermost) {
  const std::string body =
      R"(x{\field{\*\fldinst HYPERLINK "https://o.example/"}{\fldrslt one {\b two }{\field{\*\fldinst HYPERLINK )"
      R"("https://i.example/"}{\fldrslt in{\field{\*\fldinst HYPERLINK "https://j.example/"}{\fldrslt most}}ner}})"
      R"( three}} y\par {\field{\*\fldinst PAGE}{\fldrslt p {\field{\*\fldinst HYPERLINK "https://k.example/"})"
      R"({\fldrslt k{\field{\*\fldinst HYPERLINK "https://l.example/"}{\fldrslt l}}}}}}\par a{\footnote {\field)"
      R"({\*\fldinst HYPERLINK "https://f.example/"}{\fldrslt f{\field{\*\fldinst HYPERLINK "https://g.example/"})"
      R"({\fldrslt g}}}}})";
  EXPECT_EQ(rtf_test::md(body),
            "x[one **two** inmostner three](https://o.example/) y\n\np [kl](https://k.example/)\n\na[^1]\n\n"
            "[^1]: [fg](https://f.example/)");
}

// Groups without a math word dissolve into the nearest named element; one
// that is named after its text takes that text along.
TEST(RtfHostile, UnnamedMathGroupsKeepTheirText) {
  const std::string body =
      R"({\mmath{\*\moMathPara{\moMath{\mr{\mt {{a}}b{}c}}{{\mr{\mt d}}}{{\mr{\mt q}}\msSup{\me{\mr{\mt y}}})"
      R"({\msup{\mr{\mt 3}}}}{z{{\mr{\mt w}}}\mf{\mnum{\mr{\mt 1}}}{\mden{\mr{\mt 2}}}}}}}})";
  EXPECT_EQ(rtf_test::md(body), "$$\nabcdy^{3}\\frac{1}{2}\n$$");
  std::string deep = R"({\mmath{\*\moMathPara{\moMath{\mr{\mt )";
  deep += std::string(200, '{') + "x{}y" + std::string(200, '}') + "}}}}}";
  EXPECT_EQ(rtf_test::md(deep), "$$\nxy\n$$");
}

TEST(RtfHostile, HugeFallbackCountSkipsToTheGroupsEnd) {
  EXPECT_EQ(rtf_test::md(R"(a{\uc2000000000\u8364 skipped}\u8364?b)"), "a€€b");
}

}  // namespace
