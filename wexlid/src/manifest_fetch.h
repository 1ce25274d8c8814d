#pragma once
// Downloads the remote tools manifest: HTTPS with certificate checks, the
// system proxy settings, a total time-out, a bounded number of redirects and
// a bounded body.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wexlid {

struct FetchLimits {
  std::chrono::milliseconds timeout{10000};  // from the first connect to the last body byte
  int max_redirects = 10;
  std::size_t max_body_bytes = std::size_t{1} << 20;
};

// Whether a manifest address may be fetched. HTTPS anywhere; plain HTTP only
// to a loopback host (127.0.0.1, localhost, [::1]), which only a test stub
// on this machine can answer.
bool manifest_url_allowed(std::string_view url);

// The body of a GET to url (status below 400), or nothing on any failure.
// Every redirect is checked like the first address, except that plain HTTP
// is allowed only when the address it started from was loopback HTTP.
std::optional<std::string> fetch_url_text(const std::string& url, const FetchLimits& limits = {});

}  // namespace wexlid
