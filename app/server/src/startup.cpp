/*
 * Builds the Backend in a fixed order: stale instance folders are purged before this process's
 * folder is named, and the server starts last with the settings, a fresh secret and the shared
 * state. A failed server start discards everything built so far and returns the server's error
 * text.
 */
#include "startup.h"

#include "instance_folders.h"
#include "kit_config.h"
#include "secret.h"

namespace app {

kolvex::Expected<Backend, std::string> start_backend(BackendOptions options) {
  Backend b;
  b.settings = options.settings;
  purge_stale_instance_folders(b.settings.instances_folder());
  b.webview_folder = instance_folder_for_current_process(b.settings.instances_folder());
  b.config = load_config(b.settings);
  wexlid::store_kit_config({"kolvex", "kolvex", wexlid::manifest_url_from_environment()});
  b.state = std::make_shared<AppState>();

  ServerOptions server;
  server.settings = b.settings;
  server.secret = make_secret();
  server.first_port = options.first_port;
  auto started = ApiServer::start(std::move(server), b.state);
  if (!started) return kolvex::unexpected(std::move(started).error());
  b.server = std::move(*started);
  return b;
}

}  // namespace app
