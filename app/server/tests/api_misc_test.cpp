// Ports, version, dialog pop, preferences and the tools route over HTTP.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include "startup.h"
#include "test_support.h"

namespace app {
namespace {
namespace fs = std::filesystem;
using testing::TestServer;
using wexlid::Json;

// Binds loopback and frees it again; SO_REUSEADDR keeps sockets left in TIME_WAIT from counting as
// busy.
bool port_free(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// 3478 and 3479 when both are free, else the first free pair above 40000.
std::uint16_t free_pair() {
  if (port_free(first_port) && port_free(first_port + 1)) return first_port;
  // Starting at 40000 plus twice the pid modulo 1000 spreads parallel test runs over different
  // even pairs, e.g. pid 12345 starts at 40690.
  for (std::uint16_t p = 40000 + (::getpid() % 1000) * 2; p < 65000; p += 2) {
    if (port_free(p) && port_free(p + 1)) return p;
  }
  // 0 means no pair was free, and the test asserts on it.
  return 0;
}

// Both servers get the same first_port, so the second must move to base + 1.
TEST(ApiPorts, SecondServerTakesTheNextPortAndSharesNone) {
  const std::uint16_t base = free_pair();
  ASSERT_NE(base, 0);
  ServerOptions a;
  a.first_port = base;
  TestServer first(a, true);
  ServerOptions b;
  b.first_port = base;
  TestServer second(b, true);
  EXPECT_EQ(first.server->port(), base);
  EXPECT_EQ(second.server->port(), base + 1);
  EXPECT_EQ(first.server->page_url(), "http://127.0.0.1:" + std::to_string(base) + "/");

  // Without SO_REUSEPORT on the listener nobody can join its port.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Even with SO_REUSEPORT and SO_REUSEADDR set, binding the first server's port must fail.
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(base);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);

  // A range with no free port fails instead of serving elsewhere.
  ServerOptions full;
  // base and base + 1 are both held by the running servers, so start must return an error, not
  // pick a port outside the range.
  full.settings.folder = first.dir / "s";
  full.first_port = base;
  full.last_port = base + 1;
  auto third = ApiServer::start(full, std::make_shared<AppState>());
  ASSERT_FALSE(third);
  EXPECT_NE(third.error().find("no free port"), std::string::npos);
}

TEST(ApiMisc, VersionAndUnknownRoutes) {
  TestServer s;
  const auto r = s.get("/version");
  EXPECT_EQ(r->body, R"({"version":"0.3.0"})");
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
  // POST to the version route is 405 and lists GET and HEAD.
  EXPECT_EQ(s.post("/version", "")->status, 405);
  EXPECT_EQ(s.post("/version", "")->get_header_value("Allow"), "GET,HEAD");
  // Routes match whole paths, so a subpath of /_prefs is 404.
  EXPECT_EQ(s.get("/_prefs/x")->status, 404);
}

TEST(ApiMisc, DialogPopTakesThePickOnce) {
  TestServer s;
  // 204 with an empty body when no pick is stored.
  const auto empty = s.get("/dialog/pop");
  EXPECT_EQ(empty->status, 204);
  EXPECT_EQ(empty->body, "");
  s.state->store_dialog({"source", fs::path("/tmp/first.docx")});
  s.state->store_dialog({"save", fs::path("/home/u/\xE6\x96\x87\xFF.md")});  // the second replaces the first
  // The stored pick replaces the earlier one, and the invalid byte in the path comes back as the
  // three-byte replacement character.
  EXPECT_EQ(s.get("/dialog/pop")->body, "{\"kind\":\"save\",\"path\":\"/home/u/\xE6\x96\x87\xEF\xBF\xBD.md\"}");
  // Popping clears the pick, so the second pop is 204.
  EXPECT_EQ(s.get("/dialog/pop")->status, 204);
  s.state->store_dialog({"dir-output", std::nullopt});
  // A pick with no path reports path as null.
  EXPECT_EQ(testing::body_json(s.get("/dialog/pop")), (Json{{"kind", "dir-output"}, {"path", nullptr}}));
}

TEST(ApiMisc, PrefsRoundTrip) {
  TestServer s;
  EXPECT_EQ(s.get("/_prefs")->body, "{}");
  // Any content type, empty included, is accepted, and the object is merged into the stored
  // preferences.
  EXPECT_EQ(s.post("/_prefs", R"({"theme":"light","batchRecursive":false})", "text/plain")->body, R"({"ok":true})");
  EXPECT_EQ(s.get("/_prefs")->body, R"({"batchRecursive":false,"theme":"light"})");
  // A null value removes that key.
  EXPECT_EQ(s.post("/_prefs", R"({"theme":null})", "")->body, R"({"ok":true})");
  EXPECT_EQ(s.get("/_prefs")->body, R"({"batchRecursive":false})");
  struct Case {
    std::string body;
    std::string reply;
  } cases[] = {{"[1]", "expected object"}, {R"({"a":1} x)", "invalid json"}, {"not json", "invalid json"},
               {R"({"a":1,"a":2})", "invalid json"}};
  for (const auto& c : cases) {
    const auto r = s.post("/_prefs", c.body, "application/json");
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(r->body, c.reply);
  }
  // Refused posts leave the stored preferences unchanged.
  EXPECT_EQ(s.get("/_prefs")->body, R"({"batchRecursive":false})");
  // The file is written with two-space indentation and no trailing newline.
  EXPECT_EQ(testing::read_file(s.dir / "settings" / "prefs.json"), "{\n  \"batchRecursive\": false\n}");

  // A folder where the file should be: 500 and the reason.
  fs::remove(s.dir / "settings" / "prefs.json");
  // A directory where the file goes makes the write fail with 500 and the reason.
  fs::create_directories(s.dir / "settings" / "prefs.json");
  const auto r = s.post("/_prefs", R"({"x":1})", "text/plain");
  EXPECT_EQ(r->status, 500);
  EXPECT_TRUE(r->body.starts_with("save prefs: ")) << r->body;
}

TEST(ApiMisc, ToolsManifestThroughTheServer) {
  TestServer s;
  const auto r = s.get("/_tools/manifest");
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
  const Json j = testing::body_json(r);
  EXPECT_EQ(j["source"], "builtin");
  EXPECT_EQ(j["menu"].size(), 3u);
}

TEST(Startup, PurgesStaleFoldersAndStartsTheServer) {
  testing::TempDir dir;
  const SettingsPaths settings{dir / "kolvex-gui"};
  // A leftover instance folder whose name is not this process's id must be purged at startup,
  // while the one named by the current pid stays.
  testing::write_file(settings.instances_folder() / "4294967295" / "x", "stale");
  fs::create_directories(settings.instances_folder() / std::to_string(::getpid()));
  ASSERT_TRUE(save_config(settings, {800, 600, 1, 2, false}));
  ::setenv(wexlid::manifest_url_variable, "", 1);
  auto backend = start_backend({settings, testing::test_first_port()});
  ASSERT_TRUE(backend) << backend.error();
  EXPECT_FALSE(fs::exists(settings.instances_folder() / "4294967295"));
  EXPECT_TRUE(fs::exists(settings.instances_folder() / std::to_string(::getpid())));
  EXPECT_EQ(backend->webview_folder, settings.instances_folder() / std::to_string(::getpid()));
  EXPECT_EQ(backend->config, (AppConfig{800, 600, 1, 2, false}));
  // The per-run secret is 64 characters, and the version route refuses a request without it.
  EXPECT_EQ(backend->server->secret().size(), 64u);
  httplib::Client c("127.0.0.1", backend->server->port());
  EXPECT_EQ(c.Get("/version")->status, 403);
  EXPECT_EQ(c.Get("/version", {{"X-Kolvex-Secret", backend->server->secret()}})->status, 200);
}

}  // namespace
}  // namespace app
