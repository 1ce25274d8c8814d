#pragma once
// The web view that fills the window: local-only navigation, the page's message
// channel, host-run scripts, and drops taken by the host.

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace app::platform {

struct WebViewOptions {
  std::string page_address;            // http://127.0.0.1:<port>/
  std::uint16_t port = 0;              // the only origin the view may show
  std::filesystem::path data_folder;   // the view's own storage and cache
  GdkRGBA background{};
  std::string start_script;            // injected into the local page's top frame before it loads
  std::string message_channel;         // name behind window.webkit.messageHandlers
  bool trace = false;                  // test hook: log loads and messages to standard error
  std::function<void(const std::string&)> on_message;
  std::function<void(const std::vector<std::filesystem::path>&)> on_drop;
};

class WebView {
 public:
  // Creates the view inside `window`; nullptr with a message on failure.
  static WebView* create(GtkWindow* window, WebViewOptions options, std::string& error);

  GtkWidget* widget() const { return GTK_WIDGET(view_); }
  void load();
  // Runs a script in the page; its result and failures are ignored.
  void run_script(std::string_view script);
  // Runs a script in the local page and hands on its string result; nothing on any failure.
  void read_script(std::string_view script, std::function<void(std::optional<std::string>)> done);

 private:
  explicit WebView(WebViewOptions options) : options_(std::move(options)) {}

  static gboolean on_decide_policy(WebKitWebView*, gpointer decision, int type, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, gpointer action, gpointer self);
  static void on_script_value(GObject* source, GAsyncResult* result, gpointer pending);
  static void on_script_message(gpointer manager, gpointer result, gpointer self);
  static void on_load_changed(WebKitWebView*, int event, gpointer self);
  static void on_process_terminated(WebKitWebView*, int reason, gpointer self);
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self);
  static void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer self);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self);
  static void on_drag_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint, gpointer self);

  WebViewOptions options_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace app::platform
