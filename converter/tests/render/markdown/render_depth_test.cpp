#include <string>

#include <gtest/gtest.h>

#include "render/markdown/render_markdown.h"
#include "render_builders.h"
#include "support/small_stack.h"

namespace {

using namespace build;

using converter::testing::run_with_stack;
using converter::testing::small_stack;

Blocks one(Block b) {
  Blocks v;
  v.push_back(std::move(b));  // an initializer list would copy the whole subtree
  return v;
}

// Quotes in list items in table cells in quotes ..., depth levels deep, with
// a paragraph of nested links at the bottom.
Document deep_document(int depth) {
  Inlines inl{t("x")};
  for (int k = 0; k < 40; ++k) {
    Link l{LinkTarget::url(numbered("u", k)), std::move(inl)};
    inl.clear();
    inl.push_back(std::move(l));
  }
  Block inner = p(std::move(inl));
  for (int k = 0; k < depth; ++k) {
    switch (k % 4) {
      case 0: inner = Quote{one(std::move(inner))}; break;
      case 1: {
        List l;
        l.items.push_back(ListItem{one(std::move(inner)), std::nullopt});
        inner = std::move(l);
        break;
      }
      case 2: {
        Table tb;
        tb.header_rows = 1;
        tb.rows.emplace_back();
        tb.rows[0].push_back(TableCell{});
        tb.rows[0][0].content = one(std::move(inner));
        tb.rows[0].push_back(cell("c"));
        inner = std::move(tb);
        break;
      }
      default: {
        List l;
        l.style = ListStyle::LowerRoman;
        l.start = 3;
        Blocks bl;
        bl.push_back(p("y"));
        bl.push_back(std::move(inner));
        l.items.push_back(ListItem{std::move(bl), std::nullopt});
        inner = std::move(l);
        break;
      }
    }
  }
  Document d;
  d.blocks.push_back(std::move(inner));
  d.footnotes.push_back(note("f", {p("z")}));
  return d;
}

Document deep_quotes(int depth) {
  Block inner = p("x");
  for (int k = 0; k < depth; ++k) inner = Quote{one(std::move(inner))};
  Document d;
  d.blocks.push_back(std::move(inner));
  return d;
}

TEST(RenderDepth, DeepNestingOnASmallStack) {
  std::string out;
  run_with_stack(small_stack, [&] {
    Document d = deep_document(256);
    out = render_markdown(d);
  });
  EXPECT_NE(out.find("[x](u0)"), std::string::npos);
  EXPECT_NE(out.find("| c |"), std::string::npos);
}

TEST(RenderDepth, DeepBlockQuotesOnASmallStack) {
  std::string out;
  run_with_stack(small_stack, [&] {
    out = render_markdown(deep_quotes(256));
  });
  std::string expected;
  for (int k = 0; k < 256; ++k) expected += "> ";
  EXPECT_EQ(out, expected + "x\n");
}

TEST(RenderDepth, NestedLinksLookAtTheirTextOnce) {
  // Each level asks what its content could close; without memory of the
  // answers the bottom text would be scanned once per enclosing level.
  std::string big(2 << 20, 'w');
  for (std::size_t k = 64; k < big.size(); k += 64) big[k] = ' ';
  for (const bool internal_links : {true, false}) {
    Inlines inl{t(big)};
    for (int k = 0; k < 250; ++k) {
      Link l{internal_links ? LinkTarget::internal("nowhere") : LinkTarget::url("u"), std::move(inl)};
      inl.clear();
      inl.push_back(std::move(l));
    }
    Document d;
    d.blocks.push_back(p(std::move(inl)));
    const std::string out = render_markdown(d);
    EXPECT_GT(out.size(), big.size());
  }
}

TEST(RenderDepth, TreesDeeperThanAnyReaderMakesStillRender) {
  Document d = deep_quotes(3000);
  d.blocks.insert(d.blocks.begin(), p("top"));
  // Beyond the writer's depth limit the quotes have nothing to show.
  EXPECT_EQ(render_markdown(d), "top\n");
}

}  // namespace
