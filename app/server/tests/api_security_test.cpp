// Who may use the API: Host, Origin and the per-run secret.
#include <gtest/gtest.h>

#include "app_page_assets_embedded.h"
#include "test_support.h"

namespace app {
namespace {
using testing::TestServer;

// One route as method and path, used to build raw requests.
struct Call {
  const char* method;
  const char* path;
};

// Every route that needs the secret, with a body that would change something.
const Call guarded[] = {
    {"POST", "/convert"},    {"POST", "/save"},         {"GET", "/dialog/pop"},   {"POST", "/batch/start"},
    {"GET", "/batch/status"}, {"POST", "/batch/cancel"}, {"GET", "/version"},      {"GET", "/_prefs"},
    {"POST", "/_prefs"},     {"GET", "/_tools/manifest"},
};

// Connection: close lets raw_exchange read to the end; there is no Host unless extra_headers
// supplies one.
std::string request(const Call& c, const std::string& extra_headers, const std::string& body) {
  return std::string(c.method) + " " + c.path + " HTTP/1.1\r\nConnection: close\r\n" + extra_headers +
         "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(ApiSecurity, GuardedRoutesNeedTheSecret) {
  TestServer s;
  const std::string host = "Host: 127.0.0.1:" + std::to_string(s.server->port()) + "\r\n";
  const std::string good = std::string("X-Kolvex-Secret: ") + s.server->secret() + "\r\n";
  const std::string wrong = std::string("X-Kolvex-Secret: ") + std::string(64, '0') + "\r\n";
  for (const auto& c : guarded) {
    // Four refusals: no secret, a wrong secret of the right length, the right secret sent twice,
    // and an empty value.
    for (const std::string& headers : {host, host + wrong, host + good + good, host + "X-Kolvex-Secret: \r\n"}) {
      const auto reply = testing::raw_exchange(s.server->port(), request(c, headers, "{}"));
      EXPECT_EQ(testing::raw_status(reply), 403) << c.method << " " << c.path << " with " << headers;
    }
    const auto ok = testing::raw_exchange(s.server->port(), request(c, host + good, "{}"));
    // With exactly one correct secret the route may still refuse the body, but never with 403.
    EXPECT_NE(testing::raw_status(ok), 403) << c.path;
  }
}

TEST(ApiSecurity, HostAndOriginMustNameThisServer) {
  TestServer s;
  const std::string port = std::to_string(s.server->port());
  const std::string secret = std::string("X-Kolvex-Secret: ") + s.server->secret() + "\r\n";
  struct Case {
    std::string headers;
    bool allowed;
  } cases[] = {
      {"Host: 127.0.0.1:" + port + "\r\n", true},
      {"Host: localhost:" + port + "\r\n", true},
      {"Host: LOCALHOST:" + port + "\r\n", true},
      {"", false},
      {"Host: evil.example:" + port + "\r\n", false},
      {"Host: 127.0.0.1\r\n", false},
      {"Host: 127.0.0.1:1\r\n", false},
      {"Host: 127.0.0.1:" + port + "\r\nHost: evil.example\r\n", false},
      {"Host: 127.0.0.1:" + port + "\r\nOrigin: http://127.0.0.1:" + port + "\r\n", true},
      {"Host: 127.0.0.1:" + port + "\r\nOrigin: http://localhost:" + port + "\r\n", true},
      {"Host: 127.0.0.1:" + port + "\r\nOrigin: http://evil.example\r\n", false},
      {"Host: 127.0.0.1:" + port + "\r\nOrigin: null\r\n", false},
      {"Host: 127.0.0.1:" + port + "\r\nOrigin: https://127.0.0.1:" + port + "\r\n", false},
  };
  for (const auto& c : cases) {
    // The version route with the secret, and the kit's script, which needs none.
    for (const char* path : {"/version", "/wexlid.js"}) {
      const auto reply = testing::raw_exchange(
          s.server->port(), std::string("GET ") + path + " HTTP/1.1\r\nConnection: close\r\n" + c.headers + secret + "\r\n");
      // Only 403 or not is compared, since the kit script may be 404 in some builds; it shows Host
      // and Origin are checked even where no secret is needed.
      EXPECT_EQ(testing::raw_status(reply) == 403, !c.allowed) << path << " with " << c.headers;
    }
  }
}

TEST(ApiSecurity, RefusedRequestsChangeNothing) {
  TestServer s;
  // A client that sends no secret.
  auto bare = s.client(false);
  const auto target = s.dir / "written.md";
  s.state->store_dialog({"source", std::filesystem::path("/tmp/x.docx")});

  EXPECT_EQ(bare->Post("/save", wexlid::dump_json({{"text", "x"}, {"path", target.native()}}), "application/json")->status,
            403);
  EXPECT_EQ(bare->Post("/_prefs", R"({"theme":"light"})", "text/plain")->status, 403);
  EXPECT_EQ(bare->Post("/convert", wexlid::dump_json({{"source", "/etc/hostname"}, {"output", target.native()}}),
                       "application/json")->status,
            403);
  EXPECT_EQ(bare->Get("/dialog/pop")->status, 403);
  // A cross-site page sends its own Origin, even with a guessed secret.
  httplib::Headers cross{{"Origin", "http://evil.example"}, {"X-Kolvex-Secret", s.server->secret()}};
  // A foreign Origin is refused even with the correct secret.
  EXPECT_EQ(bare->Post("/_prefs", cross, R"({"theme":"x"})", "text/plain")->status, 403);

  // After the refusals nothing was written, and the dialog pick is still there to pop.
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(s.dir / "settings" / "prefs.json"));
  const auto pop = s.get("/dialog/pop");
  EXPECT_EQ(pop->status, 200);  // the pick is still there
}

TEST(ApiSecurity, NoCorsHeadersAndPreflightIsRefused) {
  TestServer s;
  auto c = s.client();
  httplib::Headers origin{{"Origin", "http://127.0.0.1:" + std::to_string(s.server->port())}};
  for (const auto& r : {c->Get("/version", origin), c->Options("/convert", origin), c->Get("/")}) {
    ASSERT_TRUE(r);
    for (const auto& [name, value] : r->headers) {
      // No reply, the page included, may carry any Access-Control- header.
      EXPECT_FALSE(name.rfind("Access-Control-", 0) == 0 || name.rfind("access-control-", 0) == 0) << name;
    }
  }
  // A preflight OPTIONS is not routed and gets 405.
  EXPECT_EQ(c->Options("/convert", origin)->status, 405);
}

TEST(ApiSecurity, PageAndKitFilesNeedNoSecret) {
  TestServer s;
  auto bare = s.client(false);
  const auto page = bare->Get("/");
  ASSERT_TRUE(page);
  // The page is served exactly from the embedded assets, and only when the build contains them.
  if (const auto* index = app::page_assets::find("index.html")) {
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page->body, index->data);
  } else {
    EXPECT_EQ(page->status, 404);  // a build without the page
  }
  for (const char* path : {"/wexlid.js", "/wexlid.css"}) {
    const auto r = bare->Get(path);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->status == 200 || r->status == 404) << path;
    if (r->status == 200) {
      EXPECT_EQ(r->get_header_value("Content-Type"),
                std::string(path).ends_with(".js") ? "application/javascript; charset=utf-8" : "text/css; charset=utf-8");
    }
  }
  // Paths are literal, not patterns.
  EXPECT_EQ(bare->Get("/wexlidXjs")->status, 404);
}

}  // namespace
}  // namespace app
