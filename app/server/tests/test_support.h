#pragma once
// Temporary folders and a real server on loopback for the API tests.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <httplib.h>

#include "api_server.h"
#include "convert_job.h"
#include "base/random_hex.h"
#include "secret.h"
#include "strict_json.h"

namespace app::testing {

class TempDir {
 public:
  TempDir() : path_(std::filesystem::temp_directory_path() / ("kolvex-test-" + kolvex::random_hex(8))) {
    std::filesystem::create_directories(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A first port away from the program's own range, different per process so
// that tests running side by side rarely scan the same ports.
inline std::uint16_t test_first_port() { return static_cast<std::uint16_t>(20000 + (::getpid() * 7919) % 30000); }

// The real server with a settings folder of its own; the client sends the
// secret unless told otherwise.
class TestServer {
 public:
  // The first port stays as given when keep_port, else a per-process one.
  explicit TestServer(ServerOptions options = {}, bool keep_port = false) {
    options.settings.folder = dir.path() / "settings";
    if (options.secret.empty()) options.secret = make_secret();
    if (!keep_port) options.first_port = test_first_port();
    if (!options.kit) options.kit = std::make_shared<wexlid::Kit>(wexlid::KitConfig{"kolvex", "kolvex", ""});
    state = std::make_shared<AppState>();
    auto started = ApiServer::start(std::move(options), state);
    if (!started) throw std::runtime_error(started.error());
    server = std::move(*started);
  }

  std::unique_ptr<httplib::Client> client(bool with_secret = true) const {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    c->set_read_timeout(60, 0);
    if (with_secret) c->set_default_headers({{"X-Kolvex-Secret", server->secret()}});
    return c;
  }

  httplib::Result get(const std::string& path) const { return client()->Get(path.c_str()); }
  httplib::Result post(const std::string& path, const std::string& body,
                       const std::string& type = "application/json") const {
    return client()->Post(path.c_str(), body, type.c_str());
  }
  httplib::Result post_json(const std::string& path, const wexlid::Json& body) const {
    return post(path, wexlid::dump_json(body));
  }

  TempDir dir;
  std::shared_ptr<AppState> state;
  std::unique_ptr<ApiServer> server;
};

inline wexlid::Json body_json(const httplib::Result& r) { return wexlid::Json::parse(r->body); }

}  // namespace app::testing

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace app::testing {

// A TCP connection to 127.0.0.1:port; -1 when none could be made.
inline int connect_loopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends raw bytes to 127.0.0.1:port and returns everything the server
// answers until it closes the connection; for requests a client library
// would not send (no Host header, two of a header).
inline std::string raw_exchange(std::uint16_t port, const std::string& request) {
  const int fd = connect_loopback(port);
  if (fd < 0) return {};
  std::size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

inline int raw_status(const std::string& response) {
  if (response.size() < 12) return 0;
  return std::atoi(response.substr(9, 3).c_str());
}

}  // namespace app::testing
