/*
 * Tests the helpers that turn field instruction text and relationship strings into link targets.
 * has_uri_scheme decides whether a string begins with a scheme. link_target_from_string and
 * link_target_from_relationship sort strings into internal, url and relative targets.
 * tokenize_field_instruction splits an instruction into text and switch tokens.
 * parse_field_instruction either wraps the shown inlines in a Link or returns them unchanged.
 */
#include <gtest/gtest.h>

#include "builders/fields.h"

namespace converter {
namespace {

// Wraps a string as a one-inline run, used both as the shown result and as the expected Link
// content.
std::vector<Inline> text(std::string s) {
  Text t;
  t.text = std::move(s);
  return {Inline{t}};
}

TEST(Fields, UriSchemes) {
  struct Case {
    const char* text;
    bool expected;
  };
  // Per these cases, a scheme is a letter followed by letters, digits, '+', '-' or '.', then ':'.
  // An underscore, a space, a leading digit or a missing colon rejects it. A single letter before
  // ':' still counts as a scheme ("c:x", "C:") unless a slash or backslash follows the colon, so
  // "C:\x" and "C:/x" stay paths.
  const Case cases[] = {
      {"tel:123", true}, {"C:\\x", false}, {"C:/x", false}, {"c:x", true},   {"a:", true},
      {":x", false},     {"1a:b", false},  {"a b:c", false}, {"abc", false}, {"", false},
      {"x-y+z.1:", true}, {"mailto:a@b", true}, {"a_b:c", false}, {"C:", true},
  };
  for (const Case& c : cases) EXPECT_EQ(has_uri_scheme(c.text), c.expected) << c.text;
}

TEST(Fields, LinkTargets) {
  // A leading '#' gives an internal target named by the rest, so "#" alone names "". A string with
  // a scheme becomes a url kept verbatim, spaces included. Anything else, even "", is relative.
  EXPECT_EQ(link_target_from_string("#top"), LinkTarget::internal("top"));
  EXPECT_EQ(link_target_from_string("#"), LinkTarget::internal(""));
  EXPECT_EQ(link_target_from_string("https://x.org/a b"), LinkTarget::url("https://x.org/a b"));
  EXPECT_EQ(link_target_from_string("docs/a.docx"), LinkTarget::relative("docs/a.docx"));
  EXPECT_EQ(link_target_from_string(""), LinkTarget::relative(""));
}

TEST(Fields, Tokens) {
  using K = FieldToken::Kind;
  const auto tokens = tokenize_field_instruction(" HYPERLINK\t\\L \"a \\\"b\\\" \\\\ \\x\" c\"d\\e\xE3\x80\x80" "f \\");
  const std::vector<FieldToken> expected{
      {K::Text, "HYPERLINK", 0}, {K::Switch, "", U'l'}, {K::Text, "a \"b\" \\ \\x", 0},
      {K::Text, "c\"d\\e", 0},   {K::Text, "f", 0},
  };
  EXPECT_EQ(tokens, expected);
  // An unclosed quote still yields its text, minus the dangling backslash. The two bytes after a
  // backslash become one switch code point.
  EXPECT_EQ(tokenize_field_instruction("\"open \\"), (std::vector<FieldToken>{{K::Text, "open ", 0}}));
  EXPECT_EQ(tokenize_field_instruction("\\\xC3\x89"), (std::vector<FieldToken>{{K::Switch, "", U'\u00C9'}}));
}

TEST(Fields, HyperlinkInstructions) {
  // Expected result for a wrapped field: a single Link around the shown inlines.
  const auto link = [](LinkTarget target, std::vector<Inline> content) {
    return std::vector<Inline>{Link{std::move(target), std::move(content)}};
  };
  const std::vector<Inline> shown = text("click");
  struct Case {
    const char* name;
    const char* instruction;
    std::vector<Inline> result;
    std::vector<Inline> expected;
  };
  // The keyword must be the first token, in any case, quoted or not, with nothing appended. The
  // first plain token is the address, and doubled backslashes collapse only when it is quoted. \l
  // takes the next non-switch token as an anchor; a later one replaces an earlier one. An anchor
  // alone gives an internal target; with an address it is appended after '#'. \o consumes its
  // argument. A blank address, a blank or empty result, or another field returns the shown inlines
  // unchanged.
  const Case cases[] = {
      {"quoted address with a space", "HYPERLINK \"http://x.org/a b\"", shown,
       link(LinkTarget::url("http://x.org/a b"), shown)},
      {"anchor only", "hyperlink \\l \"Intro\"", shown, link(LinkTarget::internal("Intro"), shown)},
      {"file and anchor", " HYPERLINK \"doc.docx\" \\l \"Section 2\" ", shown,
       link(LinkTarget::relative("doc.docx#Section 2"), shown)},
      {"address beginning with #", "HYPERLINK \"#sec\"", shown, link(LinkTarget::internal("sec"), shown)},
      {"doubled backslashes", "HYPERLINK \"C:\\\\docs\\\\a.doc\"", shown,
       link(LinkTarget::relative("C:\\docs\\a.doc"), shown)},
      {"unquoted single backslashes", "HYPERLINK C:\\docs\\a.doc", shown,
       link(LinkTarget::relative("C:\\docs\\a.doc"), shown)},
      {"tip before the address", "HYPERLINK \\o \"tip\" \"http://a\"", shown, link(LinkTarget::url("http://a"), shown)},
      {"switch without argument", "HYPERLINK \\l \\o \"first\" \"second\"", shown,
       link(LinkTarget::relative("second"), shown)},
      {"later anchor wins", "HYPERLINK \\l a \\l b", shown, link(LinkTarget::internal("b"), shown)},
      {"first target wins", "HYPERLINK one two", shown, link(LinkTarget::relative("one"), shown)},
      {"trailing switch", "HYPERLINK x \\l", shown, link(LinkTarget::relative("x"), shown)},
      {"blank address", "HYPERLINK \"   \"", shown, shown},
      {"blank result", "HYPERLINK \"http://a\"", text(" \t"), text(" \t")},
      {"empty result", "HYPERLINK \"http://a\"", {}, {}},
      {"page reference", "PAGEREF _Toc1 \\h", shown, shown},
      {"other field", "TOC \\o \"1-3\"", shown, shown},
      {"empty instruction", "", shown, shown},
      {"switch first", "\\l HYPERLINK x", shown, shown},
      {"quoted keyword", "\"HYPERLINK\" x", shown, link(LinkTarget::relative("x"), shown)},
      {"keyword with suffix", "HYPERLINKS x", shown, shown},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_field_instruction(c.instruction, c.result), c.expected) << c.name;
}


// Package relationships give strings; the readers turn them into links.
TEST(Fields, RelationshipLinkTargets) {
  // With false every string is relative, even one with a scheme. With true, '#' gives an internal
  // target, a scheme gives a url, and a drive path or plain name stays relative.
  EXPECT_EQ(link_target_from_relationship(false, "../media/x.png"), LinkTarget::relative("../media/x.png"));
  EXPECT_EQ(link_target_from_relationship(false, "http://x"), LinkTarget::relative("http://x"));
  EXPECT_EQ(link_target_from_relationship(true, "https://example.com/a b"), LinkTarget::url("https://example.com/a b"));
  EXPECT_EQ(link_target_from_relationship(true, "#bookmark"), LinkTarget::internal("bookmark"));
  EXPECT_EQ(link_target_from_relationship(true, "#"), LinkTarget::internal(""));
  EXPECT_EQ(link_target_from_relationship(true, "C:\\docs\\a.docx"), LinkTarget::relative("C:\\docs\\a.docx"));
  EXPECT_EQ(link_target_from_relationship(true, "mailto:a@b"), LinkTarget::url("mailto:a@b"));
  EXPECT_EQ(link_target_from_relationship(true, "other.docx"), LinkTarget::relative("other.docx"));
}

}  // namespace
}  // namespace converter
