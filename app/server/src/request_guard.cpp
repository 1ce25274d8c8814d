/*
 * Checks a request's Host, Origin and secret headers against values fixed at construction. The
 * port gives the two accepted hosts and the two accepted origins, and the stored secret is
 * compared with secrets_equal. Host and Origin are lowercased before comparison, and any of the
 * three headers sent more than once fails.
 */
#include "request_guard.h"

#include <cctype>

#include "secret.h"

namespace app {
namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

RequestGuard::RequestGuard(std::uint16_t port, std::string secret)
    : host_ip_("127.0.0.1:" + std::to_string(port)),
      host_name_("localhost:" + std::to_string(port)),
      origin_ip_("http://" + host_ip_),
      origin_name_("http://" + host_name_),
      secret_(std::move(secret)) {}

bool RequestGuard::host_ok(const httplib::Request& req) const {
  // A repeated Host fails even when every copy would match, so no copy can be picked to pass.
  if (req.get_header_value_count("Host") != 1) return false;
  const std::string host = lower(req.get_header_value("Host"));
  return host == host_ip_ || host == host_name_;
}

bool RequestGuard::origin_ok(const httplib::Request& req) const {
  const auto count = req.get_header_value_count("Origin");
  if (count == 0) return true;
  if (count > 1) return false;
  const std::string origin = lower(req.get_header_value("Origin"));
  return origin == origin_ip_ || origin == origin_name_;
}

bool RequestGuard::secret_ok(const httplib::Request& req) const {
  // An empty stored secret refuses every request, so an empty header can never match it.
  if (secret_.empty() || req.get_header_value_count(secret_header) != 1) return false;
  return secrets_equal(req.get_header_value(secret_header), secret_);
}

}  // namespace app
