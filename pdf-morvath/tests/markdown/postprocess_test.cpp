#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/postprocess.h"

namespace morvath::markdown {
namespace {

struct Case {
  std::string in;
  std::string out;
};

void expect_all(const std::vector<Case>& cases, const MarkdownOptions& options = {}) {
  for (const Case& c : cases) EXPECT_EQ(postprocess_markdown(c.in, options), c.out) << c.in;
}

TEST(Postprocess, DotLeaders) {
  expect_all({{"Contents........5", "Contents........5\n"}});
  MarkdownOptions collapse;
  collapse.replace_dot_leaders = true;
  expect_all({{"Contents........5", "Contents ... 5\n"}, {"a...b", "a...b\n"}}, collapse);
}

TEST(Postprocess, SpacedHyphens) {
  expect_all({
      {"self - evident", "self-evident\n"},
      {"a - b - c", "a-b - c\n"},
      {"1 - 2", "1 - 2\n"},
      {"\u00e9 - \u00e0", "\u00e9-\u00e0\n"},
      {"a  -  b", "a - b\n"},
      {"a \u2013 b", "a \u2013 b\n"},
  });
}

TEST(Postprocess, StandAlonePageNumbers) {
  expect_all({
      {"text\n\n12\n\nmore", "text\n\nmore\n"},
      {"text\n12\nmore", "text\n12\nmore\n"},
      {"text\n12\n---", "text\n---\n"},
      {"---\n12\ntext", "---\n12\ntext\n"},
      {"text\n\nPage 3 of 10", "text\n"},
      {"12", "\n"},
      {"text\n\npage 4b\n\nmore", "text\n\npage 4b\n\nmore\n"},
  });
}

TEST(Postprocess, BareAddresses) {
  expect_all({
      {"See https://example.org/a.", "See [https://example.org/a](https://example.org/a).\n"},
      {"[x](https://example.org)", "[x](https://example.org)\n"},
      {"[https://example.org](https://example.org)", "[https://example.org](https://example.org)\n"},
      {"(http://a.example)", "([http://a.example](http://a.example))\n"},
      {"[ stray\nhttp://a.example", "[ stray\nhttp://a.example\n"},
      {"http://x", "http://x\n"},
  });
}

TEST(Postprocess, SpacesAndPunctuation) {
  expect_all({
      {"a   b", "a b\n"},
      {"text\n    x  y", "text\n    x y\n"},
      {"[ see ]", "[ see]\n"},
      {"word , next", "word, next\n"},
      {"end .", "end.\n"},
      {"x | 3 . |", "x | 3. |\n"},
      {"3 .14", "3 .14\n"},
      {"a\n\n\n\nb", "a\n\nb\n"},
      {"", "\n"},
      {"  \n \t ", "\n"},
  });
}

TEST(Postprocess, FencedCodeIsLeftAsWritten) {
  const std::string code = "```\nx  =  1 ,  y\nhttp://example.org/a\n12\n\n\n\nend - of\n```\n";
  EXPECT_EQ(postprocess_markdown("Intro\n\n" + code + "\nAfter  text", {}), "Intro\n\n" + code + "\nAfter text\n");
  // A longer fence holds a shorter run.
  const std::string nested = "````\n```\ncode  here\n````\n";
  EXPECT_EQ(postprocess_markdown(nested + "\ntail  x", {}), nested + "\ntail x\n");
}

TEST(Postprocess, ControlCharactersAreNeverWritten) {
  expect_all({
      {"a\rb\x01" "c\x7f", "abc\n"},
      {"x\xc2\x80y\xc2\x85z\xc2\x9f", "xyz\n"},
      {"a\xc2\xa0\xc3\x80 stay", "a\xc2\xa0\xc3\x80 stay\n"},  // no-break space and letters beside the C1 range
      {"```\nx\x1b[0m\n```", "```\nx[0m\n```\n"},                // code too
      {"tab\tstays\n\nline", "tab\tstays\n\nline\n"},
  });
}

TEST(Postprocess, SwitchesOff) {
  MarkdownOptions off;
  off.join_spaced_hyphens = false;
  off.drop_page_number_lines = false;
  off.link_bare_urls = false;
  expect_all({{"a - b\n\n12\n\nhttp://a.example", "a - b\n\n12\n\nhttp://a.example\n"}}, off);
}

}  // namespace
}  // namespace morvath::markdown
