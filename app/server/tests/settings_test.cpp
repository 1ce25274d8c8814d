/*
 * Tests the settings and instance-folder helpers through the environment and a temporary folder.
 * EnvGuard saves the XDG and HOME variables when a test starts and restores or unsets them when it
 * ends, because set_or_unset changes process-wide state that later tests read. The config cases
 * check that any fault in config.json yields the full default AppConfig rather than a partial one.
 * The prefs cases check merge rules and that concurrent merges lose nothing. The instance cases
 * check id parsing and which folders a purge removes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "instance_folders.h"
#include "settings.h"
#include "test_support.h"

namespace app {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

// Values are copied into strings at once, because a later setenv may invalidate the pointer getenv
// returned; an unset variable is kept as nullopt so the destructor unsets it instead of setting it
// empty.
class EnvGuard {
 public:
  explicit EnvGuard(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const char* v = std::getenv(n);
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvGuard() {
    for (const auto& [n, v] : saved_) {
      if (v) {
        ::setenv(n.c_str(), v->c_str(), 1);
      } else {
        ::unsetenv(n.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A null value unsets the variable, which the cases below treat differently from an empty value.
void set_or_unset(const char* name, const char* value) {
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

// Order of choice: XDG_DATA_HOME when it is absolute, else HOME/.local/share, else
// XDG_CONFIG_HOME; an empty HOME counts as unset, and with nothing usable the result is ".".
TEST(Settings, BaseFolderFollowsXdgRules) {
  EnvGuard guard{"XDG_DATA_HOME", "HOME", "XDG_CONFIG_HOME"};
  struct Case {
    const char *data, *home, *config;
    fs::path expected;
  } cases[] = {
      {"/d", "/h", "/c", "/d"},
      {"", "/h", "/c", "/h/.local/share"},
      {"relative", "/h", "/c", "/h/.local/share"},  // XDG paths must be absolute
      {nullptr, nullptr, "/c", "/c"},
      {nullptr, "", nullptr, "."},
  };
  for (const auto& c : cases) {
    set_or_unset("XDG_DATA_HOME", c.data);
    set_or_unset("HOME", c.home);
    set_or_unset("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(settings_base_folder(), c.expected);
  }
  ::setenv("XDG_DATA_HOME", "/u/share", 1);
  // All three paths sit in one fixed subfolder of the base folder.
  const auto paths = SettingsPaths::from_environment();
  EXPECT_EQ(paths.config_path(), fs::path("/u/share/kolvex-gui/config.json"));
  EXPECT_EQ(paths.prefs_path(), fs::path("/u/share/kolvex-gui/prefs.json"));
  EXPECT_EQ(paths.webview_data_root(), fs::path("/u/share/kolvex-gui/WebView2"));
}

TEST(Settings, ConfigFallsBackToDefaultsAsAWhole) {
  TempDir dir;
  const SettingsPaths paths{dir.path()};
  // Fields are width, height, x, y, maximized. Widths are unsigned 32-bit and positions signed
  // 32-bit, so 4294967295 and -2147483648 load, while one past either, a negative width, a
  // fraction, a string or a null falls back; an unknown key is ignored.
  struct Case {
    std::string text;
    AppConfig expected;
  } cases[] = {
      {R"({"window_maximized":true})", {0, 0, 0, 0, true}},
      {R"({"window_width":800,"window_height":600,"window_x":-20,"window_y":4,"other":"x"})", {800, 600, -20, 4, false}},
      {R"({"window_width":4294967295,"window_x":-2147483648})", {4294967295u, 0, -2147483648, 0, false}},
      {R"({"window_width":-1,"window_maximized":true})", {}},
      {R"({"window_width":4294967296})", {}},
      {R"({"window_x":2147483648})", {}},
      {R"({"window_width":1.5})", {}},
      {R"({"window_width":"800"})", {}},
      {R"({"window_maximized":null})", {}},
      {R"({"window_width":1,"window_width":2})", {}},
      {R"({"window_width":1} x)", {}},
      {R"([1,2])", {}},
      {"{\"window_width\":1,\"k\":\"\xFF\"}", {}},
  };
  // With no file at all, the defaults come back rather than an error.
  EXPECT_EQ(load_config(paths), AppConfig{});  // no file
  for (const auto& c : cases) {
    testing::write_file(paths.config_path(), c.text);
    EXPECT_EQ(load_config(paths), c.expected) << c.text;
  }
}

// save_config creates the missing parent folders and writes the fields with two-space indentation
// in declared order, and the file reads back equal.
TEST(Settings, SaveConfigCreatesFolderAndKeepsFieldOrder) {
  TempDir dir;
  const SettingsPaths paths{dir / "new" / "kolvex-gui"};
  ASSERT_TRUE(save_config(paths, {1280, 800, -5, 10, true}));
  EXPECT_EQ(testing::read_file(paths.config_path()),
            "{\n  \"window_width\": 1280,\n  \"window_height\": 800,\n  \"window_x\": -5,\n  \"window_y\": 10,\n"
            "  \"window_maximized\": true\n}");
  EXPECT_EQ(load_config(paths), (AppConfig{1280, 800, -5, 10, true}));
}

// merge replaces each top-level key whole, so "batch" loses a and b; a null value deletes the key,
// even one that was never present; the file is written with its keys sorted.
TEST(Settings, PrefsMergeReplacesDeletesAndSortsKeys) {
  TempDir dir;
  const SettingsPaths paths{dir / "kolvex-gui"};
  PrefsStore store(paths);
  EXPECT_EQ(store.load(), wexlid::Json::object());
  ASSERT_TRUE(store.merge({{"theme", "light"}, {"batch", {{"a", 1}, {"b", 2}}}}));
  ASSERT_TRUE(store.merge({{"batch", {{"c", 3}}}, {"theme", nullptr}, {"absent", nullptr}, {"Z", true}}));
  EXPECT_EQ(testing::read_file(paths.prefs_path()), "{\n  \"Z\": true,\n  \"batch\": {\n    \"c\": 3\n  }\n}");
  // A file that is valid JSON but not an object, or is not JSON at all, loads as an empty object.
  testing::write_file(paths.prefs_path(), "[1]");
  EXPECT_EQ(store.load(), wexlid::Json::object());
  testing::write_file(paths.prefs_path(), "{broken");
  EXPECT_EQ(store.load(), wexlid::Json::object());
}

// Eight threads each add ten distinct keys; ending with all 80 requires each merge to see the keys
// saved before it, so none is lost between a read and a save.
TEST(Settings, ConcurrentPrefsSavesKeepEveryKey) {
  TempDir dir;
  PrefsStore store(SettingsPaths{dir.path()});
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 10; ++i) {
        char key[16];
        // Keys run from k0 to k79, each unique across all threads.
        std::snprintf(key, sizeof key, "k%d", t * 10 + i);
        ASSERT_TRUE(store.merge({{key, i}}));
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(store.load().size(), 80u);
}

TEST(InstanceFolders, ParsesProcessIds) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> id;
  } cases[] = {
      {"1234", 1234u}, {"+42", 42u},          {"007", 7u},           {"4294967295", 4294967295u},
      {"4294967296", std::nullopt}, {"abc", std::nullopt}, {"+", std::nullopt},
      {"-5", std::nullopt},    {"", std::nullopt},     {"12a", std::nullopt}, {"1 ", std::nullopt},
  };
  // A leading "+" and leading zeros are accepted; a lone sign, a minus, spaces, other characters,
  // the empty string and anything above the 32-bit maximum are rejected.
  for (const auto& c : cases) EXPECT_EQ(parse_instance_id(c.name), c.id) << c.name;
  // The test's own process is running; 0 and the maximum id are reported as not running.
  EXPECT_TRUE(process_is_running(static_cast<std::uint32_t>(::getpid())));
  EXPECT_FALSE(process_is_running(0));
  EXPECT_FALSE(process_is_running(4294967295u));
}

// Only folders named by a parseable id whose process has ended are removed; unparseable names, a
// running id (77 per the predicate), a regular file and a link are left alone.
TEST(InstanceFolders, PurgeRemovesOnlyFoldersOfEndedProcesses) {
  TempDir dir;
  const fs::path inst = dir / "instances";
  testing::write_file(dir / "outside" / "keep.txt", "precious");
  testing::write_file(inst / "1234" / "cache" / "data", "x");
  // The link inside a removed folder goes with it, but the file in the folder it points to
  // survives.
  fs::create_directory_symlink(dir / "outside", inst / "1234" / "link");
  for (const char* n : {"77", "abc", "+", "-12", "+42", "007"}) fs::create_directories(inst / n);
  testing::write_file(inst / "555", "a file");
  fs::create_directory_symlink(dir / "outside", inst / "999");
  purge_stale_instance_folders(inst, [](std::uint32_t pid) { return pid == 77; });
  EXPECT_FALSE(fs::exists(inst / "1234"));
  EXPECT_EQ(testing::read_file(dir / "outside" / "keep.txt"), "precious");
  EXPECT_FALSE(fs::exists(inst / "+42"));
  EXPECT_FALSE(fs::exists(inst / "007"));
  for (const char* n : {"77", "abc", "+", "-12", "555", "999"}) EXPECT_TRUE(fs::exists(fs::symlink_status(inst / n))) << n;
  // A missing instances folder is no error; this call uses the default process check.
  purge_stale_instance_folders(dir / "missing");  // first run: nothing to do
}

}  // namespace
}  // namespace app
