#include <gtest/gtest.h>

#include "formats/docx/numbering.h"
#include "formats/docx/reader.h"
#include "render/markdown/render_markdown.h"
#include "support/hostile_multiplied.h"
#include "support/docx_builder.h"
#include "containers/xml/xml_parser.h"
#include "containers/xml/xml_query.h"

namespace {

using namespace converter;

// The children of the root element of a numbering-like part.
struct Parsed {
  XmlNode root;
  const std::vector<XmlNode>& children() const { return root.children.back().children; }
};

Parsed parse_part(std::string_view root, const std::string& content) {
  auto r = parse_xml(test_support::docx_part(root, content));
  EXPECT_TRUE(r.has_value());
  Parsed p{r ? std::move(*r) : XmlNode{}};
  return p;
}

NumberingLevel level_of(const std::string& lvl_content) {
  const Parsed p = parse_part("lvl", lvl_content);
  return docx_parse_level(p.children());
}

std::string text_of(const NumberingLevel& l) {
  std::string out;
  for (const auto& piece : l.text) {
    out += piece.kind == LevelTextPiece::Kind::Literal ? "'" + piece.literal + "'"
                                                        : "%" + std::to_string(piece.level);
  }
  return out;
}

TEST(DocxNumbering, StartValueParsesSignedAndClamps) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {"-3", 0},           {"99999999999", 2147483647}, {"abc", std::nullopt}, {"", std::nullopt},
      {"+7", 7},           {"-", std::nullopt},         {"+", std::nullopt},   {"9223372036854775808", std::nullopt},
      {"-9223372036854775808", 0}, {"1 ", std::nullopt}, {"0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_start_value(c.text), c.expected) << c.text;
}

TEST(DocxNumbering, LevelFormatsTemplatesAndFlags) {
  struct Case {
    std::string content;
    std::uint8_t style;
    std::uint64_t start;
    std::optional<std::uint32_t> restart;
    std::string text;
    bool legal;
  };
  const Case cases[] = {
      {"", 0, 1, std::nullopt, "", false},
      {R"(<w:numFmt w:val="decimalZero"/><w:lvlText w:val="%1."/>)", 1, 1, std::nullopt, "%0'.'", false},
      {R"(<w:numFmt w:val="bullet"/><w:lvlText w:val="%1."/>)", 0, 1, std::nullopt, "", false},
      {R"(<w:numFmt w:val="none"/><w:lvlText w:val="%1."/>)", numbering_style_none, 1, std::nullopt, "", false},
      {R"(<w:numFmt w:val="lowerLetter"/><w:start w:val="-3"/>)", 2, 0, std::nullopt, "", false},
      {R"(<w:numFmt w:val="upperLetter"/><w:start w:val="99999999999"/>)", 3, 2147483647, std::nullopt, "", false},
      {R"(<w:numFmt w:val="lowerRoman"/><w:start w:val="abc"/>)", 4, 1, std::nullopt, "", false},
      {R"(<w:numFmt w:val="upperRoman"/><w:start w:val="+7"/><w:lvlRestart w:val="0"/>)", 5, 7, 0u, "", false},
      {R"(<w:numFmt w:val="decimal"/><w:lvlRestart w:val="-1"/><w:lvlText w:val="Chapter %1"/>)", 1, 1,
       std::nullopt, "'Chapter '%0", false},
      {R"(<w:numFmt w:val="decimal"/><w:lvlRestart w:val="+2"/><w:lvlText w:val="%0"/>)", 1, 1, 2u, "'%0'", false},
      {R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="100%"/><w:isLgl/>)", 1, 1, std::nullopt, "'100%'", true},
      {R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="%%1.%2."/><w:isLgl w:val="false"/>)", 1, 1, std::nullopt,
       "'%'%0'.'%1'.'", false},
      {R"x(<w:numFmt w:val="Decimal"/><w:lvlText w:val="(%1)"/>)x", 1, 1, std::nullopt, "'('%0')'", false},
  };
  for (const Case& c : cases) {
    const NumberingLevel l = level_of(c.content);
    EXPECT_EQ(l.style, c.style) << c.content;
    EXPECT_EQ(l.start, c.start) << c.content;
    EXPECT_EQ(l.restart, c.restart) << c.content;
    EXPECT_EQ(text_of(l), c.text) << c.content;
    EXPECT_EQ(l.legal, c.legal) << c.content;
  }
}

Result<DocxNumbering> numbering_of(const std::string& numbering, const std::string& styles = "") {
  auto styles_root = parse_xml(test_support::docx_part("styles", styles));
  EXPECT_TRUE(styles_root.has_value());
  const DocxStyleMap map =
      docx_build_style_map(std::make_shared<const XmlNode>(styles_root ? std::move(*styles_root) : XmlNode{}));
  const Parsed p = parse_part("numbering", numbering);
  return docx_parse_numbering(p.children(), map);
}

