#pragma once
// What a request's head alone decides, before any of its body is read:
// whether it may be asked at all (see RequestGuard), and whether its body is
// one the server reads: a Content-Length within its path's cap, neither
// chunked nor compressed (the HTTP library would buffer those without a
// limit). A refused request's body is never read.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <httplib.h>

#include "request_guard.h"

namespace app {

struct Refusal {
  int status = 0;
  std::string text;
};

class RequestScreen {
 public:
  // `open_paths` are answered to GET without the secret; `body_caps` holds
  // every path with a route and the longest body it takes.
  RequestScreen(std::shared_ptr<const RequestGuard> guard, std::set<std::string> open_paths,
                std::map<std::string, std::size_t> body_caps);

  std::optional<Refusal> check(const httplib::Request& req) const;

 private:
  std::shared_ptr<const RequestGuard> guard_;
  std::set<std::string> open_paths_;
  std::map<std::string, std::size_t> body_caps_;
};

// A request whose method the library reads no body for, sent with one: the
// body would be taken for the next request.
bool leaves_body_unread(const httplib::Request& req);

}  // namespace app
