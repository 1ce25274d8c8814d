#pragma once
// The local HTTP server: bound to 127.0.0.1 only, on the first free port of
// a range (the bind is the test, so two starts cannot race for one port),
// serving the page, the JSON API and the kit's routes on threads of its
// own, with conversions, folder scans and batch jobs on a BlockingPool.
//
// Every route but the page and the kit's script and style needs the
// per-run secret in the X-Kolvex-Secret header (see RequestGuard); the host
// hands the secret to its own page only, as window.__KOLVEX_SECRET__.
// Requests are screened on their head before any body is read (see
// RequestScreen), and connections wait for their requests without holding a
// thread (see ConnectionHub).

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "app_state.h"
#include "blocking_pool.h"
#include "convert_job.h"
#include "hub_server.h"
#include "kit.h"
#include "settings.h"
#include "base/expected.h"
#include "conversion_limits.h"

namespace app {

inline constexpr std::uint16_t first_port = 3478;
inline constexpr std::uint16_t last_port = 65535;
inline constexpr const char* loopback_address = "127.0.0.1";
inline constexpr const char* program_version = "0.3.0";
inline constexpr std::size_t max_body_bytes = std::size_t{2} << 20;
// POST /save carries Markdown the program made, so it takes what the
// converter's output budget lets through (its base: every conversion may
// reach it, real documents stay far below) in JSON quoting, which writes a
// byte as at most six ("\u001f"), with room for the path.
inline constexpr std::size_t max_save_body_bytes =
    6 * static_cast<std::size_t>(converter::limits::max_output_base_bytes) + (std::size_t{64} << 10);

struct ServerOptions {
  SettingsPaths settings;  // where prefs.json lives
  std::string secret;      // required on guarded routes; make_secret()
  std::uint16_t first_port = app::first_port;
  std::uint16_t last_port = app::last_port;
  std::shared_ptr<wexlid::Kit> kit;  // null: the process-wide kit configuration
  ConvertFn convert = run_convert_job;
  std::size_t server_threads = 32;  // requests served at once
  std::size_t blocking_threads = 16;
};

class ApiServer {
 public:
  // Binds the first free port of the range on 127.0.0.1 and starts serving
  // before it returns; the error text when no port could be bound.
  static kolvex::Expected<std::unique_ptr<ApiServer>, std::string> start(ServerOptions options,
                                                                         std::shared_ptr<AppState> state);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  std::uint16_t port() const { return port_; }
  // http://127.0.0.1:<port>/
  std::string page_url() const;
  const std::string& secret() const { return options_.secret; }
  const std::shared_ptr<AppState>& state() const { return state_; }

  // Cancels a running batch job, stops serving and waits for the server's
  // and the pool's threads. Called by the destructor.
  void stop();

 private:
  ApiServer(ServerOptions options, std::shared_ptr<AppState> state);

  ServerOptions options_;
  std::shared_ptr<AppState> state_;
  std::shared_ptr<BlockingPool> pool_;
  HubServer server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
  bool stopped_ = false;
};

}  // namespace app
