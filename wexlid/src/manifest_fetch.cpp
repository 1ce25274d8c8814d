#include "manifest_fetch.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

namespace wexlid {
namespace {

struct ParsedUrl {
  std::string scheme;  // lower case
  std::string host;    // lower case, brackets kept for IPv6
};

std::string to_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<ParsedUrl> parse_url(std::string_view url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u) return std::nullopt;
  const std::string text(url);
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  ParsedUrl out;
  char* part = nullptr;
  if (curl_url_get(u.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK) return std::nullopt;
  out.scheme = to_lower(part);
  curl_free(part);
  part = nullptr;
  if (curl_url_get(u.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK) return std::nullopt;
  out.host = to_lower(part);
  curl_free(part);
  return out;
}

bool is_loopback_host(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// http is allowed only towards loopback, and only when permitted at all.
bool allowed(const ParsedUrl& u, bool allow_loopback_http) {
  if (u.scheme == "https") return !u.host.empty();
  return allow_loopback_http && u.scheme == "http" && is_loopback_host(u.host);
}

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
  std::string text;
  std::size_t limit = 0;
  bool too_long = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (n > body->limit - body->text.size()) {
    body->too_long = true;
    return 0;  // makes curl stop with a write error
  }
  body->text.append(data, n);
  return n;
}

}  // namespace

bool manifest_url_allowed(std::string_view url) {
  const auto u = parse_url(url);
  return u && allowed(*u, true);
}

std::optional<std::string> fetch_url_text(const std::string& url, const FetchLimits& limits) {
  const auto first = parse_url(url);
  if (!first || !allowed(*first, true)) return std::nullopt;
  const bool loopback_http = first->scheme == "http";
  global_init_once();

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limits.timeout;
  std::string current = url;
  // Redirects are followed here rather than by curl so that every hop passes
  // the same address check as the first one.
  for (int hop = 0; hop <= limits.max_redirects; ++hop) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::nullopt;
    Body body;
    body.limit = limits.max_body_bytes;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, current.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, loopback_http ? "http,https" : "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // The proxy comes from the usual environment variables, as curl reads
    // them; a loopback stub is always reached directly.
    if (loopback_http) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");

    if (curl_easy_perform(h) != CURLE_OK || body.too_long) return std::nullopt;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400 && status <= 599) return std::nullopt;
    if (status >= 300 && status <= 399) {
      char* location = nullptr;
      curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
      if (location != nullptr) {
        const auto next = parse_url(location);
        if (!next || !allowed(*next, loopback_http)) return std::nullopt;
        current = location;
        continue;
      }
      // A 3xx without a place to go: its body is what there is.
    }
    return std::move(body.text);
  }
  return std::nullopt;  // too many redirects
}

}  // namespace wexlid
