// The remote step of the tools menu against a stub server on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

#include "kit.h"
#include "kit_routes.h"
#include "manifest_fetch.h"

namespace wexlid {
namespace {

// The second tool carries the host slug given in kit_for, so a pruned reply keeps only "remote
// tool".
constexpr const char* remote_manifest =
    R"({"v":2,"menu":[{"name":"remote tool","url":"https://r/"},{"name":"me","slug":"kolvex","url":"https://k/"}]})";

// A cpp-httplib server on loopback with a free port, listening on its own thread; routes are added
// after it has started.
class Stub {
 public:
  Stub() {
    // Binding first fixes the port before the thread starts, and the wait for is_running keeps a
    // test's first request from arriving before the server listens.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Stub() {
    // stop makes listen_after_bind return, which the join then waits for; joining first would
    // block forever.
    server_.stop();
    thread_.join();
  }
  // Serves `body` with `status` at path, counting requests.
  void serve(const std::string& path, int status, std::string body) {
    // The body is captured by value, so every route keeps its own copy; hits is atomic because
    // handlers run on server threads.
    server_.Get(path, [this, status, body](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = status;
      res.set_content(body, "application/json");
    });
  }
  void redirect(const std::string& path, const std::string& to) {
    server_.Get(path, [this, to](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_redirect(to);
    });
  }
  httplib::Server& server() { return server_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::atomic<int> hits{0};

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// The kit holds the lambda, which shares now, so a test moves time by writing *now afterwards;
// steps of 299 and 300 show the unit is seconds, and the start value keeps a move back by 1000
// above zero.
struct FakeClock {
  std::shared_ptr<std::uint64_t> now = std::make_shared<std::uint64_t>(1000000);
  std::function<std::uint64_t()> fn() const {
    return [n = now] { return *n; };
  }
};

std::shared_ptr<Kit> kit_for(const std::string& url, const FakeClock& clock) {
  auto kit = std::make_shared<Kit>(KitConfig{"kolvex", "kolvex", url});
  kit->clock = clock.fn();
  // A short time-out bounds how long a failing fetch can hold up a test.
  kit->limits.timeout = std::chrono::milliseconds(3000);
  return kit;
}

// Throws when the reply has no text "source" member, which fails the test.
std::string source_of(const std::string& reply) { return Json::parse(reply).at("source").get<std::string>(); }

TEST(ToolsFetch, UrlPolicy) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.com/api/tools.json", true}, {"HTTPS://example.com/x", true},
      {"http://127.0.0.1:8080/x", true},            {"http://localhost/x", true},
      {"http://[::1]:9/x", true},                   {"http://example.com/x", false},
      {"http://127.0.0.2/x", false},                {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},                {"not a url", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(manifest_url_allowed(c.url), c.ok) << c.url;
}

// The stub is running but must see no request when no address is set.
TEST(ToolsFetch, EmptyAddressUsesBuiltinWithoutRequest) {
  Stub stub;
  stub.serve("/api/tools.json", 200, remote_manifest);
  FakeClock clock;
  auto kit = kit_for("", clock);
  const std::string reply = tools_manifest_reply(*kit);
  const Json j = Json::parse(reply);
  EXPECT_EQ(j["source"], "builtin");
  EXPECT_EQ(j["success"], true);
  ASSERT_EQ(j["menu"].size(), 3u);
  EXPECT_EQ(j["menu"][0]["slug"], "nerwin");
  EXPECT_EQ(j["menu"][2]["children"], Json::array());
  EXPECT_EQ(stub.hits, 0);
  // Sorted keys put menu first and success last.
  EXPECT_TRUE(reply.starts_with(R"({"menu":[)"));
  EXPECT_TRUE(reply.ends_with(R"("source":"builtin","success":true})"));
}

// Downloaded at t=1000000: at +299 the entry is fresh; moved back to 999299 it still counts as
// fresh; at 1000300, 300 s after, it is stale and a second request is made.
TEST(ToolsFetch, RemoteIsCachedForFiveMinutes) {
  Stub stub;
  stub.serve("/api/tools.json", 200, remote_manifest);
  FakeClock clock;
  auto kit = kit_for(stub.url("/api/tools.json"), clock);

  const Json first = Json::parse(tools_manifest_reply(*kit));
  EXPECT_EQ(first["source"], "remote");
  ASSERT_EQ(first["menu"].size(), 1u);  // the host's own entry is pruned
  EXPECT_EQ(first["menu"][0]["name"], "remote tool");
  EXPECT_EQ(stub.hits, 1);

  *clock.now += 299;
  EXPECT_EQ(source_of(tools_manifest_reply(*kit)), "remote");
  EXPECT_EQ(stub.hits, 1);

  *clock.now -= 1000;  // clock set back: still fresh
  EXPECT_EQ(source_of(tools_manifest_reply(*kit)), "remote");
  EXPECT_EQ(stub.hits, 1);

  *clock.now += 1000 + 1;  // 300 s after the download
  EXPECT_EQ(source_of(tools_manifest_reply(*kit)), "remote");
  EXPECT_EQ(stub.hits, 2);
}

// After 300 s the server answers 503; the reply falls back to builtin instead of serving the stale
// entry, which is kept.
TEST(ToolsFetch, StaleCacheIsNotAFallback) {
  Stub stub;
  std::atomic<bool> up{true};
  stub.server().Get("/m", [&](const httplib::Request&, httplib::Response& res) {
    ++stub.hits;
    if (up) {
      res.set_content(remote_manifest, "application/json");
    } else {
      res.status = 503;
    }
  });
  FakeClock clock;
  auto kit = kit_for(stub.url("/m"), clock);
  EXPECT_EQ(source_of(tools_manifest_reply(*kit)), "remote");
  up = false;
  *clock.now += 300;
  EXPECT_EQ(source_of(tools_manifest_reply(*kit)), "builtin");
  EXPECT_EQ(stub.hits, 2);
  ASSERT_TRUE(kit->cache_entry());  // the stale entry stays
}

// Each address fails at a different step: an error status, an empty body, a wrong version or type,
// a malformed body, a body over a mebibyte, a redirect to a refused address, or a route httplib
// does not have and answers with 404.
TEST(ToolsFetch, FailuresFallBackToBuiltinAndLeaveCacheAlone) {
  Stub stub;
  stub.serve("/404", 404, remote_manifest);
  stub.serve("/503", 503, remote_manifest);
  stub.serve("/204", 204, "");
  stub.serve("/v1", 200, R"({"v":1,"menu":[]})");
  stub.serve("/vstr", 200, R"({"v":"2","menu":[]})");
  stub.serve("/deep", 200, R"({"v":2,"menu":[)" + std::string(20, '[') + "]}");
  // The padding alone is 1 << 20 bytes, so the whole body is over a mebibyte.
  stub.serve("/big", 200, std::string(R"({"v":2,"menu":[],"pad":")") + std::string(1 << 20, 'x') + "\"}");
  stub.redirect("/to-http", "http://example.invalid/api/tools.json");
  stub.redirect("/to-ftp", "ftp://127.0.0.1/x");
  for (const char* path : {"/404", "/503", "/204", "/v1", "/vstr", "/deep", "/big", "/to-http", "/to-ftp", "/none"}) {
    // A fresh clock and kit per address, so no cache entry carries over from the previous case.
    FakeClock clock;
    auto kit = kit_for(stub.url(path), clock);
    EXPECT_EQ(source_of(tools_manifest_reply(*kit)), "builtin") << path;
    // A failed fetch stores nothing in the cache.
    EXPECT_FALSE(kit->cache_entry()) << path;
  }
}

TEST(ToolsFetch, BadUtf8IsReplacedAndAccepted) {
  Stub stub;
  // The literal is split after \xFF so that b is not read as part of the hex escape.
  stub.serve("/m", 200, "{\"v\":2,\"menu\":[{\"name\":\"t\",\"tagline\":\"a\xFF" "b\",\"url\":\"https://t/\"}]}");
  FakeClock clock;
  auto kit = kit_for(stub.url("/m"), clock);
  const Json j = Json::parse(tools_manifest_reply(*kit));
  EXPECT_EQ(j["source"], "remote");
  // The broken byte comes back as U+FFFD in the reply instead of the whole manifest being refused.
  EXPECT_EQ(j["menu"][0]["tagline"], "a\xEF\xBF\xBD" "b");
}

TEST(ToolsFetch, RemoteMenuThatPrunesToNothingIsStillRemote) {
  Stub stub;
  // The only group's only child is the host, so pruning leaves an empty menu.
  stub.serve("/m", 200, R"({"v":2,"menu":[{"name":"g","children":[{"name":"me","slug":"kolvex","url":"https://k/"}]}]})");
  FakeClock clock;
  const Json j = Json::parse(tools_manifest_reply(*kit_for(stub.url("/m"), clock)));
  EXPECT_EQ(j["source"], "remote");
  EXPECT_EQ(j["menu"], Json::array());
}

TEST(ToolsFetch, FollowsAtMostTenRedirects) {
  Stub stub;
  stub.serve("/m", 200, remote_manifest);
  // r1 leads to /m and each later rN to rN-1, so /r10 takes ten redirects and /r11 eleven.
  for (int i = 1; i <= 11; ++i) {
    stub.redirect("/r" + std::to_string(i), i == 1 ? stub.url("/m") : stub.url("/r" + std::to_string(i - 1)));
  }
  // Ten redirects plus the final body make eleven requests, all within hops 0 to 10 of
  // fetch_url_text's loop; /r11 needs twelve.
  EXPECT_TRUE(fetch_url_text(stub.url("/r10")));   // ten redirects, then the body
  EXPECT_FALSE(fetch_url_text(stub.url("/r11")));  // eleven
}

TEST(ToolsFetch, SilentServerTimesOut) {
  Stub stub;
  stub.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    res.set_content(remote_manifest, "application/json");
  });
  FetchLimits limits;
  // The handler sleeps 800 ms, four times this limit, so the fetch must give up first.
  limits.timeout = std::chrono::milliseconds(200);
  EXPECT_FALSE(fetch_url_text(stub.url("/slow"), limits));
}

TEST(KitRoutes, AssetRoutesAreStaticAndToolsRouteIsNot) {
  FakeClock clock;
  const auto tools = tools_routes(kit_for("", clock));
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(tools[0].path, "/_tools/manifest");
  // The manifest is API the host guards, so it must not be marked static.
  EXPECT_FALSE(tools[0].static_asset);
  const auto assets = asset_routes();
  ASSERT_EQ(assets.size(), 2u);
  EXPECT_EQ(assets[0].path, "/wexlid.js");
  EXPECT_EQ(assets[1].path, "/wexlid.css");
  for (const auto& r : assets) EXPECT_TRUE(r.static_asset);
}

// The stored config is process-wide and takes only the first store, so the second store fails
// whichever came first.
TEST(KitConfigCell, StoresOnlyOnce) {
  // Each test runs in a process of its own under ctest; in one shared
  // process an earlier store would already be in place.
  const bool first = store_kit_config({"kolvex", "kolvex", "https://a/"});
  EXPECT_FALSE(store_kit_config({"other", "other", "https://b/"}));
  ASSERT_TRUE(stored_kit_config());
  // The slug is checked only when this test made the first store.
  if (first) {
    EXPECT_EQ(stored_kit_config()->slug, "kolvex");
  }
}

}  // namespace
}  // namespace wexlid
