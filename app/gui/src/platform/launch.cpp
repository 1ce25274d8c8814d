#include "launch.h"

#include <gio/gio.h>

#include <cstdio>
#include <memory>

namespace app::platform {
namespace {

bool trace() { return g_getenv("KOLVEX_GUI_TRACE") != nullptr; }

struct RevealFallback {
  std::filesystem::path folder;
};

void on_show_items(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<RevealFallback> fallback(static_cast<RevealFallback*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) {
    g_variant_unref(reply);
    return;
  }
  g_clear_error(&error);
  open_folder(fallback->folder);
}

}  // namespace

bool spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  if (trace()) {
    std::fprintf(stderr, "[trace] launch");
    for (const auto& a : argv) std::fprintf(stderr, " %s", a.c_str());
    std::fprintf(stderr, "\n");
  }
  // Without DO_NOT_REAP_CHILD, GLib double-forks so no zombie is left behind.
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL |
                                              G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  GError* error = nullptr;
  const bool ok = g_spawn_async(nullptr, args.data(), nullptr, flags, nullptr, nullptr, nullptr, &error);
  g_clear_error(&error);
  return ok;
}

void open_folder(const std::filesystem::path& absolute_dir) { spawn_detached({"xdg-open", absolute_dir.string()}); }

void reveal_item(const std::filesystem::path& absolute_path) {
  const auto folder = absolute_path.has_parent_path() ? absolute_path.parent_path() : absolute_path;
  gchar* uri = g_filename_to_uri(absolute_path.c_str(), nullptr, nullptr);
  GDBusConnection* bus = uri != nullptr ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr) : nullptr;
  if (bus == nullptr) {
    g_free(uri);
    open_folder(folder);
    return;
  }
  if (trace()) std::fprintf(stderr, "[trace] reveal %s\n", uri);
  const gchar* items[] = {uri, nullptr};
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", items, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, on_show_items, new RevealFallback{folder});
  g_free(uri);
  g_object_unref(bus);
}

void open_web_address(const std::string& checked_address) { spawn_detached({"xdg-open", checked_address}); }

}  // namespace app::platform
