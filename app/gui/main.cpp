// kolvex-gui: the desktop program. The server half (settings, port, shared
// state, HTTP API) starts first; then the main thread becomes the UI thread.
// There is no command line.

#include "app_window.h"
#include "convert_job.h"
#include "memory_settings.h"
#include "platform/event_loop.h"
#include "settings.h"
#include "startup.h"

#include <cstdio>
#include <memory>

namespace app {
extern const unsigned char icon_png[];
extern const std::size_t icon_png_size;
}  // namespace app

namespace {

app::WindowGeometry to_geometry(const app::AppConfig& c) {
  return {c.window_width, c.window_height, c.window_x, c.window_y, c.window_maximized};
}

app::AppConfig to_config(const app::WindowGeometry& g) {
  app::AppConfig c;
  c.window_width = g.width;
  c.window_height = g.height;
  c.window_x = g.x;
  c.window_y = g.y;
  c.window_maximized = g.maximized;
  return c;
}

}  // namespace

int main() {
  converter::keep_freed_memory_for_reuse();
  // The display is opened first, so a machine without one binds no port.
  std::string error;
  if (!app::platform::init_display(error)) {
    std::fprintf(stderr, "Error: %s\n", error.c_str());
    return 1;
  }

  auto started = app::start_backend();
  if (!started) {
    std::fprintf(stderr, "Error: %s\n", started.error().c_str());
    return 1;
  }
  // Kept for the life of the process: the event loop never returns.
  auto* backend = new app::Backend(std::move(*started));

  app::WindowHost host;
  host.port = backend->server->port();
  host.secret = backend->server->secret();
  host.geometry = to_geometry(backend->config);
  host.webview_data_folder = backend->webview_folder;
  host.icon_png = app::icon_png;
  host.icon_png_size = app::icon_png_size;
  host.maximized = &backend->state->maximized;
  const app::SettingsPaths paths = backend->settings;
  if (const auto prefs = app::load_prefs(paths); prefs.contains("theme") && prefs["theme"].is_string()) {
    host.theme = prefs["theme"].get<std::string>();
  }
  host.load_geometry = [paths] { return to_geometry(app::load_config(paths)); };
  host.save_geometry = [paths](const app::WindowGeometry& g) {
    // A failed save only means the geometry is not remembered.
    (void)app::save_config(paths, to_config(g));
  };
  const std::shared_ptr<app::AppState> state = backend->state;
  host.store_pick = [state](const std::string& kind, std::optional<std::filesystem::path> path) {
    state->store_dialog(app::DialogPick{kind, std::move(path)});
  };
  host.is_supported_extension = [](const std::filesystem::path& p) { return app::is_supported_extension(p); };
  app::run_window(std::move(host));
}
