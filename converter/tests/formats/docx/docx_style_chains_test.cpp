// What basedOn chains settle, kept per style: the same answers as a walk of
// each chain, in any order of questions, and linear time on long chains.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formats/docx/reader.h"
#include "formats/docx/style_chains.h"
#include "render/markdown/render_markdown.h"
#include "support/docx_builder.h"
#include "support/hostile_styles.h"
#include "containers/xml/xml_parser.h"

namespace {

using namespace converter;

constexpr int no_parent = -1;
constexpr int missing_parent = -2;

// One style of a random table; the answers it gives on its own.
struct RandomStyle {
  int based_on = no_parent;  // an index, or one of the two above
  int name = 0;              // 0 none, 1..10 "heading 0..9", 11 "Title", 12 "Quote", 13 "Source Code", 14 other
  int outline = -1;          // w:outlineLvl, none when negative
  std::uint64_t num_id = 0;  // w:numId, none when 0
  bool bold = false, italic = false, strike = false;
};

std::string id_of(int i) { return "s" + std::to_string(i); }

std::string style_xml(const std::vector<RandomStyle>& styles) {
  static const char* const names[] = {"",        "heading 0", "Heading 1", "heading 2", "heading 3",
                                      "heading 4", "heading 5", "heading 6", "heading 7", "heading 8",
                                      "heading 9", "Title",     "Quote",     "Source Code", "Body"};
  std::string xml;
  for (std::size_t i = 0; i < styles.size(); ++i) {
    const RandomStyle& s = styles[i];
    xml += "<w:style w:type=\"paragraph\" w:styleId=\"" + id_of(static_cast<int>(i)) + "\">";
    if (s.name != 0) xml += "<w:name w:val=\"" + std::string(names[s.name]) + "\"/>";
    if (s.based_on >= 0) xml += "<w:basedOn w:val=\"" + id_of(s.based_on) + "\"/>";
    if (s.based_on == missing_parent) xml += "<w:basedOn w:val=\"gone\"/>";
    xml += "<w:pPr>";
    if (s.outline >= 0) xml += "<w:outlineLvl w:val=\"" + std::to_string(s.outline) + "\"/>";
    if (s.num_id != 0) xml += "<w:numPr><w:numId w:val=\"" + std::to_string(s.num_id) + "\"/></w:numPr>";
    xml += "</w:pPr><w:rPr>";
    if (s.bold) xml += "<w:b/>";
    if (s.italic) xml += "<w:i w:val=\"1\"/>";
    if (s.strike) xml += "<w:dstrike/>";
    xml += "</w:rPr></w:style>";
  }
  return xml;
}

// The answers of a walk from `start`, as each question used to walk.
struct Walked {
  std::optional<std::string> cycle_at;
  DocxHeadingAnswer heading;
  BlockStyle block_style = BlockStyle::None;
  std::optional<std::uint64_t> num_id;
  bool bold = false, italic = false, strike = false;
};

Walked walk(const std::vector<RandomStyle>& styles, int start) {
  Walked w;
  std::vector<bool> seen(styles.size());
  for (int i = start; i >= 0; i = styles[i].based_on) {
    if (seen[i]) {
      w.cycle_at = id_of(i);
      return w;
    }
    seen[i] = true;
    const RandomStyle& s = styles[i];
    if (!w.heading.answered) {
      if (s.name >= 1 && s.name <= 10) {
        w.heading = {true, true, static_cast<std::uint8_t>(s.name - 1)};
      } else if (s.name == 11) {
        w.heading = {true, true, 1};
      } else if (s.outline >= 0) {
        w.heading = {true, s.outline < 9, static_cast<std::uint8_t>(s.outline < 9 ? s.outline + 1 : 0)};
      }
    }
    if (w.block_style == BlockStyle::None && s.name == 12) w.block_style = BlockStyle::Quote;
    if (w.block_style == BlockStyle::None && s.name == 13) w.block_style = BlockStyle::Code;
    if (!w.num_id && s.num_id != 0) w.num_id = s.num_id;
    w.bold ^= s.bold;
    w.italic ^= s.italic;
    w.strike ^= s.strike;
  }
  return w;
}

std::optional<std::uint64_t> walk_linked(const std::vector<RandomStyle>& styles, int start,
                                         const ConcreteNumbering& def) {
  for (int i = start; i >= 0; i = styles[i].based_on) {
    for (std::size_t k = 0; k < numbering_level_count; ++k) {
      if (def.level_styles[k] && *def.level_styles[k] == id_of(i)) return k;
    }
  }
  return std::nullopt;
}

std::string answers(const Result<const DocxResolvedStyle*>& r) {
  if (!r) return r.error().debug_string();
  const DocxResolvedStyle& s = **r;
  return "heading " + std::to_string(s.heading.answered) + std::to_string(s.heading.heading) + "/" +
         std::to_string(s.heading.level) + " block " + std::to_string(static_cast<int>(s.block_style)) + " num " +
         (s.num_id ? std::to_string(*s.num_id) : "-") + " toggles " + std::to_string(s.toggles.bold) +
         std::to_string(s.toggles.italic) + std::to_string(s.toggles.strike);
}

std::string answers(const Walked& w) {
  if (w.cycle_at) {
    return ConvertError::malformed(std::nullopt, "style inheritance cycle at " + *w.cycle_at).debug_string();
  }
  return "heading " + std::to_string(w.heading.answered) + std::to_string(w.heading.heading) + "/" +
         std::to_string(w.heading.level) + " block " + std::to_string(static_cast<int>(w.block_style)) + " num " +
         (w.num_id ? std::to_string(*w.num_id) : "-") + " toggles " + std::to_string(w.bold) +
         std::to_string(w.italic) + std::to_string(w.strike);
}

DocxStyleMap map_of(const std::string& styles) {
  auto root = parse_xml(test_support::docx_part("styles", styles));
  EXPECT_TRUE(root.has_value());
  return docx_build_style_map(std::make_shared<const XmlNode>(root ? std::move(*root) : XmlNode{}));
}

// Random tables with loops, tails into loops, missing parents and shared
// ancestors, each asked in a random order: every answer is the walk's.
TEST(DocxStyleChains, AnswerAsAWalkOfEachChainInAnyOrder) {
  std::mt19937 rng(20240611);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + pick(12);
    std::vector<RandomStyle> styles(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      RandomStyle& s = styles[static_cast<std::size_t>(i)];
      const int parent = pick(10);
      // Mostly toward lower indexes, so long acyclic chains are common.
      s.based_on = parent < 2 ? no_parent : parent == 2 ? missing_parent : parent < 8 && i > 0 ? pick(i) : pick(n);
      s.name = pick(4) == 0 ? pick(15) : 0;
      s.outline = pick(6) == 0 ? pick(11) : -1;
      s.num_id = pick(5) == 0 ? 1 + static_cast<std::uint64_t>(pick(3)) : 0;
      s.bold = pick(3) == 0;
      s.italic = pick(3) == 0;
      s.strike = pick(4) == 0;
    }
    const DocxStyleMap map = map_of(style_xml(styles));
    DocxStyleChains chains(map);

    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (const int i : order) {
      const Walked expected = walk(styles, i);
      const auto got = chains.resolve(id_of(i));
      ASSERT_EQ(answers(got), answers(expected)) << "round " << round << " style " << id_of(i) << "\n"
                                                 << style_xml(styles);
      if (!got) continue;
      for (int d = 0; d < 3; ++d) {
        ConcreteNumbering def;
        for (auto& level_style : def.level_styles) {
          if (pick(3) == 0) level_style = std::make_shared<const std::string>(pick(6) == 0 ? "gone" : id_of(pick(n)));
        }
        EXPECT_EQ(chains.linked_level(id_of(i), def), walk_linked(styles, i, def))
            << "round " << round << " style " << id_of(i);
      }
    }
    const auto unknown = chains.resolve("nobody");
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(answers(unknown), answers(Walked{}));
    EXPECT_EQ(chains.linked_level("nobody", ConcreteNumbering{}), std::nullopt);
  }
}

