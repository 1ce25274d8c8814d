/*
 * Decides from the request line and headers alone whether a request is refused, testing in a fixed
 * order: an unknown path (404), the guard (403), chunked transfer (411), any content encoding
 * other than identity (415), then Content-Length against the path's cap (400 or 413). A separate
 * helper flags requests whose method the library reads no body for but which carry one.
 */
#include "request_screen.h"

#include <cctype>
#include <cstdint>

namespace app {
namespace {

// Digits only, no overflow.
std::optional<std::uint64_t> parse_length(const std::string& s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Stops before v * 10 + d could pass UINT64_MAX: for twenty 9s, v after nineteen digits is far
    // above (UINT64_MAX - 9) / 10, so the last digit is refused.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

bool is_identity(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s == "identity";
}

bool reads_body(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

}  // namespace

RequestScreen::RequestScreen(std::shared_ptr<const RequestGuard> guard, std::set<std::string> open_paths,
                             std::map<std::string, std::size_t> body_caps)
    : guard_(std::move(guard)), open_paths_(std::move(open_paths)), body_caps_(std::move(body_caps)) {}

std::optional<Refusal> RequestScreen::check(const httplib::Request& req) const {
  const auto cap = body_caps_.find(req.path);
  if (cap == body_caps_.end()) return Refusal{404, "not found"};
  // Only GET and HEAD on an open path skip the secret; a POST to the same path still needs it.
  const bool open = (req.method == "GET" || req.method == "HEAD") && open_paths_.count(req.path);
  if (!guard_->allows(req, !open)) return Refusal{403, "forbidden"};
  if (req.has_header("Transfer-Encoding")) {
    return Refusal{411, "a request body needs a Content-Length; chunked bodies are not accepted"};
  }
  for (std::size_t i = 0, n = req.get_header_value_count("Content-Encoding"); i < n; ++i) {
    if (!is_identity(req.get_header_value("Content-Encoding", i))) {
      return Refusal{415, "compressed request bodies are not accepted"};
    }
  }
  const std::size_t lengths = req.get_header_value_count("Content-Length");
  // With no Content-Length, and chunking already refused, there is no body to cap.
  if (lengths == 0) return std::nullopt;
  const auto length = parse_length(req.get_header_value("Content-Length"));
  // A repeated Content-Length is refused even when its first value parses.
  if (lengths > 1 || !length) return Refusal{400, "invalid Content-Length"};
  if (*length > cap->second) return Refusal{413, "Failed to buffer the request body: length limit exceeded"};
  return std::nullopt;
}

bool leaves_body_unread(const httplib::Request& req) {
  if (reads_body(req.method)) return false;
  const auto length = parse_length(req.get_header_value("Content-Length"));
  // A Content-Length of 0, or one that does not parse, counts as no body; only chunking or a
  // positive length is flagged.
  return req.has_header("Transfer-Encoding") || (length && *length > 0);
}

}  // namespace app
