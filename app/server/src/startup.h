#pragma once
// The non-window half of the program's start-up, for main():
//
//   auto backend = app::start_backend();
//   if (!backend) { fprintf(stderr, "Error: %s\n", backend.error().c_str()); return 1; }
//   // backend->config: saved window geometry (AppConfig, zero = none)
//   // backend->webview_folder: this process's web-view data folder
//   // backend->server->page_url(): load it in the web view
//   // backend->server->secret(): give it to the page only, through the
//   //     web view's start-up script, as window.__KOLVEX_SECRET__
//   // backend->state: the dialog slot (store_dialog) and maximized flag
//
// The server runs on its own threads until stop() or process exit.

#include <filesystem>
#include <memory>
#include <string>

#include "api_server.h"
#include "app_state.h"
#include "settings.h"
#include "base/expected.h"

namespace app {

struct Backend {
  SettingsPaths settings;
  AppConfig config;
  std::filesystem::path webview_folder;  // instances/<pid>, not created here
  std::shared_ptr<AppState> state;
  std::unique_ptr<ApiServer> server;
};

struct BackendOptions {
  SettingsPaths settings = SettingsPaths::from_environment();
  std::uint16_t first_port = app::first_port;
};

// In order: removes the web-view folders of instances that have ended,
// loads the window geometry, stores the kit configuration (slug "kolvex",
// the manifest address of manifest_url_from_environment()), creates the
// shared state and the per-run secret, and starts the HTTP server on the
// first free port from first_port. The error text when no port is free.
kolvex::Expected<Backend, std::string> start_backend(BackendOptions options = {});

}  // namespace app
