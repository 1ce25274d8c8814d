// The body: fields, bookmarks, notes, pictures, styles, headings, lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtf_test_util.h"

namespace {

using namespace converter;
using rtf_test::md;
using rtf_test::md_of;
using rtf_test::read;

std::string doc(const std::string& body) { return "{\\rtf1\\ansi " + body + "}"; }

struct Case {
  std::string body;
  std::string expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(md(c.body), c.expected) << c.body;
}

TEST(RtfBody, Fields) {
  expect_cases({
      {"{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt site}}", "[site](http://example.com/)"},
      {"{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}", "7"},
      // Links do not nest: the inner one gives way to its text.
      {"{\\field{\\*\\fldinst HYPERLINK \"http://a/\"}{\\fldrslt x{\\field{\\*\\fldinst HYPERLINK \"http://b/\"}"
       "{\\fldrslt y}}}}",
       "[xy](http://a/)"},
      // A field left open keeps its runs.
      {"{\\field{\\*\\fldinst HYPERLINK \"http://a/\"}{\\fldrslt open", "open"},
      {"{\\*\\fldinst HYPERLINK \"http://a/\"}plain", "plain"},
  });
}

TEST(RtfBody, FieldLinkToABookmark) {
  const Document d = read(doc("{\\field{\\*\\fldinst HYPERLINK \\\\l \"part2\"}{\\fldrslt there}}"));
  ASSERT_EQ(d.blocks.size(), 1u);
  const auto& p = std::get<Paragraph>(d.blocks[0]);
  ASSERT_EQ(p.content.size(), 1u);
  EXPECT_EQ(std::get<Link>(p.content[0]).target, LinkTarget::internal("part2"));
}

TEST(RtfBody, Bookmarks) {
  const Document d = read(doc("{\\*\\bkmkstart  mark }{\\*\\bkmkend mark}text{\\*\\bkmkstart   }"));
  ASSERT_EQ(d.blocks.size(), 1u);
  const auto& p = std::get<Paragraph>(d.blocks[0]);
  ASSERT_EQ(p.content.size(), 2u);
  EXPECT_EQ(std::get<Bookmark>(p.content[0]).name, "mark");
  EXPECT_EQ(std::get<Text>(p.content[1]).text, "text");
}

TEST(RtfBody, FootnotesAndEndnotes) {
  const Document d =
      read(doc("a{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} one\\par two}b"
               "{\\footnote   \\par }c{\\footnote\\ftnalt end}\\par"));
  ASSERT_EQ(d.footnotes.size(), 2u);
  EXPECT_EQ(d.footnotes[0].id, "rtf0");
  EXPECT_FALSE(d.footnotes[0].endnote);
  ASSERT_EQ(d.footnotes[0].blocks.size(), 1u);
  const auto& note = std::get<Paragraph>(d.footnotes[0].blocks[0]).content;
  ASSERT_EQ(note.size(), 3u);
  EXPECT_EQ(std::get<Text>(note[0]).text, " one");
  EXPECT_TRUE(std::holds_alternative<LineBreak>(note[1]));
  EXPECT_EQ(std::get<Text>(note[2]).text, "two");
  EXPECT_EQ(d.footnotes[1].id, "rtf1");
  EXPECT_TRUE(d.footnotes[1].endnote);
  ASSERT_EQ(d.blocks.size(), 1u);
  const auto& body = std::get<Paragraph>(d.blocks[0]).content;
  std::vector<std::string> seen;
  for (const Inline& in : body) {
    if (auto* t = std::get_if<Text>(&in)) seen.push_back(t->text);
    if (auto* r = std::get_if<FootnoteRef>(&in)) seen.push_back("^" + r->id);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "^rtf0", "b", "c", "^rtf1"}));
}

TEST(RtfBody, Pictures) {
  const Document d = read(doc(
      "{\\pict\\pngblip\\picw1 89504E47}"
      "{\\pict\\jpegblip{\\*\\blipuid 0123}ff d8 f}"
      "{\\pict\\wmetafile8\\bin3 \x01}\\\x02}"
      "{\\pict\\emfblip\\bin0 }"
      "{\\pict\\macpict 0102}"
      "{\\*\\nonshppict{\\pict\\pngblip 0505}}{\\*\\shppict{\\pict\\emfblip 0a0B}}"
      "{\\pict 0102}"
      "{\\pict\\pngblip zz}\\par"));
  ASSERT_EQ(d.assets.size(), 4u);
  EXPECT_EQ(d.assets[0].name, "pict/0.png");
  EXPECT_EQ(d.assets[0].mime, "image/png");
  EXPECT_EQ(*d.assets[0].data, (Bytes{0x89, 0x50, 0x4E, 0x47}));
  EXPECT_EQ(d.assets[1].name, "pict/1.jpg");
  EXPECT_EQ(*d.assets[1].data, (Bytes{0xFF, 0xD8}));
  EXPECT_EQ(d.assets[2].name, "pict/2.wmf");
  EXPECT_EQ(*d.assets[2].data, (Bytes{0x01, '}', '\\'}));
  EXPECT_EQ(d.assets[3].name, "pict/3.emf");
  EXPECT_EQ(*d.assets[3].data, (Bytes{0x0A, 0x0B}));
  ASSERT_EQ(d.blocks.size(), 1u);
  const auto& runs = std::get<Paragraph>(d.blocks[0]).content;
  ASSERT_EQ(runs.size(), 4u);  // the byte after the binary run is picture data
  EXPECT_EQ(std::get<Image>(runs[0]).src, ImageSource::from_asset(0));
  EXPECT_EQ(std::get<Image>(runs[0]).alt, "");
}

