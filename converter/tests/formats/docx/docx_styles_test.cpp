#include <gtest/gtest.h>

#include "docx_test_util.h"
#include "formats/docx/on_off.h"
#include "formats/docx/run_flags.h"
#include "containers/xml/xml_parser.h"

namespace {

using namespace docx_test;

TEST(DocxStyles, OnOffReadsThreeStates) {
  struct Case {
    const char* content;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"", 2},
      {"<w:b/>", 1},
      {R"(<w:b w:val="0"/>)", 0},
      {R"(<w:b w:val="false"/>)", 0},
      {R"(<w:b w:val="off"/>)", 0},
      {R"(<w:b w:val="none"/>)", 0},
      {R"(<w:b w:val="FALSE"/>)", 1},
      {R"(<w:b w:val=""/>)", 1},
      {R"(<w:b val="0"/>)", 0},
      {R"(<a:b w:val="1"/><w:b w:val="0"/>)", 0},
      {R"(<w:b w:val="0"/><w:b/>)", 0},
  };
  for (const Case& c : cases) {
    auto root = parse_xml(test_support::docx_part("rPr", c.content));
    ASSERT_TRUE(root.has_value()) << c.content;
    EXPECT_EQ(docx_on_off(root->children.back().children, "b"), c.expected) << c.content;
  }
}

// Runs of one paragraph as (text, bold, italic, strike).
std::string flags_of(const Document& doc) {
  std::string out;
  for (const Block& b : doc.blocks) {
    const auto* p = std::get_if<Paragraph>(&b);
    if (!p) continue;
    for (const Inline& i : p->content) {
      if (const auto* t = std::get_if<Text>(&i)) {
        out += t->text + ":" + (t->bold ? "b" : "") + (t->italic ? "i" : "") + (t->strike ? "s" : "") + " ";
      }
    }
  }
  return out;
}

TEST(DocxStyles, TogglesFlipThroughStylesAndDirectFormattingWins) {
  DocxLayout layout;
  layout.styles = R"(<w:docDefaults><w:rPrDefault><w:rPr><w:i/></w:rPr></w:rPrDefault></w:docDefaults>
    <w:style w:styleId="PB"><w:rPr><w:b/></w:rPr></w:style>
    <w:style w:styleId="CB"><w:rPr><w:b/></w:rPr></w:style>
    <w:style w:styleId="PI"><w:rPr><w:i/></w:rPr></w:style>
    <w:style w:styleId="CI2" ><w:basedOn w:val="CIa"/><w:rPr><w:i/></w:rPr></w:style>
    <w:style w:styleId="CIa"><w:basedOn w:val="CIb"/><w:rPr><w:i w:val="off"/></w:rPr></w:style>
    <w:style w:styleId="CIb"><w:rPr><w:i/></w:rPr></w:style>
    <w:style w:styleId="CS"><w:rPr><w:strike/></w:rPr></w:style>)";
  layout.body = R"(<w:p><w:pPr><w:pStyle w:val="PB"/></w:pPr>)" + run("a", R"(<w:rStyle w:val="CB"/>)") +
                run("b", R"(<w:rStyle w:val="CB"/><w:b/>)") + run("c", R"(<w:b w:val="false"/>)") + run("d") +
                run("e", R"(<w:rStyle w:val="Nope"/>)") + "</w:p>" + R"(<w:p><w:pPr><w:pStyle w:val="PI"/></w:pPr>)" +
                run("f") + run("g", R"(<w:rStyle w:val="CI2"/>)") + "</w:p>" + R"(<w:p>)" +
                run("h", R"(<w:dstrike/>)") + run("i", R"(<w:strike w:val="0"/><w:dstrike/>)") +
                run("j", R"(<w:rStyle w:val="CS"/><w:strike w:val="0"/>)") + run("k") + "</w:p>";
  const Document doc = read_ok(layout);
  // Defaults italic; PB toggles bold; CB toggles it back; direct b wins;
  // PI toggles italic off against the default; CI2's chain switches italic
  // on twice (the "off" level counts for nothing), so it stays as PI gives.
  EXPECT_EQ(flags_of(doc), "a:i b:bi c:i d:bi e:bi f: g: h:is i:is j:i k:i ");
}

TEST(DocxStyles, StyleCyclesFailNamingTheRepeatedStyle) {
  struct Case {
    const char* styles;
    const char* used;  // paragraph style or character style
    bool character;
    const char* repeated;
  };
  const Case cases[] = {
      {R"(<w:style w:styleId="A"><w:basedOn w:val="A"/></w:style>)", "A", false, "A"},
      {R"(<w:style w:styleId="A"><w:basedOn w:val="B"/></w:style><w:style w:styleId="B"><w:basedOn w:val="A"/></w:style>)",
       "A", true, "A"},
      {R"(<w:style w:styleId="A"><w:basedOn w:val="B"/></w:style><w:style w:styleId="B"><w:basedOn w:val="A"/></w:style>)",
       "B", true, "B"},
      {R"(<w:style w:styleId="A"><w:basedOn w:val="B"/></w:style><w:style w:styleId="B"><w:basedOn w:val="C"/></w:style>
          <w:style w:styleId="C"><w:basedOn w:val="B"/></w:style><w:style w:styleId="X"/><w:style w:styleId="Y"/>)",
       "A", false, "B"},
  };
  for (const Case& c : cases) {
    DocxLayout layout;
    layout.styles = c.styles;
    layout.body = c.character ? "<w:p>" + run("x", std::string(R"(<w:rStyle w:val=")") + c.used + "\"/>") + "</w:p>"
                              : para("x", std::string(R"(<w:pStyle w:val=")") + c.used + "\"/>");
    const auto doc = read(layout);
    ASSERT_FALSE(doc.has_value()) << c.styles;
    EXPECT_EQ(doc.error(), ConvertError::malformed(std::nullopt, std::string("style inheritance cycle at ") + c.repeated));
  }
}

TEST(DocxStyles, DocumentDefaultsAndLastStyleDefinitionWin) {
  DocxLayout layout;
  layout.styles =
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:dstrike/><w:b w:val="0"/></w:rPr></w:rPrDefault></w:docDefaults>
    <w:docDefaults><w:rPrDefault><w:rPr><w:i/></w:rPr></w:rPrDefault></w:docDefaults>
    <w:style w:styleId="S"><w:rPr><w:b/></w:rPr></w:style>
    <w:style w:styleId="S"><w:rPr><w:i/></w:rPr></w:style>)";
  layout.body = para("x") + para("y", R"(<w:pStyle w:val="S"/>)");
  EXPECT_EQ(flags_of(read_ok(layout)), "x:s y:is ");
}

}  // namespace