std::string abstract(std::string_view id, std::string_view body) {
  return "<w:abstractNum w:abstractNumId=\"" + std::string(id) + "\">" + std::string(body) + "</w:abstractNum>";
}
std::string num(std::string_view id, std::string_view abstract_id, std::string_view body = "") {
  return "<w:num w:numId=\"" + std::string(id) + "\"><w:abstractNumId w:val=\"" + std::string(abstract_id) +
         "\"/>" + std::string(body) + "</w:num>";
}
std::string lvl(std::string_view ilvl, std::string_view fmt, std::string_view extra = "") {
  return "<w:lvl w:ilvl=\"" + std::string(ilvl) + "\"><w:numFmt w:val=\"" + std::string(fmt) + "\"/>" +
         std::string(extra) + "</w:lvl>";
}

TEST(DocxNumbering, InstancesLevelIndexesAndAbstractIdsAsText) {
  const auto n = numbering_of(abstract("1", lvl("9", "decimal") + lvl("x", "lowerLetter") + lvl("+3", "upperRoman") +
                                                 lvl("-2", "lowerRoman")) +
                              abstract("2", "") + num("1", "1") + num("+7", "2") + num("7a", "1") +
                              num("8", "01") + "<w:num w:numId=\"9\"/>");
  ASSERT_TRUE(n.has_value());
  ASSERT_TRUE(n->count(1));
  const ConcreteNumbering& one = n->at(1);
  EXPECT_EQ(one.levels[0].style, 4);  // "x" and "-2" both define level 0; the later one wins
  EXPECT_EQ(one.levels[3].style, 5);
  EXPECT_EQ(one.levels[8].style, 0);  // ilvl 9 ignored: the default level stays
  ASSERT_TRUE(n->count(7));
  for (const auto& l : n->at(7).levels) {
    EXPECT_EQ(l.style, 0);
    EXPECT_EQ(l.start, 1u);
    EXPECT_TRUE(l.text.empty());
  }
  EXPECT_EQ(n->size(), 2u);  // "7a", "01" (no such abstract) and a num without abstract are dropped
}

TEST(DocxNumbering, OverridesApplyInOrderAndStartOverrideWins) {
  const auto n = numbering_of(
      abstract("0", lvl("0", "decimal", R"(<w:start w:val="2"/><w:pStyle w:val="ListA"/>)")) +
      num("1", "0",
          R"(<w:lvlOverride w:ilvl="0"><w:lvl w:ilvl="0"><w:numFmt w:val="upperLetter"/><w:start w:val="5"/></w:lvl><w:startOverride w:val="3"/></w:lvlOverride>)"
          R"(<w:lvlOverride w:ilvl="1"><w:startOverride w:val="-4"/></w:lvlOverride>)"
          R"(<w:lvlOverride w:ilvl="2"><w:startOverride w:val="abc"/></w:lvlOverride>)"
          R"(<w:lvlOverride w:ilvl="9"><w:startOverride w:val="50"/></w:lvlOverride>)") +
      num("1", "0", R"(<w:lvlOverride w:ilvl="1"><w:startOverride w:val="99999999999"/></w:lvlOverride>)") +
      num("2", "0"));
  ASSERT_TRUE(n.has_value());
  const ConcreteNumbering& one = n->at(1);  // the later num 1 replaced the first
  EXPECT_EQ(one.levels[0].style, 1);
  EXPECT_EQ(one.levels[0].start, 2u);
  EXPECT_EQ(one.levels[1].start, 2147483647u);
  ASSERT_TRUE(one.level_styles[0]);
  EXPECT_EQ(*one.level_styles[0], "ListA");

  const auto m = numbering_of(abstract("0", lvl("0", "decimal", R"(<w:pStyle w:val="ListA"/>)")) +
                              num("1", "0",
                                  R"(<w:lvlOverride w:ilvl="0"><w:lvl w:ilvl="0"><w:numFmt w:val="upperLetter"/><w:start w:val="5"/></w:lvl><w:startOverride w:val="3"/></w:lvlOverride>)"
                                  R"(<w:lvlOverride w:ilvl="1"><w:startOverride w:val="-4"/></w:lvlOverride>)"
                                  R"(<w:lvlOverride w:ilvl="2"><w:startOverride w:val="abc"/></w:lvlOverride>)"));
  ASSERT_TRUE(m.has_value());
  const ConcreteNumbering& c = m->at(1);
  EXPECT_EQ(c.levels[0].style, 3);
  EXPECT_EQ(c.levels[0].start, 3u);
  EXPECT_EQ(c.level_styles[0], nullptr);  // the replacement level names no style
  EXPECT_EQ(c.levels[1].start, 0u);
  EXPECT_EQ(c.levels[2].start, 1u);
}

