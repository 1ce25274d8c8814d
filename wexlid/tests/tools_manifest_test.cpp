/*
 * Tests the manifest reader's validity rules, the built-in copy, pruning, the field order of the
 * written menu, and writes seed files for a fuzzer when asked to.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kit.h"
#include "tools_manifest.h"

namespace wexlid {
namespace {

// levels 1 gives a single leaf; each further level wraps it in a group, so nested(8) is a tree 8
// levels deep.
std::string nested(int levels) {
  // levels nodes deep, the innermost one a tool with a url
  std::string s = R"({"name":"leaf","url":"https://x.example/"})";
  for (int i = 1; i < levels; ++i) s = R"({"name":"g","children":[)" + s + "]}";
  return R"({"v":2,"menu":[)" + s + "]}";
}

// Unknown members such as extra and other are ignored; a second value after the first, or an array
// at the top, is refused.
TEST(ToolsManifest, ValidityRules) {
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {R"({"v":2,"menu":[]})", true},
      {R"({"v":2,"menu":[{"name":"a","extra":{"x":[1]}}],"other":null})", true},
      {R"({"v":1,"menu":[]})", false},
      {R"({"v":"2","menu":[]})", false},
      {R"({"v":2.0,"menu":[]})", false},
      {R"({"v":-2,"menu":[]})", false},
      {R"({"v":4294967298,"menu":[]})", false},
      {R"({"menu":[]})", false},
      {R"({"v":2})", false},
      {R"({"v":2,"menu":[{"url":"https://a/"}]})", false},          // node without name
      {R"({"v":2,"menu":[{"name":"a","url":null}]})", false},       // null where a text is due
      {R"({"v":2,"menu":[{"name":"a","children":{}}]})", false},
      {R"({"v":2,"menu":[{"name":"a","name":"b"}]})", false},       // key given twice
      {R"({"v":2,"menu":[]} [])", false},
      {R"([2,[]])", false},
      {nested(8), true},
      {nested(9), false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_tools_manifest(c.text).has_value(), c.ok) << c.text;
}

// The built-in text itself must pass the same reader as a downloaded one.
TEST(ToolsManifest, BuiltinCopyParsesWithItsThreeTools) {
  const auto m = parse_tools_manifest(builtin_manifest_text());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->menu.size(), 3u);
  const char* slugs[] = {"nerwin", "talbrix", "quessamor"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m->menu[i].slug, slugs[i]);
    EXPECT_EQ(m->menu[i].name, slugs[i]);
    EXPECT_TRUE(m->menu[i].url.starts_with("https://"));
    EXPECT_TRUE(m->menu[i].children.empty());
  }
  EXPECT_EQ(m->menu[0].tagline, "轻量 Markdown 阅读器");
  EXPECT_EQ(m->menu[2].tagline_en, "File history & compare");
  // Written with CRLF line breaks and two-space indentation.
  EXPECT_NE(builtin_manifest_text().find("{\r\n  \"v\": 2,\r\n"), std::string_view::npos);
  // The host's own slug never appears, so pruning keeps all three.
  EXPECT_EQ(prune_menu(*m, "kolvex").menu.size(), 3u);
}

// With slug kolvex: g1 is dropped (its only child is the host and it has no url), g2 stays for its
// url, nourl goes, KOLVEX stays, and g3 keeps t but loses bare.
TEST(ToolsManifest, PruneDropsHostEntryEmptyGroupsAndToolsWithoutUrl) {
  const auto m = parse_tools_manifest(R"({"v":2,"menu":[
    {"name":"g1","children":[{"name":"self","slug":"kolvex","url":"https://k/"}]},
    {"name":"g2","url":"https://g2/","children":[{"name":"self","slug":"kolvex","url":"https://k/"}]},
    {"name":"nourl"},
    {"name":"KOLVEX","slug":"Kolvex","url":"https://case/"},
    {"name":"g3","children":[{"name":"t","url":"https://t/"},{"name":"bare"}]}
  ]})");
  ASSERT_TRUE(m);
  const auto pruned = prune_menu(*m, "kolvex");
  ASSERT_EQ(pruned.menu.size(), 3u);
  EXPECT_EQ(pruned.menu[0].name, "g2");
  EXPECT_TRUE(pruned.menu[0].children.empty());
  EXPECT_EQ(pruned.menu[1].name, "KOLVEX");  // slugs compare with case
  EXPECT_EQ(pruned.menu[2].name, "g3");
  ASSERT_EQ(pruned.menu[2].children.size(), 1u);
  // An empty slug removes nothing for being the host.
  EXPECT_EQ(prune_menu(*m, "").menu.size(), 4u);
}

TEST(ToolsManifest, MenuJsonHasAllSevenKeysInOrder) {
  // Positional values follow the field order of MenuNode: name, name_en, tagline, tagline_en,
  // slug, url, children.
  MenuNode tool{"n", "", "t", "", "", "https://u/", {}};
  MenuNode group{"g", "G", "", "", "s", "", {tool}};
  // Keys come out in byte order, not in the order menu_to_json gave them.
  EXPECT_EQ(dump_json(menu_to_json({group})),
            R"([{"children":[{"children":[],"name":"n","name_en":"","slug":"","tagline":"t","tagline_en":"","url":"https://u/"}],)"
            R"("name":"g","name_en":"G","slug":"s","tagline":"","tagline_en":"","url":""}])");
}

// Only writes when the environment names a directory, and skips otherwise.
TEST(ToolsManifest, WritesFuzzSeeds) {
  const char* dir = std::getenv("KOLVEX_FUZZ_SEEDS");
  if (dir == nullptr) GTEST_SKIP() << "KOLVEX_FUZZ_SEEDS not set";
  const std::filesystem::path out = std::filesystem::path(dir) / "tools_manifest";
  std::filesystem::create_directories(out);
  const std::string seeds[] = {std::string(builtin_manifest_text()), nested(8), nested(9),
                               R"({"v":2,"menu":[{"name":"a","name":"b"}]})",
                               R"({"v":2,"menu":[{"name":"g","slug":"kolvex","children":[{"name":"t","url":"u"}]}]})"};
  int i = 0;
  // Binary mode keeps the CRLF line breaks of the built-in text; each temporary stream is written
  // and closed within its statement.
  for (const auto& s : seeds) std::ofstream(out / ("seed" + std::to_string(i++) + ".json"), std::ios::binary) << s;
}

}  // namespace
}  // namespace wexlid
