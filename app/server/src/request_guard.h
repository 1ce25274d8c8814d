#pragma once
// Who may use the local API. Anything that can reach 127.0.0.1 could call
// it: a web page in the user's browser (by DNS rebinding or by plain
// cross-site requests) or another local user. So every request must name
// this server in its Host header, a present Origin must be this server's
// own, and every route except the page and the kit's script and style must
// carry the per-run secret that only the program's own page is given.

#include <cstdint>
#include <string>

#include <httplib.h>

namespace app {

inline constexpr const char* secret_header = "X-Kolvex-Secret";

class RequestGuard {
 public:
  RequestGuard(std::uint16_t port, std::string secret);

  // Host is 127.0.0.1:<port> or localhost:<port>, given once.
  bool host_ok(const httplib::Request& req) const;
  // No Origin, or http://127.0.0.1:<port> or http://localhost:<port>.
  bool origin_ok(const httplib::Request& req) const;
  // The secret header, given once, equal to the secret.
  bool secret_ok(const httplib::Request& req) const;

  bool allows(const httplib::Request& req, bool needs_secret) const {
    return host_ok(req) && origin_ok(req) && (!needs_secret || secret_ok(req));
  }

 private:
  std::string host_ip_, host_name_, origin_ip_, origin_name_;
  std::string secret_;
};

}  // namespace app