TEST(RtfBody, StylesAndHeadings) {
  const std::string sheet =
      "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\outlinelevel0 heading 1;}{\\s2\\outlinelevel1\\sbasedon1 heading 2;}"
      "{\\s3 Quote;}{\\s4 Source Code;}{\\s5\\i Emphasis;}}";
  auto md_sheet = [&](const std::string& body) { return md_of("{\\rtf1\\ansi" + sheet + body + "}"); };
  EXPECT_EQ(md_sheet("\\pard\\s1\\b Title\\par\\pard\\plain\\s0 Body\\par"), "# Title\n\nBody");
  EXPECT_EQ(md_sheet("\\pard\\s2 Sub\\par"), "## Sub");
  // \outlinelevel without a style keeps its bold.
  EXPECT_EQ(md_sheet("\\pard\\outlinelevel2\\b Bold\\par"), "### **Bold**");
  EXPECT_EQ(md_sheet("\\pard\\s3 a\\par\\pard\\s3 b\\par\\pard c\\par"), "> a\n>\n> b\n\nc");
  EXPECT_EQ(md_sheet("\\pard\\s4 x = 1\\par\\pard\\s4 y\\par"), "```\nx = 1\ny\n```");
  EXPECT_EQ(md_sheet("\\pard\\s5 it\\par\\pard\\plain\\s99 plain\\par"), "*it*\n\nplain");
}

const std::string list_tables =
    "{\\*\\listtable"
    "{\\list\\listtemplateid1"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
    "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}}"
    "\\listid10}"
    "{\\list\\listtemplateid2{\\listlevel\\levelnfc23{\\leveltext\\'01\\'95;}{\\levelnumbers;}}\\listid20}"
    "{\\list\\listtemplateid3{\\listlevel\\levelnfc1\\levellegal{\\leveltext\\'02\\'00);}{\\levelnumbers\\'01;}}"
    "\\listid30}"
    "{\\list\\listtemplateid4{\\listlevel\\levelnfc255{\\leveltext\\'00;}}\\listid40}}"
    "{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}{\\listoverride\\listid20\\ls2}"
    "{\\listoverride\\listid30\\ls3}{\\listoverride\\listid40\\ls4}}";

std::string md_lists(const std::string& body) { return md_of("{\\rtf1\\ansi" + list_tables + body + "}"); }

TEST(RtfBody, ListTableNumbering) {
  EXPECT_EQ(md_lists("\\pard\\ls1 a\\par\\pard\\ls1 b\\par\\pard\\ls1\\ilvl1 b1\\par\\pard\\ls1 c\\par"
                     "\\pard\\ls1\\ilvl1 c1\\par"),
            "1. a\n\n2. b\n\n   - 2.a. b1\n\n3. c\n\n   - 3.a. c1");
  EXPECT_EQ(md_lists("\\pard\\ls2 x\\par\\pard\\ls2 y\\par"), "- x\n- y");
  // A legal level writes its roman number in decimal.
  EXPECT_EQ(md_lists("\\pard\\ls3 x\\par"), "- 1\\) x");
  EXPECT_EQ(md_lists("\\pard\\ls4 plain\\par"), "plain");
  // A blank paragraph splits the list; numbering goes on.
  EXPECT_EQ(md_lists("\\pard\\ls1 a\\par\\pard\\par\\pard\\ls1 b\\par"), "1. a\n\n2. b");
  // An undefined list uses its list text as the label.
  EXPECT_EQ(md_lists("\\pard{\\listtext \\'95\\tab}\\ls9 item\\par"), "- \u2022 item");
  // Headings take the number as a prefix; bullets give none.
  EXPECT_EQ(md_lists("\\pard\\ls1\\outlinelevel0 A\\par\\pard\\ls2\\outlinelevel0 B\\par"), "# 1. A\n\n# B");
}

TEST(RtfBody, OldStyleNumbering) {
  EXPECT_EQ(md("\\pard{\\pntext 7.\\tab}{\\*\\pn\\pnlvlbody\\pndec}\\pndec a\\par"
               "\\pard{\\pntext x\\tab}\\pndec b\\par"),
            "7. a\n8. b");
  EXPECT_EQ(md("\\pard\\pnlvlblt a\\par\\pard\\pnlvlblt b\\par"), "- a\n- b");
  EXPECT_EQ(md("\\pard{\\listtext \\'95\\tab}text\\par"), "- \u2022 text");
  EXPECT_EQ(md("\\pard{\\listtext   }text\\par"), "text");
}

TEST(RtfBody, ParagraphsInsideSkippedGroupsAndFootnoteFlow) {
  expect_cases({
      {"a\\par b", "a\n\nb"},
      {"a\\sect b", "a\n\nb"},
      {"a{\\*\\x\\par}b", "ab"},
      {"\\par\\par a", "a"},
  });
}

}  // namespace
