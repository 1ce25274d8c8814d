#pragma once
// The UI thread's part of the program: window, web view, page messages, dialogs, drops.

#include "window_geometry.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace app {

struct WindowHost {
  std::uint16_t port = 0;
  std::string secret;                         // handed to the local page only
  WindowGeometry geometry;                    // loaded at start-up
  std::filesystem::path webview_data_folder;  // this process's own folder
  const unsigned char* icon_png = nullptr;
  std::size_t icon_png_size = 0;
  std::atomic<bool>* maximized = nullptr;     // the state last reported to the page
  std::string theme;                          // the page's saved theme preference

  std::function<WindowGeometry()> load_geometry;
  std::function<void(const WindowGeometry&)> save_geometry;  // failures are the callee's to ignore
  // Stores a dialog or drop result for the page's next pop; called on the UI thread.
  std::function<void(const std::string& kind, std::optional<std::filesystem::path> path)> store_pick;
  std::function<bool(const std::filesystem::path&)> is_supported_extension;
};

// Creates the window and the web view and runs the event loop; never returns.
// Exits 101 when the icon cannot be used, 1 when the window or web view cannot be made.
[[noreturn]] void run_window(WindowHost host);

}  // namespace app
