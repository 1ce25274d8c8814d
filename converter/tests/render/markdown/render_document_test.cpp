/*
 * Checks document-wide parts of rendering: footnote numbering and definitions, slugs produced for
 * heading anchors, and how bookmarks and internal links resolve to them. The slug helpers
 * `heading_slug_base`, `bookmark_slug` and `unique_slug` with a `SlugRegistry` are also tested
 * directly. Most cases go through `expect_rendered`, comparing the whole output.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/markdown/render_markdown.h"
#include "render/markdown/slugs.h"
#include "render_cases.h"

namespace {

using namespace build;

// Numbers follow the first reference in reading order. A footnote's own references are numbered
// right after it, and unreferenced notes come last. A note judged blank is dropped and its
// references vanish. A note with only a blank table is not judged blank beforehand, so its
// reference keeps "[^1]" but no definition is written. Among duplicate ids, the first one with
// content takes the number.
TEST(RenderFootnotes, NumberingAndDefinitions) {
  expect_rendered({
      {"same reference twice, one definition",
       doc({p(Inlines{t("a"), fref("n1"), t(" b"), fref("n1")})}, {note("n1", {p("N")})}),
       "a[^1] b[^1]\n\n[^1]: N\n"},
      {"numbered in order of first reference",
       doc({p(Inlines{t("a"), fref("y"), fref("x")})}, {note("x", {p("X")}), note("y", {p("Y")})}),
       "a[^1][^2]\n\n[^1]: Y\n\n[^2]: X\n"},
      {"a reference inside a footnote is numbered right after it",
       doc({p(Inlines{fref("a"), fref("c")})},
           {note("a", {p(Inlines{t("A"), fref("b")})}), note("b", {p("B")}), note("c", {p("C")})}),
       "[^1][^3]\n\n[^1]: A[^2]\n\n[^2]: B\n\n[^3]: C\n"},
      {"a footnote referencing itself", doc({p(Inlines{fref("a")})}, {note("a", {p(Inlines{t("A"), fref("a")})})}),
       "[^1]\n\n[^1]: A[^1]\n"},
      {"unreferenced footnotes come after the referenced ones",
       doc({p(Inlines{t("x"), fref("b")})}, {note("a", {p("A")}), note("b", {p("B")})}),
       "x[^1]\n\n[^1]: B\n\n[^2]: A\n"},
      {"a blank footnote is not written and its references vanish",
       doc({p(Inlines{t("x"), fref("a")})}, {note("a", {p(Inlines{t("  "), bm("m"), br()})})}), "x\n"},
      {"duplicate ids: the first with content numbers, written once",
       doc({p(Inlines{t("x"), fref("d")})}, {note("d", {p(" ")}), note("d", {p("first")}), note("d", {p("second")})}),
       "x[^1]\n\n[^1]: first\n"},
      {"continuation lines indented by four spaces",
       doc({p(Inlines{t("x"), fref("a")})}, {note("a", {p("A"), code_block("c1\nc2")})}),
       "x[^1]\n\n[^1]: A\n\n    ```\n    c1\n    c2\n    ```\n"},
      {"only footnotes", doc({}, {note("a", {p("A")})}), "[^1]: A\n"},
      {"a footnote that renders nothing is skipped",
       doc({p(Inlines{t("x"), fref("a")})}, {note("a", {table({{cell(" ")}})})}), "x[^1]\n"},
  });
}

TEST(RenderFootnotes, LongChainOfReferences) {
  // Each footnote references the next: numbering must not recurse per link.
  const int n = 20000;
  // Note k holds the text from `numbered("n", k)` and references note k+1, except the last, giving
  // a 20000-link chain.
  std::vector<Footnote> notes;
  for (int k = 0; k < n; ++k) {
    Inlines content{t(numbered("n", k))};
    if (k + 1 < n) content.push_back(fref(std::to_string(k + 1)));
    notes.push_back(note(std::to_string(k), {p(std::move(content))}));
  }
  // The body references "0", so note k gets number k+1. The last note, 19999, must therefore
  // appear as "[^20000]".
  const std::string out = render_markdown(doc({p(Inlines{t("x"), fref("0")})}, std::move(notes)));
  EXPECT_NE(out.find("\n\n[^20000]: n19999\n"), std::string::npos);
  EXPECT_NE(out.find("\n\n[^2]: n1[^3]\n"), std::string::npos);
}

TEST(RenderAnchors, HeadingSlugs) {
  // Slugs only show through internal links to heading anchors.
  auto linked = [](std::vector<std::string> titles) {
    Blocks blocks;
    Inlines links;
    for (std::size_t k = 0; k < titles.size(); ++k) {
      const std::string name = numbered("h", k);
      blocks.push_back(h(2, Inlines{t(titles[k])}, name));
      links.push_back(internal(name, {t("x")}));
    }
    blocks.push_back(p(std::move(links)));
    return render_markdown(doc(std::move(blocks)));
  };
  // Punctuation is dropped and each space becomes a hyphen, so "A - B" gives "a---b" and "Q&A"
  // gives "qa".
  EXPECT_EQ(linked({"Hello, World!", "A - B", "Q&A"}),
            "## Hello, World!\n\n## A - B\n\n## Q&A\n\n[x](#hello-world)[x](#a---b)[x](#qa)\n");
  // Titles with nothing left fall back to "section", and the repeat becomes "section-1".
  EXPECT_EQ(linked({"?!", "..."}), "## ?!\n\n## ...\n\n[x](#section)[x](#section-1)\n");
  EXPECT_EQ(linked({"Intro", "Intro", "Intro"}),
            "## Intro\n\n## Intro\n\n## Intro\n\n[x](#intro)[x](#intro-1)[x](#intro-2)\n");
  // "Intro 1" already holds "intro-1", so the third "Intro" skips it and takes "intro-2".
  EXPECT_EQ(linked({"Intro 1", "Intro", "Intro"}),
            "## Intro 1\n\n## Intro\n\n## Intro\n\n[x](#intro-1)[x](#intro)[x](#intro-2)\n");
}

TEST(RenderAnchors, SlugBases) {
  EXPECT_EQ(heading_slug_base("  Hello, World!  "), "hello-world");
  EXPECT_EQ(heading_slug_base("\u0130stanbul"), "i\u0307stanbul");
  EXPECT_EQ(heading_slug_base("\u039f\u03a3"), "\u03bf\u03c3");  // no final-sigma context
  EXPECT_EQ(heading_slug_base("Caf\u00e9 \u2014 \u00bd_x\u00a0y"), "caf\u00e9--\u00bd_xy");
  EXPECT_EQ(heading_slug_base("\u4e2d\u6587 \u6807\u9898"), "\u4e2d\u6587-\u6807\u9898");
  EXPECT_EQ(heading_slug_base("-a-"), "-a-");
  EXPECT_EQ(heading_slug_base(""), "section");
  EXPECT_EQ(bookmark_slug("_Toc123456"), "_toc123456");
  EXPECT_EQ(bookmark_slug("Section 2.1"), "section-2-1");
  EXPECT_EQ(bookmark_slug("\u00dcberblick"), "berblick");
  EXPECT_EQ(bookmark_slug("--"), "anchor");
  EXPECT_EQ(bookmark_slug("a - b"), "a-b");

  // A repeated base gets the first free "-N"; the second "a" becomes "a-2" because "a-1" was taken
  // first as a base of its own.
  SlugRegistry reg;
  EXPECT_EQ(unique_slug(reg, "a-1"), "a-1");
  EXPECT_EQ(unique_slug(reg, "a"), "a");
  EXPECT_EQ(unique_slug(reg, "a"), "a-2");
  EXPECT_EQ(unique_slug(reg, "a-1"), "a-1-1");
}

// A heading's anchor name beats a bookmark with the same name, and a bookmark inside a heading
// uses that heading's slug. Any other linked bookmark is written as an `<a id>` element, with its
// slug made unique against the heading slugs. A link whose name matches no anchor writes only its
// text. Heading text never counts as a name, and headings inside footnotes never get one.
TEST(RenderAnchors, BookmarksAndInternalLinks) {
  expect_rendered({
      {"heading anchor wins over a bookmark of the same name",
       doc({h(1, Inlines{t("Top")}, "m"), p(Inlines{bm("m"), t("x")}), p(Inlines{internal("m", {t("go")})})}),
       "# Top\n\nx\n\n[go](#top)\n"},
      {"bookmark in a heading takes the heading's slug",
       doc({h(1, Inlines{bm("b1"), t("Part One")}), p(Inlines{internal("b1", {t("go")})})}),
       "# Part One\n\n[go](#part-one)\n"},
      {"linked bookmark written as an anchor element",
       doc({p(Inlines{t("here"), bm("My Mark")}), p(Inlines{internal("My Mark", {t("go")})})}),
       "here<a id=\"my-mark\"></a>\n\n[go](#my-mark)\n"},
      {"bookmark slug made unique against headings",
       doc({h(1, "My Mark"), p(Inlines{bm("My Mark"), t("x")}), p(Inlines{internal("My Mark", {t("go")})})}),
       "# My Mark\n\n<a id=\"my-mark-1\"></a>x\n\n[go](#my-mark-1)\n"},
      {"unlinked bookmarks write nothing", doc({p(Inlines{bm("a"), t("x")})}), "x\n"},
      {"a heading is not reached through its text", doc({h(1, "Intro"), p(Inlines{internal("Intro", {t("go")})})}),
       "# Intro\n\ngo\n"},
      {"link from a footnote reaches a bookmark in the body",
       doc({p(Inlines{bm("b"), t("x"), fref("f")})}, {note("f", {p(Inlines{internal("b", {t("see")})})})}),
       "<a id=\"b\"></a>x[^1]\n\n[^1]: [see](#b)\n"},
      {"first heading with a name wins",
       doc({h(1, Inlines{t("One")}, "n"), h(1, Inlines{t("Two")}, "n"), p(Inlines{internal("n", {t("go")})})}),
       "# One\n\n# Two\n\n[go](#one)\n"},
      {"headings in footnotes get no slug",
       doc({p(Inlines{fref("f"), internal("n", {t("go")})})}, {note("f", {h(1, Inlines{t("In note")}, "n")})}),
       "[^1]go\n\n[^1]: # In note\n"},
  });
}

}  // namespace
