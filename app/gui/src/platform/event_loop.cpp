#include "event_loop.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace app::platform {
namespace {

struct Notice {
  std::shared_ptr<EventLoopProxy::Handler> handler;
  UserEvent event;
};

gboolean deliver(gpointer data) {
  auto* n = static_cast<Notice*>(data);
  if (n->handler && *n->handler) (*n->handler)(n->event);
  return G_SOURCE_REMOVE;
}

void free_notice(gpointer data) { delete static_cast<Notice*>(data); }

}  // namespace

bool init_display(std::string& error) {
  // The program takes no command line, so GTK gets none either.
  if (gtk_init_check(nullptr, nullptr)) return true;
  error = "无法打开图形显示（没有可用的显示服务器：DISPLAY / WAYLAND_DISPLAY 未设置或不可用）";
  return false;
}

void EventLoopProxy::post(UserEvent event) const {
  // g_idle_add is safe from any thread and wakes the default main context.
  g_idle_add_full(G_PRIORITY_DEFAULT, deliver, new Notice{handler_, event}, free_notice);
}

void run_event_loop() {
  gtk_main();
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace app::platform