// A loop met first from a tail, then from its own styles, then from a tail
// into the tail: each names the first style its own walk meets twice.
TEST(DocxStyleChains, CycleErrorsNameEachWalksRepeatedStyle) {
  const std::string styles =
      R"(<w:style w:styleId="T"><w:basedOn w:val="A"/></w:style>
         <w:style w:styleId="A"><w:basedOn w:val="B"/></w:style>
         <w:style w:styleId="B"><w:basedOn w:val="C"/></w:style>
         <w:style w:styleId="C"><w:basedOn w:val="B"/></w:style>
         <w:style w:styleId="U"><w:basedOn w:val="T"/></w:style>
         <w:style w:styleId="V"><w:basedOn w:val="C"/></w:style>
         <w:style w:styleId="Self"><w:basedOn w:val="Self"/></w:style>)";
  const struct {
    const char* order;
    const char* repeated;  // per style of the order
  } cases[] = {{"TABCUVS", "BBBCBCS"}, {"CBATUVS", "CBBBBCS"}, {"UVTSABC", "BCBSBBC"}};
  const DocxStyleMap map = map_of(styles);
  for (const auto& c : cases) {
    DocxStyleChains chains(map);
    for (std::size_t i = 0; c.order[i]; ++i) {
      const std::string id = c.order[i] == 'S' ? "Self" : std::string(1, c.order[i]);
      const std::string repeated = c.repeated[i] == 'S' ? "Self" : std::string(1, c.repeated[i]);
      const auto got = chains.resolve(id);
      ASSERT_FALSE(got.has_value()) << c.order << " " << id;
      EXPECT_EQ(got.error(), ConvertError::malformed(std::nullopt, "style inheritance cycle at " + repeated))
          << c.order << " " << id;
    }
  }
}

