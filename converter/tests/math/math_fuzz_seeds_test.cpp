// Writes seed inputs for the omml and mathml fuzzers when KOLVEX_FUZZ_SEEDS
// is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/fuzz_seeds.h"

namespace {

// Each seed becomes seedN.xml under the given fuzzer name, numbered from 0 in vector order. Where
// the files are placed is decided by write_fuzz_seed.
void write_seeds(const std::string& name, const std::vector<std::string>& seeds) {
  const char* root = std::getenv("KOLVEX_FUZZ_SEEDS");
  // GTEST_SKIP returns only from this helper but marks the test as skipped. Both callers do
  // nothing after the call, so no seed is written.
  if (!root || !*root) GTEST_SKIP() << "KOLVEX_FUZZ_SEEDS not set";
  int i = 0;
  for (const std::string& s : seeds) converter::testing::write_fuzz_seed(name, "seed" + std::to_string(i++) + ".xml", s);
}

TEST(MathFuzzSeeds, Omml) {
  // Namespace declarations for the m and w prefixes, spliced into each root element so the
  // prefixed names resolve.
  const std::string m = "xmlns:m='http://schemas.openxmlformats.org/officeDocument/2006/math' "
                        "xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'";
  // Four documents, each combining many constructs and properties. The first has a paragraph with
  // justification, a linear fraction and a plain-styled run. The second has delimiters with custom
  // characters, a radical with a hidden degree, an accent, a top bar, a group character, a border
  // box and a phantom. The third has an n-ary operator with a hidden superscript, a function with
  // a lower limit, and empty prescripts. The fourth has an equation array, a matrix, a script
  // style, a tracked deletion and insertion, a normal-text run containing a dollar sign, and a
  // box.
  write_seeds("omml", {
      "<m:oMathPara " + m + "><m:oMathParaPr><m:jc m:val='center'/></m:oMathParaPr><m:oMath>"
      "<m:f><m:fPr><m:type m:val='lin'/></m:fPr><m:num><m:r><m:t>a</m:t></m:r></m:num>"
      "<m:den><m:r><m:rPr><m:sty m:val='p'/></m:rPr><m:t>d</m:t></m:r></m:den></m:f></m:oMath>"
      "<m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></m:oMathPara>",
      "<m:oMath " + m + "><m:d><m:dPr><m:begChr m:val='['/><m:sepChr m:val=''/></m:dPr>"
      "<m:e><m:rad><m:radPr><m:degHide/></m:radPr><m:deg/><m:e><m:r><m:t>2</m:t></m:r></m:e></m:rad></m:e>"
      "<m:e><m:acc><m:accPr><m:chr m:val='&#x2192;'/></m:accPr><m:e><m:r><m:t>v</m:t></m:r></m:e></m:acc></m:e>"
      "</m:d><m:bar><m:barPr><m:pos m:val='top'/></m:barPr><m:e><m:r><m:t>z</m:t></m:r></m:e></m:bar>"
      "<m:groupChr><m:e><m:r><m:t>k</m:t></m:r></m:e></m:groupChr><m:borderBox><m:e/></m:borderBox>"
      "<m:phant><m:phantPr><m:show m:val='0'/></m:phantPr><m:e/></m:phant></m:oMath>",
      "<m:oMath " + m + "><m:nary><m:naryPr><m:chr m:val='&#x2211;'/><m:limLoc m:val='subSup'/>"
      "<m:supHide/></m:naryPr><m:sub><m:r><m:t>i=1</m:t></m:r></m:sub><m:sup/><m:e><m:sSubSup>"
      "<m:e><m:r><m:t>&#x3B1;</m:t></m:r></m:e><m:sub><m:r><m:t>i</m:t></m:r></m:sub>"
      "<m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSubSup></m:e></m:nary>"
      "<m:func><m:fName><m:limLow><m:e><m:r><m:t>lim</m:t></m:r></m:e><m:lim><m:r><m:t>n</m:t></m:r>"
      "</m:lim></m:limLow></m:fName><m:e><m:sPre><m:sub/><m:sup/><m:e/></m:sPre></m:e></m:func></m:oMath>",
      "<m:oMath " + m + "><m:eqArr><m:e><m:r><m:t>a&amp;=b</m:t></m:r></m:e><m:e><m:m><m:mr>"
      "<m:e><m:r><m:t>1</m:t></m:r></m:e><m:e><m:r><m:rPr><m:scr m:val='double-struck'/></m:rPr>"
      "<m:t>R</m:t></m:r></m:e></m:mr></m:m></m:e></m:eqArr><w:del><m:r><m:t>gone</m:t></m:r></w:del>"
      "<w:ins><m:r><m:rPr><m:nor/></m:rPr><m:t>if $x$</m:t></m:r></w:ins><m:limUpp><m:e/><m:lim/></m:limUpp>"
      "<m:box><m:e><m:t>&#x1D400;&#x211D;</m:t></m:e></m:box></m:oMath>",
  });
}

TEST(MathFuzzSeeds, Mathml) {
  // Three documents. The first is namespaced, with a semantics wrapper carrying a TeX annotation.
  // The others are unqualified and cover under/over scripts, fenced lists with custom separators,
  // roots, tables with a labeled row, a negative-width space, enclosures, phantoms and
  // multiscripts with prescripts.
  write_seeds("mathml", {
      "<math xmlns='http://www.w3.org/1998/Math/MathML'><semantics><mrow><msup><mi>x</mi><mn>2</mn></msup>"
      "<mo>+</mo><mfrac linethickness='0'><mi>a</mi><mi>b</mi></mfrac></mrow>"
      "<annotation encoding='application/x-tex'>x^2+{a\\atop b}</annotation></semantics></math>",
      "<math><munderover><mo>&#x2211;</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow><mi>n</mi></munderover>"
      "<mover accent='true'><mi>x</mi><mo>^</mo></mover><munder><mi>y</mi><mo>_</mo></munder>"
      "<mfenced open='{' close='' separators=';,'><mi>a</mi><mi>b</mi><mi>c</mi></mfenced>"
      "<msqrt><mi>&#x3B1;&#x3B2;</mi></msqrt><mroot><mi>x</mi><mn>3</mn></mroot></math>",
      "<math><mtable><mtr><mtd><mi mathvariant='bold'>A</mi></mtd><mtd><mtext>if 50%</mtext></mtd></mtr>"
      "<mlabeledtr><mtd><ms>q</ms></mtd></mlabeledtr></mtable><mspace width='-0.5em'/>"
      "<menclose notation='box'><mi>sin</mi></menclose><mphantom><mn>0</mn></mphantom>"
      "<mmultiscripts><mi>X</mi><mi>a</mi><none/><mprescripts/><mi>c</mi><mi>d</mi></mmultiscripts></math>",
  });
}

}  // namespace
