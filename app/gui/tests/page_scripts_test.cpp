#include "page_scripts.h"
#include "platform/edge_hit.h"
#include "platform/file_dialogs.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(PageScripts, HostCallsAreExact) {
  EXPECT_EQ(on_dialog_script, "if(window.__onDialog)window.__onDialog('dialog')");
  EXPECT_EQ(on_drop_script, "if(window.__onDrop)window.__onDrop()");
  EXPECT_EQ(on_win_state_script(true), "if(window.__onWinState)window.__onWinState(true)");
  EXPECT_EQ(on_win_state_script(false), "if(window.__onWinState)window.__onWinState(false)");
}

TEST(PageScripts, SecretCannotBreakOutOfItsString) {
  EXPECT_EQ(js_string_literal("ab12-_."), "\"ab12-_.\"");
  EXPECT_EQ(js_string_literal("\"</script>\\\n'"), "\"\\u0022\\u003c\\u002fscript\\u003e\\u005c\\u000a\\u0027\"");
  const std::string s = bridge_script("0123abcd");
  EXPECT_NE(s.find("'__KOLVEX_SECRET__',{value:\"0123abcd\",writable:false"), std::string::npos);
  EXPECT_NE(s.find("messageHandlers.kolvexIpc"), std::string::npos);
}

TEST(EdgeHit, BandsAndCorners) {
  using platform::Edge;
  struct Case {
    double x, y;
    std::optional<Edge> edge;
  };
  const Case cases[] = {
      {400, 300, std::nullopt}, {0, 300, Edge::West},       {799, 300, Edge::East},
      {400, 0, Edge::North},    {400, 599, Edge::South},    {0, 0, Edge::NorthWest},
      {10, 2, Edge::NorthWest}, {2, 10, Edge::NorthWest},   {790, 2, Edge::NorthEast},
      {2, 590, Edge::SouthWest}, {798, 598, Edge::SouthEast}, {20, 2, Edge::North},
      {-1, 300, std::nullopt},  {800, 300, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::edge_at(c.x, c.y, 800, 600, 5, 14), c.edge) << c.x << "," << c.y;
  }
}

TEST(FileDialogs, PatternsIgnoreCase) {
  EXPECT_EQ(platform::case_insensitive_pattern("*.docx"), "*.[dD][oO][cC][xX]");
  EXPECT_EQ(platform::case_insensitive_pattern("*"), "*");
}

}  // namespace
}  // namespace app
