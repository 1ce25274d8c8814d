#include "address_checks.h"

#include <glib.h>

#include <memory>
#include <system_error>

namespace app {
namespace {

constexpr std::size_t max_address_bytes = 8192;

struct UriUnref {
  void operator()(GUri* u) const { g_uri_unref(u); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

UriPtr parse_absolute(std::string_view text) {
  if (text.empty() || text.size() > max_address_bytes) return nullptr;
  if (text.find('\0') != std::string_view::npos) return nullptr;
  const std::string copy(text);
  if (!g_utf8_validate(copy.c_str(), -1, nullptr)) return nullptr;
  return UriPtr(g_uri_parse(copy.c_str(), G_URI_FLAGS_NONE, nullptr));
}

bool ascii_iequals(const char* a, std::string_view b) {
  return a != nullptr && g_ascii_strncasecmp(a, b.data(), b.size()) == 0 && a[b.size()] == '\0';
}

bool has_control_or_space(std::string_view text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

std::optional<std::filesystem::path> canonical_absolute(std::string_view text) {
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::filesystem::path p{std::string(text)};
  if (!p.is_absolute()) return std::nullopt;
  std::error_code ec;
  auto canon = std::filesystem::canonical(p, ec);
  if (ec) return std::nullopt;
  return canon;
}

}  // namespace

std::string local_page_address(std::uint16_t port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/";
}

bool is_local_origin(std::string_view uri, std::uint16_t port) {
  auto u = parse_absolute(uri);
  if (!u) return false;
  return ascii_iequals(g_uri_get_scheme(u.get()), "http") &&
         g_strcmp0(g_uri_get_host(u.get()), "127.0.0.1") == 0 &&
         g_uri_get_port(u.get()) == static_cast<int>(port) && g_uri_get_userinfo(u.get()) == nullptr;
}

std::optional<std::string> parse_web_address(std::string_view text) {
  // A space or control character never belongs in an address; strict parsing still
  // tolerates some of them in places, so they are refused up front.
  if (has_control_or_space(text)) return std::nullopt;
  auto u = parse_absolute(text);
  if (!u) return std::nullopt;
  const char* scheme = g_uri_get_scheme(u.get());
  if (!ascii_iequals(scheme, "http") && !ascii_iequals(scheme, "https")) return std::nullopt;
  const char* host = g_uri_get_host(u.get());
  if (host == nullptr || *host == '\0') return std::nullopt;
  if (g_uri_get_userinfo(u.get()) != nullptr) return std::nullopt;
  char* s = g_uri_to_string(u.get());
  std::string out = s != nullptr ? s : "";
  g_free(s);
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::filesystem::path> existing_directory(std::string_view text) {
  auto p = canonical_absolute(text);
  std::error_code ec;
  if (!p || !std::filesystem::is_directory(*p, ec)) return std::nullopt;
  return p;
}

std::optional<std::filesystem::path> existing_path(std::string_view text) {
  return canonical_absolute(text);
}

}  // namespace app