// Many instances of one abstract list each see its levels, texts and styles
// whole; an instance's overrides change its own levels and no other's.
TEST(DocxNumbering, InstancesOfOneAbstractKeepTheirOwnOverrides) {
  std::string levels;
  for (int l = 0; l < 9; ++l) {
    const std::string i = std::to_string(l);
    levels += lvl(i, "decimal", R"(<w:lvlText w:val="%)" + std::to_string(l + 1) + R"(.x"/><w:pStyle w:val="S)" + i + "\"/>");
  }
  std::string numbering = abstract("0", levels);
  for (int k = 1; k <= 1000; ++k) numbering += num(std::to_string(k), "0");
  numbering += num("7", "0", R"(<w:lvlOverride w:ilvl="2"><w:lvl w:ilvl="2"><w:numFmt w:val="upperRoman"/>)"
                             R"x(<w:lvlText w:val="(%3)"/></w:lvl></w:lvlOverride>)x"
                             R"(<w:lvlOverride w:ilvl="0"><w:startOverride w:val="5"/></w:lvlOverride>)");
  const auto n = numbering_of(numbering);
  ASSERT_TRUE(n.has_value());
  ASSERT_EQ(n->size(), 1000u);
  for (const auto& [id, concrete] : *n) {
    for (std::size_t l = 0; l < 9; ++l) {
      const bool replaced = id == 7 && l == 2;
      EXPECT_EQ(text_of(concrete.levels[l]), replaced ? "'('%2')'" : "%" + std::to_string(l) + "'.x'") << id << " " << l;
      EXPECT_EQ(concrete.levels[l].start, id == 7 && l == 0 ? 5u : 1u) << id << " " << l;
      if (replaced) {
        EXPECT_EQ(concrete.level_styles[l], nullptr);
      } else {
        ASSERT_TRUE(concrete.level_styles[l]) << id << " " << l;
        EXPECT_EQ(*concrete.level_styles[l], "S" + std::to_string(l));
      }
    }
  }
}

TEST(DocxNumbering, ParagraphsOfInstancesOfOneAbstract) {
  const auto bytes = test_support::make_docx_list_instances(2000, 6);
  const auto doc = read_docx(ByteView(bytes.data(), bytes.size()));
  ASSERT_TRUE(doc.has_value()) << doc.error().debug_string();
  // Each of the nine paragraphs shows its own level's label, "%n." twice.
  const std::string md = render_markdown(*doc);
  std::size_t labels = 0;
  for (std::size_t at = md.find("1.1. item"); at != std::string::npos; at = md.find("1.1. item", at + 1)) ++labels;
  EXPECT_EQ(labels, 9u) << md;
}

TEST(DocxNumbering, NumberingStyleLinksAndCycles) {
  const std::string style_s =
      R"(<w:style w:styleId="S"><w:pPr><w:numPr><w:numId w:val="4"/></w:numPr></w:pPr></w:style>)";
  const std::string a = abstract("A", R"(<w:numStyleLink w:val="S"/>)");
  const std::string b = abstract("B", lvl("0", "lowerRoman"));

  // A links through style S to instance 4, which uses B.
  auto linked = numbering_of(a + b + num("1", "A") + num("4", "B"), style_s);
  ASSERT_TRUE(linked.has_value());
  EXPECT_EQ(linked->at(1).levels[0].style, 4);

  // Instance 4 leads back to A: a loop.
  auto cycle = numbering_of(a + b + num("1", "A") + num("4", "A"), style_s);
  ASSERT_FALSE(cycle.has_value());
  EXPECT_EQ(cycle.error(), ConvertError::malformed(std::nullopt, "numbering indirection cycle at abstract A"));

  // Without the style (or with no styles at all) A keeps its own levels.
  auto missing = numbering_of(a + b + num("1", "A") + num("4", "B"), R"(<w:style w:styleId="T"/>)");
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->at(1).levels[0].style, 0);
  auto empty = numbering_of(a + b + num("1", "A") + num("4", "A"));
  ASSERT_TRUE(empty.has_value());
}

TEST(DocxNumbering, LongLinkChainsResolveWithoutRewalking) {
  // Abstract k links through style Sk to instance k+1; every instance ends
  // at the last abstract, which has a level of its own.
  const int n = 3000;
  std::string styles, numbering;
  for (int k = 0; k < n; ++k) {
    const std::string id = std::to_string(k);
    styles += "<w:style w:styleId=\"S" + id + "\"><w:pPr><w:numPr><w:numId w:val=\"" + std::to_string(k + 1) +
              "\"/></w:numPr></w:pPr></w:style>";
    numbering += abstract(id, "<w:numStyleLink w:val=\"S" + id + "\"/>");
    numbering += num(std::to_string(k), id);
  }
  numbering += abstract(std::to_string(n), lvl("0", "upperLetter"));
  numbering += num(std::to_string(n), std::to_string(n));
  const auto result = numbering_of(numbering, styles);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->size(), static_cast<std::size_t>(n + 1));
  EXPECT_EQ(result->at(0).levels[0].style, 3);
}

}  // namespace
