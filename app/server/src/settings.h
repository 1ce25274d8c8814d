#pragma once
// Where the program keeps its settings, and the two settings files:
// config.json (window geometry) and prefs.json (the page's preferences).
//
// The settings folder is "kolvex-gui" inside a base folder chosen like the
// user's local application data: $XDG_DATA_HOME when it is set to an
// absolute path, else ~/.local/share, else the XDG config folder
// ($XDG_CONFIG_HOME, else ~/.config), else the current folder. The base is
// looked up anew at every call.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "base/expected.h"
#include "strict_json.h"

namespace app {

inline constexpr const char* settings_folder_name = "kolvex-gui";

std::filesystem::path settings_base_folder();

// All paths derive from one settings folder, so tests and the test server
// can point it anywhere.
struct SettingsPaths {
  std::filesystem::path folder;

  static SettingsPaths from_environment();  // settings_base_folder()/kolvex-gui

  std::filesystem::path config_path() const { return folder / "config.json"; }
  std::filesystem::path prefs_path() const { return folder / "prefs.json"; }
  // The web view's data root, and inside it one folder per running process.
  std::filesystem::path webview_data_root() const { return folder / "WebView2"; }
  std::filesystem::path instances_folder() const { return webview_data_root() / "instances"; }
};

// Window geometry in physical pixels; all zero means none saved.
struct AppConfig {
  std::uint32_t window_width = 0;
  std::uint32_t window_height = 0;
  std::int32_t window_x = 0;
  std::int32_t window_y = 0;
  bool window_maximized = false;
  bool operator==(const AppConfig&) const = default;
};

// The default AppConfig for a missing, unreadable or invalid file (any key
// of the wrong type or out of range invalidates the whole file).
AppConfig load_config(const SettingsPaths& paths);

// Writes config.json (keys in declaration order, two-space indentation),
// creating the folder; the error text on failure.
kolvex::Expected<void, std::string> save_config(const SettingsPaths& paths, const AppConfig& config);

// prefs.json as an object; {} when missing, unreadable or not an object.
wexlid::Json load_prefs(const SettingsPaths& paths);

// Serialises read-merge-write cycles of prefs.json, so concurrent saves
// cannot lose each other's keys.
class PrefsStore {
 public:
  explicit PrefsStore(SettingsPaths paths) : paths_(std::move(paths)) {}

  wexlid::Json load() const { return load_prefs(paths_); }

  // Members with a null value remove their key; others replace the stored
  // value whole. The file is rewritten even when nothing changed.
  kolvex::Expected<void, std::string> merge(const wexlid::Json& changes);

 private:
  SettingsPaths paths_;
  std::mutex mutex_;
};

}  // namespace app