std::string convert(const test_support::ZipBytes& bytes) {
  auto doc = read_docx(ByteView(bytes.data(), bytes.size()));
  return doc ? render_markdown(*doc) : doc.error().debug_string();
}

// Paragraphs and runs on every style of one chain, deepest first or
// shallowest first: each style's answers do not depend on which was asked
// before it.
TEST(DocxStyleChains, ParagraphsAndRunsInheritThroughTheChain) {
  test_support::DocxLayout layout;
  layout.styles =
      R"(<w:style w:styleId="Top"><w:name w:val="heading 3"/><w:rPr><w:b/></w:rPr></w:style>
         <w:style w:styleId="Mid"><w:name w:val="Mid"/><w:basedOn w:val="Top"/><w:rPr><w:i/></w:rPr></w:style>
         <w:style w:styleId="Flat"><w:basedOn w:val="Mid"/><w:pPr><w:outlineLvl w:val="9"/></w:pPr></w:style>
         <w:style w:styleId="Cite"><w:name w:val="Quote"/><w:basedOn w:val="Flat"/><w:rPr><w:b/></w:rPr></w:style>
         <w:style w:styleId="Deep"><w:basedOn w:val="Cite"/><w:rPr><w:strike/></w:rPr></w:style>)";
  const struct {
    const char* id;
    const char* paragraph;  // a paragraph on the style
    const char* run;        // a run on it in a plain paragraph
  } styles[] = {
      {"Top", "### Top", "**Top-run**"},
      {"Mid", "### Mid", "***Mid-run***"},
      {"Flat", "***Flat***", "***Flat-run***"},  // not a heading, from its own outline level
      {"Cite", "> *Cite*", "*Cite-run*"},
      {"Deep", "> ~~*Deep*~~", "~~*Deep-run*~~"},
  };
  for (const bool deep_first : {true, false}) {
    layout.body.clear();
    std::string expected;
    for (std::size_t n = 0; n < std::size(styles); ++n) {
      const auto& s = styles[deep_first ? std::size(styles) - 1 - n : n];
      const std::string id = s.id;
      layout.body += test_support::para(id, "<w:pStyle w:val=\"" + id + "\"/>");
      layout.body += "<w:p>" + test_support::run(id + "-run", "<w:rStyle w:val=\"" + id + "\"/>") + "</w:p>";
      expected += std::string(n ? "\n" : "") + s.paragraph + "\n\n" + s.run + "\n";
    }
    EXPECT_EQ(convert(test_support::build_docx(layout)), expected) << (deep_first ? "deep first" : "shallow first");
  }
}

// Long chains (the hang guard runs them at full size) inherit to the end.
TEST(DocxStyleChains, LongChainsInheritToTheEnd) {
  const struct {
    test_support::ZipBytes (*make)(std::size_t);
    const char* last_line;
  } cases[] = {
      // S0 switches bold and italic on, and every later style italic again.
      {test_support::make_docx_style_chain, "2000. **p1999**\n"},
      {test_support::make_docx_run_style_chain, "**r1999**\n"},
  };
  for (const auto& c : cases) {
    const std::string markdown = convert(c.make(2000));
    EXPECT_TRUE(markdown.ends_with(c.last_line))
        << markdown.substr(markdown.size() - std::min<std::size_t>(200, markdown.size()));
  }
}

}  // namespace
