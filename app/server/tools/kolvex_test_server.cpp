// Starts the real HTTP server without a window, for API and browser tests.
//
//   kolvex-test-server --settings DIR [--port FIRST] [--last-port LAST]
//                      [--secret SECRET] [--dialog KIND[=PATH]]
//
// Prints the bound port on a line of its own, then serves until SIGINT or
// SIGTERM. Lines on standard input store a dialog pick, as the window
// would after a native dialog ("dialog KIND PATH", or "dialog KIND" for a
// cancelled one; answered "ok"), or end the server ("quit").
// The tools manifest is fetched only when KOLVEX_TOOLS_MANIFEST_URL names
// an address (tests point it at a loopback stub); unset means never.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "api_server.h"
#include "kit.h"
#include "secret.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: kolvex-test-server --settings DIR [--port FIRST] [--last-port LAST] "
               "[--secret SECRET] [--dialog KIND[=PATH]]\n");
  return 2;
}

app::DialogPick pick_from(const std::string& kind, const std::optional<std::string>& path) {
  app::DialogPick pick{kind, std::nullopt};
  if (path) pick.path = std::filesystem::path(*path);
  return pick;
}

}  // namespace

int main(int argc, char** argv) {
  app::ServerOptions options;
  std::optional<app::DialogPick> initial_pick;
  bool have_settings = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--settings") {
      options.settings.folder = value;
      have_settings = true;
    } else if (arg == "--port") {
      options.first_port = static_cast<std::uint16_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (arg == "--last-port") {
      options.last_port = static_cast<std::uint16_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (arg == "--secret") {
      options.secret = value;
    } else if (arg == "--dialog") {
      const auto eq = value.find('=');
      initial_pick = eq == std::string::npos ? pick_from(value, std::nullopt)
                                             : pick_from(value.substr(0, eq), value.substr(eq + 1));
    } else {
      return usage();
    }
  }
  if (!have_settings) return usage();
  if (options.secret.empty()) options.secret = app::make_secret();
  const char* url = std::getenv(wexlid::manifest_url_variable);
  options.kit = std::make_shared<wexlid::Kit>(wexlid::KitConfig{"kolvex", "kolvex", url ? url : ""});

  // Signals are taken by sigwait below, never by the server's threads.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto state = std::make_shared<app::AppState>();
  if (initial_pick) state->store_dialog(*initial_pick);
  auto server = app::ApiServer::start(std::move(options), state);
  if (!server) {
    std::fprintf(stderr, "Error: %s\n", server.error().c_str());
    return 1;
  }
  std::printf("%u\n", static_cast<unsigned>((*server)->port()));
  std::fflush(stdout);

  std::thread([state] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line == "quit") break;
      if (line.rfind("dialog ", 0) == 0) {
        const std::string rest = line.substr(7);
        const auto space = rest.find(' ');
        state->store_dialog(space == std::string::npos ? pick_from(rest, std::nullopt)
                                                       : pick_from(rest.substr(0, space), rest.substr(space + 1)));
        std::printf("ok\n");
        std::fflush(stdout);
        continue;
      }
      std::fprintf(stderr, "unknown command: %s\n", line.c_str());
      continue;
    }
    if (std::cin.eof() && line != "quit") return;  // stdin closed: keep serving
    kill(getpid(), SIGTERM);
  }).detach();

  int sig = 0;
  sigwait(&signals, &sig);
  (*server)->stop();
  return 0;
}
