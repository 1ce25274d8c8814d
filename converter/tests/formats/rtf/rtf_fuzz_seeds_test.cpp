// Writes seed inputs for the rtf and rtf_lexer fuzz targets when
// KOLVEX_FUZZ_SEEDS is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/fuzz_seeds.h"

namespace {

const std::vector<std::string>& seeds() {
  static const std::vector<std::string> all = {
      "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Times;}{\\f1\\fcharset134 SimSun;}}"
      "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\outlinelevel0\\sbasedon0 heading 1;}{\\s2 Quote;}{\\s3 Source Code;}}"
      "\\pard\\s1 Title\\par\\pard\\plain\\s2 quoted\\par\\pard\\s3 code\\par"
      "\\pard\\f0 \\'cf\\'f0 {\\f1 \\'c4\\'e3}\\uc2\\u8364\\'80?x \\u-10179\\u-8704?\\~\\_\\{\\}\\par}",
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'04\\'00.\\'01.;}"
      "{\\levelnumbers\\'01\\'03;}}{\\listlevel\\levelnfc4\\levellegal{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}}"
      "\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5{\\lfolevel\\levelnfc2\\levelstartat9}\\ls1}}"
      "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard{\\listtext \\'95\\tab}\\ls7 c\\par"
      "\\pard{\\pntext 7.\\tab}\\pndec d\\par\\pard\\pnlvlblt e\\par\\pard\\ls1\\outlinelevel1 head\\par}",
      "{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt link{\\field{\\*\\fldinst HYPERLINK \\\\l "
      "\"b\"}{\\fldrslt in}}}}{\\*\\bkmkstart b}{\\*\\bkmkend b}{\\footnote\\ftnalt note\\par two}"
      "{\\pict\\pngblip 89504e47}{\\*\\shppict{\\pict\\jpegblip\\bin2 \xff\xd8}}{\\*\\nonshppict{\\pict\\wmetafile8 01}}"
      "\\line\\tab\\page\\par}",
      "{\\rtf1\\trowd\\trhdr\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000\\intbl a\\cell\\cell c\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\intbl d\\par\\itap2 x\\nestcell y\\nestcell"
      "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}\\itap1 e\\cell f\\cell\\cell\\row\\pard after\\par"
      "\\trowd\\cellx100\\intbl open\\cell tail}",
      "{\\rtf1{\\mmath{\\*\\moMathPara{\\*\\moMath{\\mf{\\mfPr{\\mtype lin}}{\\mnum{\\mr a}}{\\mden{\\mr b}}}"
      "{\\md{\\mdPr{\\mbegChr [}\\mendChr93}{\\me{\\msSup{\\me{\\mr x}}{\\msup{\\mr 2}}}}}"
      "{\\mnary{\\mnaryPr{\\mchr \\u8721?}}{\\msub{\\mr i}}{\\msup}{\\me{\\mrad{\\mradPr{\\mdegHide1}}{\\mdeg}{\\me{\\mr y}}}}}}"
      "{\\*\\moMath{\\mr z\\mfoo}}}{\\mmathPict{\\*\\shppict{\\pict\\pngblip 00}}}}\\par"
      "inline {\\mmath{\\*\\moMath{\\meqArr{\\me{\\mr 1}}{\\me{\\mr 2}}}}} text\\par}",
  };
  return all;
}

void write(const char* target) {
  const char* root = std::getenv("KOLVEX_FUZZ_SEEDS");
  if (!root || !*root) GTEST_SKIP() << "KOLVEX_FUZZ_SEEDS not set";
  int i = 0;
  for (const std::string& s : seeds())
    converter::testing::write_fuzz_seed(target, "seed" + std::to_string(i++) + ".rtf", s);
}

TEST(RtfFuzzSeeds, Reader) { write("rtf"); }
TEST(RtfFuzzSeeds, Lexer) { write("rtf_lexer"); }

}  // namespace
