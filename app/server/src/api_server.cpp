#include "api_server.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "api_routes.h"
#include "batch_job.h"
#include "http_reply.h"
#include "kit_routes.h"
#include "request_guard.h"
#include "request_screen.h"

namespace app {
namespace {

// The library's default also sets SO_REUSEPORT, which would let a second
// instance bind the same port and take a share of this one's connections.
void reuse_address_only(socket_t sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Route paths are matched as regular expressions by the library.
std::string literal_pattern(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

using Handler = httplib::Server::Handler;

void add(httplib::Server& server, const std::string& method, const std::string& pattern, Handler handler) {
  if (method == "GET") server.Get(pattern, std::move(handler));
  else if (method == "POST") server.Post(pattern, std::move(handler));
  else if (method == "PUT") server.Put(pattern, std::move(handler));
  else if (method == "PATCH") server.Patch(pattern, std::move(handler));
  else if (method == "DELETE") server.Delete(pattern, std::move(handler));
  else if (method == "OPTIONS") server.Options(pattern, std::move(handler));
}

void mount(httplib::Server& server, const std::vector<Route>& routes, std::shared_ptr<const RequestGuard> guard) {
  std::map<std::string, std::set<std::string>> methods;  // path -> methods served
  for (const auto& r : routes) {
    methods[r.path].insert(r.method);
    add(server, r.method, literal_pattern(r.path),
        [guard, needs_secret = !r.static_asset, handler = r.handler](const httplib::Request& req,
                                                                    httplib::Response& res) {
          if (!guard->allows(req, needs_secret)) return reply_text(res, 403, "forbidden");
          handler(req, res);
        });
  }
  // A known path asked with another method: 405 with the methods it has.
  for (const auto& [path, served] : methods) {
    std::string allow;
    for (const auto& m : served) {
      if (!allow.empty()) allow += ",";
      allow += m == "GET" ? "GET,HEAD" : m;
    }
    for (const char* m : {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
      if (served.count(m)) continue;
      add(server, m, literal_pattern(path), [allow](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", allow);
      });
    }
  }
}

// Host, Origin, the secret and the body's framing are checked on the head
// alone, before the library reads any body; a refused request also ends its
// connection, so its body is never read.
void screen_requests(httplib::Server& server, std::shared_ptr<const RequestScreen> screen) {
  // A client that waits for "100 Continue" is refused before it sends.
  server.set_expect_100_continue_handler([screen](const httplib::Request& req, httplib::Response& res) {
    const auto refusal = screen->check(req);
    if (!refusal) return 100;
    reply_text(res, refusal->status, refusal->text);
    end_connection_after_reply();
    return refusal->status;
  });
  server.set_pre_routing_handler([screen](const httplib::Request& req, httplib::Response& res) {
    // HTTP/1.1 reads a POST without Content-Length or Transfer-Encoding as
    // having no body; the library would refuse it with 400 instead.
    if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
      // The request object the library hands in is its own, not a const one.
      const_cast<httplib::Request&>(req).headers.emplace("Content-Length", "0");
    }
    if (const auto refusal = screen->check(req)) {
      reply_text(res, refusal->status, refusal->text);
      end_connection_after_reply();
      return httplib::Server::HandlerResponse::Handled;
    }
    if (leaves_body_unread(req)) end_connection_after_reply();
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

HubLimits hub_limits(const ServerOptions& options) {
  HubLimits limits;
  limits.workers = options.server_threads;
  return limits;
}

}  // namespace

ApiServer::ApiServer(ServerOptions options, std::shared_ptr<AppState> state)
    : options_(std::move(options)),
      state_(std::move(state)),
      pool_(std::make_shared<BlockingPool>(options_.blocking_threads)),
      server_(hub_limits(options_)) {}

kolvex::Expected<std::unique_ptr<ApiServer>, std::string> ApiServer::start(ServerOptions options,
                                                                           std::shared_ptr<AppState> state) {
  if (options.first_port == 0 || options.first_port > options.last_port) {
    return kolvex::unexpected(std::string("invalid port range"));
  }
  std::unique_ptr<ApiServer> self(new ApiServer(std::move(options), std::move(state)));
  httplib::Server& server = self->server_;
  server.set_socket_options(reuse_address_only);
  // Replies go out in pieces; without this each small reply can wait for
  // the client's delayed acknowledgement (tens of milliseconds).
  server.set_tcp_nodelay(true);
  // The screen holds each path to its own cap before any body is read.
  server.set_payload_max_length(std::max(max_body_bytes, max_save_body_bytes));
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& res) {
        if (res.status == 413 && res.body.empty()) {
          res.set_content("Failed to buffer the request body: length limit exceeded", text_type);
          return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
      }));

  // The port is bound inside the scan: the first bind that succeeds keeps
  // its socket, so nothing can take the port between test and use.
  int bound = 0;
  for (int port = self->options_.first_port; port <= self->options_.last_port; ++port) {
    if (server.bind_to_port(loopback_address, port)) {
      bound = port;
      break;
    }
  }
  if (bound == 0) {
    return kolvex::unexpected("no free port on " + std::string(loopback_address) + " from " +
                              std::to_string(self->options_.first_port) + " to " +
                              std::to_string(self->options_.last_port));
  }
  self->port_ = static_cast<std::uint16_t>(bound);
  (void)self->server_.deepen_listen_backlog();

  auto guard = std::make_shared<const RequestGuard>(self->port_, self->options_.secret);
  auto ctx = std::make_shared<ApiContext>(
      ApiContext{self->state_, self->pool_, std::make_shared<PrefsStore>(self->options_.settings), self->options_.convert});
  std::vector<Route> routes = app_routes(ctx);
  auto kit = self->options_.kit ? self->options_.kit : std::make_shared<wexlid::Kit>();
  for (auto group : {wexlid::tools_routes(kit), wexlid::asset_routes()}) {
    for (auto& r : group) routes.push_back({r.method, r.path, r.static_asset, std::move(r.handler)});
  }
  mount(server, routes, guard);
  std::set<std::string> open_paths;
  std::map<std::string, std::size_t> body_caps;
  for (const auto& r : routes) {
    auto& cap = body_caps.try_emplace(r.path, max_body_bytes).first->second;
    cap = std::max(cap, r.max_body_bytes);
    if (r.static_asset && r.method == "GET") open_paths.insert(r.path);
  }
  screen_requests(server, std::make_shared<const RequestScreen>(guard, std::move(open_paths), std::move(body_caps)));

  self->thread_ = std::thread([&server] {
    if (!server.listen_after_bind()) std::fprintf(stderr, "[server] the HTTP server stopped accepting connections\n");
  });
  // stop() only works once the server runs; do not hand it out before.
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return self;
}

std::string ApiServer::page_url() const {
  return "http://" + std::string(loopback_address) + ":" + std::to_string(port_) + "/";
}

void ApiServer::stop() {
  if (stopped_) return;
  stopped_ = true;
  if (auto job = state_->job()) job->cancel.store(true);
  server_.stop();
  if (thread_.joinable()) thread_.join();
  pool_->shutdown();
}

ApiServer::~ApiServer() { stop(); }

}  // namespace app
