#include <gtest/gtest.h>

#include "docx_test_util.h"

namespace {

using namespace docx_test;

std::string style(std::string_view id, std::string_view name, std::string_view extra = "") {
  return "<w:style w:styleId=\"" + std::string(id) + "\"><w:name w:val=\"" + std::string(name) + "\"/>" +
         std::string(extra) + "</w:style>";
}

std::string styled(std::string_view text, std::string_view style_id, std::string_view extra = "") {
  return para(text, "<w:pStyle w:val=\"" + std::string(style_id) + "\"/>" + std::string(extra));
}

TEST(DocxParagraph, HeadingLevelsFromOutlineAndStyleNames) {
  DocxLayout layout;
  layout.styles = style("H1", "heading 1") + style("H2", "Heading 2") + style("H2b", "heading  2") +
                  style("Hx", "heading2", R"(<w:pPr><w:outlineLvl w:val="3"/></w:pPr>)") + style("H0", "heading 0") +
                  style("H12", "heading 12") + style("T", "Title") + style("H300", "heading 300") +
                  style("Derived", "My Heading", R"(<w:basedOn w:val="H2"/>)") +
                  style("Plain", "Body", R"(<w:pPr><w:outlineLvl w:val="9"/></w:pPr><w:basedOn w:val="H1"/>)");
  layout.body = styled("a", "H1", R"(<w:outlineLvl w:val="9"/>)") + para("b", R"(<w:outlineLvl w:val="0"/>)") +
                styled("c", "H2") + styled("d", "H2b") + styled("e", "Hx") + styled("f", "H0") + styled("g", "H12") +
                styled("h", "T") + styled("i", "H300") + styled("j", "Derived") + styled("k", "Plain") +
                styled("l", "Missing") + styled("m", "H1", R"(<w:outlineLvl w:val="x"/>)");
  EXPECT_EQ(describe(read_ok(layout).blocks),
            "P(a) H1(b) H2(c) H2(d) H4(e) H0(f) H12(g) H1(h) P(i) H2(j) P(k) P(l) H1(m)");
}

TEST(DocxParagraph, HeadingContentDropsBlankPiecesAndStyleEmphasis) {
  DocxLayout layout;
  layout.styles = style("H1", "heading 1", R"(<w:rPr><w:b/></w:rPr>)");
  layout.body = R"(<w:p><w:pPr><w:pStyle w:val="H1"/></w:pPr><w:bookmarkStart w:id="1" w:name="top"/></w:p>)" +
                styled("  ", "H1") + styled("Title", "H1");
  const Document doc = read_ok(layout);
  ASSERT_EQ(doc.blocks.size(), 1u);
  const auto& h = std::get<Heading>(doc.blocks[0]);
  ASSERT_EQ(h.content.size(), 1u);
  EXPECT_FALSE(std::get<Text>(h.content[0]).bold);  // the heading style's bold is implied
}

std::string numbered(std::string_view text, int num_id, int ilvl) {
  return para(text, "<w:numPr><w:ilvl w:val=\"" + std::to_string(ilvl) + "\"/><w:numId w:val=\"" +
                        std::to_string(num_id) + "\"/></w:numPr>");
}

std::string level(int ilvl, std::string_view fmt, std::string_view text, std::string_view extra = "") {
  return "<w:lvl w:ilvl=\"" + std::to_string(ilvl) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
         std::string(fmt) + "\"/><w:lvlText w:val=\"" + std::string(text) + "\"/>" + std::string(extra) + "</w:lvl>";
}

std::string numbering(std::string_view levels, std::string_view nums = R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)") {
  return "<w:abstractNum w:abstractNumId=\"0\">" + std::string(levels) + "</w:abstractNum>" + std::string(nums);
}

