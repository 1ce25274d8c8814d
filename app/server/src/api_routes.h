#pragma once
// The route table of the local HTTP API.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

#include "app_state.h"
#include "blocking_pool.h"
#include "convert_job.h"
#include "settings.h"

namespace app {

struct ApiContext {
  std::shared_ptr<AppState> state;
  std::shared_ptr<BlockingPool> pool;
  std::shared_ptr<PrefsStore> prefs;
  ConvertFn convert;
};

struct Route {
  std::string method;  // "GET" or "POST"
  std::string path;
  bool static_asset = false;  // page and kit files: no secret needed
  std::function<void(const httplib::Request&, httplib::Response&)> handler;
  std::size_t max_body_bytes = 0;  // 0: the server's default cap
};

// GET / and the page's other files, then the ten application routes.
std::vector<Route> app_routes(const std::shared_ptr<ApiContext>& ctx);

}  // namespace app
