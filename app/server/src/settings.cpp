/*
 * Locates the settings folder from environment variables and reads and writes the two settings
 * files. Reads never fail: config.json falls back to a default AppConfig and prefs.json to an
 * empty object on any problem. Writes try to create the parent folders, replace the file with
 * write_file_replacing, and turn a failure into OS error text. PrefsStore::merge holds its mutex
 * across the whole load, change and write cycle.
 */
#include "settings.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/atomic_write.h"
#include "os_error.h"
#include "base/text/utf8.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// An environment variable holding an absolute path, as the XDG rules require.
std::optional<fs::path> absolute_env(const char* name) {
  const char* v = std::getenv(name);
  // An unset or empty variable counts as absent, as does a relative path below.
  if (v == nullptr || *v == '\0') return std::nullopt;
  fs::path p(v);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

std::optional<std::string> read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  // Only bad() means a failed read; an empty file still gives an empty string.
  if (in.bad()) return std::nullopt;
  return std::move(buf).str();
}

template <class T>
bool read_integer(const wexlid::Json& object, const char* key, T& out) {
  const auto it = object.find(key);
  // A missing key leaves out unchanged and succeeds; only a present key of the wrong type or range
  // fails.
  if (it == object.end()) return true;
  // Unsigned and signed values are range-checked apart so neither cast wraps: window_width -1 is
  // signed and below uint32's minimum 0, so it fails; window_x 3000000000 is unsigned and above
  // int32's maximum, so it fails.
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(v);
    return true;
  }
  if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
      return false;
    }
    out = static_cast<T>(v);
    return true;
  }
  // Any value that is neither kind of integer fails.
  return false;
}

}  // namespace

fs::path settings_base_folder() {
  if (auto data = absolute_env("XDG_DATA_HOME")) return *data;
  const auto home = absolute_env("HOME");
  if (home) return *home / ".local" / "share";
  // Reached only when HOME is unset or relative; without XDG_CONFIG_HOME as well, the base is the
  // current folder.
  if (auto config = absolute_env("XDG_CONFIG_HOME")) return *config;
  return ".";
}

SettingsPaths SettingsPaths::from_environment() { return {settings_base_folder() / settings_folder_name}; }

AppConfig load_config(const SettingsPaths& paths) {
  const auto text = read_whole(paths.config_path());
  // Text that is not valid UTF-8 discards the whole file, as does every failure below; the
  // geometry is then all zero.
  if (!text || !kolvex::is_valid_utf8(*text)) return {};
  const auto parsed = wexlid::parse_json_strict(*text);
  if (!parsed || !parsed->is_object()) return {};
  const auto& j = *parsed;
  AppConfig c;
  // One bad key throws away every key, including any already read into c.
  if (!read_integer(j, "window_width", c.window_width) || !read_integer(j, "window_height", c.window_height) ||
      !read_integer(j, "window_x", c.window_x) || !read_integer(j, "window_y", c.window_y)) {
    return {};
  }
  if (const auto it = j.find("window_maximized"); it != j.end()) {
    if (!it->is_boolean()) return {};
    c.window_maximized = it->get<bool>();
  }
  return c;
}

kolvex::Expected<void, std::string> save_config(const SettingsPaths& paths, const AppConfig& config) {
  // ordered_json keeps insertion order, which gives the saved file its key order.
  nlohmann::ordered_json j;
  j["window_width"] = config.window_width;
  j["window_height"] = config.window_height;
  j["window_x"] = config.window_x;
  j["window_y"] = config.window_y;
  j["window_maximized"] = config.window_maximized;
  const fs::path target = paths.config_path();
  (void)kolvex::create_parent_folders(target);
  auto written = kolvex::write_file_replacing(target, j.dump(2));
  if (!written) return kolvex::unexpected(os_error_text(written.error()));
  return {};
}

wexlid::Json load_prefs(const SettingsPaths& paths) {
  const auto text = read_whole(paths.prefs_path());
  if (!text) return wexlid::Json::object();
  auto parsed = wexlid::parse_json_strict(*text);
  if (!parsed || !parsed->is_object()) return wexlid::Json::object();
  return std::move(*parsed);
}

kolvex::Expected<void, std::string> PrefsStore::merge(const wexlid::Json& changes) {
  std::lock_guard lock(mutex_);
  // Rereading under the lock keeps keys that another merge saved since this caller last loaded.
  wexlid::Json stored = load_prefs(paths_);
  for (const auto& [key, value] : changes.items()) {
    // For example, changes {"theme": null, "zoom": 1.25} remove theme and set zoom, leaving every
    // other stored key as it was.
    if (value.is_null()) {
      stored.erase(key);
    } else {
      stored[key] = value;
    }
  }
  const fs::path target = paths_.prefs_path();
  (void)kolvex::create_parent_folders(target);
  auto written = kolvex::write_file_replacing(target, wexlid::dump_json(stored, 2));
  if (!written) return kolvex::unexpected(os_error_text(written.error()));
  return {};
}

}  // namespace app