TEST(DocxParagraph, NumberedListsCountRestartAndLabel) {
  struct Case {
    const char* name;
    std::string levels;
    std::vector<int> ilvls;
    const char* expected;
  };
  const Case cases[] = {
      {"plain decimal", level(0, "decimal", "%1."), {0, 0, 0}, "L1@1[P(a); P(b); P(c)]"},
      {"label template", level(0, "decimal", "%1)"), {0, 0, 0}, "L1@1[<1)>P(a); <2)>P(b); <3)>P(c)]"},
      {"restart by default", level(0, "decimal", "%1.") + level(1, "decimal", "%2."), {0, 1, 1, 0, 1},
       "L1@1[P(a) L1@1[P(b); P(c)]; P(d) L1@1[P(e)]]"},
      {"restart level 0 never restarts", level(0, "decimal", "%1.") + level(1, "decimal", "%2.", R"(<w:lvlRestart w:val="0"/>)"),
       {0, 1, 1, 0, 1}, "L1@1[P(a) L1@1[P(b); P(c)]; P(d) L1@3[P(e)]]"},
      {"multi-level labels", level(0, "upperRoman", "%1.") + level(1, "decimal", "%1.%2"), {0, 0, 0, 0, 1},
       "LI@1[P(a); P(b); P(c); P(d) L1@1[<IV.1>P(e)]]"},
      {"legal numbering", level(0, "upperRoman", "%1.") + level(1, "decimal", "%1.%2", "<w:isLgl/>"),
       {0, 0, 0, 0, 1}, "LI@1[P(a); P(b); P(c); P(d) L1@1[<4.1>P(e)]]"},
      {"none format is no list", level(0, "none", "%1."), {0}, "P(a)"},
      {"bullet levels leave counters", level(0, "bullet", "") + level(1, "decimal", "%2."), {1, 0, 1},
       "L*@1[L1@1[P(a)]] L*@1[P(b) L1@2[P(c)]]"},
  };
  for (const Case& c : cases) {
    DocxLayout layout;
    layout.numbering = numbering(c.levels);
    const char* texts[] = {"a", "b", "c", "d", "e"};
    for (std::size_t i = 0; i < c.ilvls.size(); ++i) layout.body += numbered(texts[i], 1, c.ilvls[i]);
    EXPECT_EQ(describe(read_ok(layout).blocks), c.expected) << c.name;
  }
}

TEST(DocxParagraph, NumIdsFromStylesAndLinkedLevels) {
  DocxLayout layout;
  layout.styles = style("ListA", "List A", R"(<w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr>)") +
                  style("ListB", "List B", R"(<w:basedOn w:val="ListA"/>)") +
                  style("H1", "heading 1", R"(<w:pPr><w:numPr><w:numId w:val="2"/></w:numPr></w:pPr>)");
  layout.numbering = "<w:abstractNum w:abstractNumId=\"0\">" + level(0, "decimal", "%1.") +
                     level(2, "lowerLetter", "%3.", R"(<w:pStyle w:val="ListB"/>)") + "</w:abstractNum>" +
                     R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)"
                     R"(<w:num w:numId="2"><w:abstractNumId w:val="0"/></w:num>)"
                     R"(<w:num w:numId="3"><w:abstractNumId w:val="0"/></w:num>)";
  layout.body = styled("a", "ListB") + styled("b", "ListA") +
                para("c", R"(<w:pStyle w:val="ListA"/><w:numPr><w:numId w:val="0"/></w:numPr>)") +
                para("d", R"(<w:pStyle w:val="ListA"/><w:numPr><w:ilvl w:val="2"/><w:numId w:val="x"/></w:numPr>)") +
                styled("e", "H1") + numbered("f", 2, 0) + numbered("g", 3, 0) + numbered("h", 5, 0);
  EXPECT_EQ(describe(read_ok(layout).blocks),
            "L*@1[La@1[P(a)]] L1@1[P(b)] P(c) La@1[P(d)] H1(1. e) L1@2[P(f)] L1@1[P(g)] P(h)");
}

TEST(DocxParagraph, QuoteAndCodeStylesGroupAcrossContainers) {
  DocxLayout layout;
  layout.styles = style("Q", "Quote") + style("C", "Source Code") + style("Q2", "Other", R"(<w:basedOn w:val="Q"/>)");
  layout.body = styled("one", "Q") + "<w:sdt><w:sdtContent>" + styled("two", "Q2") + "</w:sdtContent></w:sdt>" +
                styled("", "Q") + para("plain") + styled("three", "Q") + styled("", "C") + styled("x = 1", "C") +
                styled("", "C") + para("end") + styled("a", "C") + styled("", "C") + styled("b", "C") +
                "<w:p><w:pPr><w:pStyle w:val=\"Q\"/></w:pPr></w:p>" + styled("c", "C");
  // An empty code paragraph keeps its blank line inside the block; an empty
  // quote paragraph adds nothing and leaves the code run open.
  EXPECT_EQ(describe(read_ok(layout).blocks), "Q[P(one) P(two)] P(plain) Q[P(three)] C(x = 1) P(end) C(a\n\nb\nc)");
}

}  // namespace
