#include <pthread.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "render/markdown/render_markdown.h"
#include "render_builders.h"

namespace {

using namespace build;

// Runs f on a thread with a 512 KiB stack, the smallest a conversion gets.
void on_small_stack(std::function<void()> f) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
  pthread_t th;
  auto body = [](void* arg) -> void* {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&th, &attr, body, &f), 0);
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
}

// Quotes in list items in table cells in quotes ..., depth levels deep, with
// a paragraph of nested links at the bottom.
Document deep_document(int depth) {
  Inlines inl{t("x")};
  for (int k = 0; k < 40; ++k) inl = Inlines{url(numbered("u", k), std::move(inl))};
  Block inner = p(std::move(inl));
  for (int k = 0; k < depth; ++k) {
    switch (k % 4) {
      case 0: inner = quote({std::move(inner)}); break;
      case 1: inner = bullets({item({std::move(inner)})}); break;
      case 2: inner = table({{cell({std::move(inner)}), cell("c")}}, 1); break;
      default: inner = list(ListStyle::LowerRoman, 3, {item({p("y"), std::move(inner)})}); break;
    }
  }
  return doc({std::move(inner)}, {note("f", {p("z")})});
}

TEST(RenderDepth, DeepNestingOnASmallStack) {
  std::string out;
  on_small_stack([&] {
    Document d = deep_document(256);
    out = render_markdown(d);
  });
  EXPECT_NE(out.find("[x](u0)"), std::string::npos);
  EXPECT_NE(out.find("| c |"), std::string::npos);
}

TEST(RenderDepth, DeepBlockQuotesOnASmallStack) {
  std::string out;
  on_small_stack([&] {
    Block inner = p("x");
    for (int k = 0; k < 256; ++k) inner = quote({std::move(inner)});
    out = render_markdown(doc({std::move(inner)}));
  });
  std::string expected;
  for (int k = 0; k < 256; ++k) expected += "> ";
  EXPECT_EQ(out, expected + "x\n");
}

TEST(RenderDepth, TreesDeeperThanAnyReaderMakesStillRender) {
  Block inner = p("x");
  for (int k = 0; k < 3000; ++k) inner = quote({std::move(inner)});
  Document d = doc({p("top"), std::move(inner)});
  // Beyond the writer's depth limit the quotes have nothing to show.
  EXPECT_EQ(render_markdown(d), "top\n");
}

}  // namespace
