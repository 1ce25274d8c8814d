#include "web_view.h"

#include "address_checks.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace app::platform {
namespace {

bool has_uri_list(GdkDragContext* context) {
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list) return true;
  }
  return false;
}

// The page is an application, not a document: its menu keeps only editing actions.
bool keeps_menu_action(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
      return true;
    default:
      return false;
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  bool any = false;
  for (GList* i = items; i != nullptr; i = i->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(i->data);
    if (webkit_context_menu_item_is_separator(item)) continue;
    if (keeps_menu_action(webkit_context_menu_item_get_stock_action(item))) {
      any = true;
    } else {
      webkit_context_menu_remove(menu, item);
    }
  }
  g_list_free(items);
  return any ? FALSE : TRUE;  // TRUE: no menu at all
}

// A drag that started inside this program (text moved within the page) stays with the page.
bool from_inside(GdkDragContext* context) { return gtk_drag_get_source_widget(context) != nullptr; }

}  // namespace

WebView* WebView::create(GtkWindow* window, WebViewOptions options, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(options.data_folder, ec);
  if (ec) {
    error = "无法创建网页视图数据目录 " + options.data_folder.string() + "：" + ec.message();
    return nullptr;
  }
  auto* self = new WebView(std::move(options));
  const auto& opt = self->options_;

  const std::string data_dir = opt.data_folder.string();
  const std::string cache_dir = (opt.data_folder / "cache").string();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string signal = "script-message-received::" + opt.message_channel;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_script_message), self);
  if (!webkit_user_content_manager_register_script_message_handler(content, opt.message_channel.c_str())) {
    error = "无法注册网页消息通道";
    return nullptr;
  }
  // URL patterns carry no port; the navigation policy keeps the view on the one port.
  const char* allow[] = {"http://127.0.0.1/*", nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(opt.start_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, opt.trace);
  // The page is light; drawing it without the GPU keeps it visible on virtual
  // displays and remote desktops, where GPU buffers may never reach the screen.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  self->view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                             content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(context);
  if (self->view_ == nullptr) {
    error = "无法创建网页视图";
    return nullptr;
  }
  webkit_web_view_set_background_color(self->view_, &opt.background);

  g_signal_connect(self->view_, "decide-policy", G_CALLBACK(on_decide_policy), self);
  g_signal_connect(self->view_, "create", G_CALLBACK(on_create), self);
  g_signal_connect(self->view_, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(self->view_, "load-changed", G_CALLBACK(on_load_changed), self);
  g_signal_connect(self->view_, "web-process-terminated", G_CALLBACK(on_process_terminated), self);
  // Connected before the view's own handlers, which they stop for drops from outside.
  g_signal_connect(self->view_, "drag-motion", G_CALLBACK(on_drag_motion), self);
  g_signal_connect(self->view_, "drag-leave", G_CALLBACK(on_drag_leave), self);
  g_signal_connect(self->view_, "drag-drop", G_CALLBACK(on_drag_drop), self);
  g_signal_connect(self->view_, "drag-data-received", G_CALLBACK(on_drag_data), self);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(self->view_));
  return self;
}

void WebView::load() { webkit_web_view_load_uri(view_, options_.page_address.c_str()); }

void WebView::run_script(std::string_view script) {
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

namespace {

struct PendingRead {
  std::uint16_t port;
  std::function<void(std::optional<std::string>)> done;
};

}  // namespace

void WebView::read_script(std::string_view script, std::function<void(std::optional<std::string>)> done) {
  auto* pending = new PendingRead{options_.port, std::move(done)};
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, &WebView::on_script_value, pending);
}

void WebView::on_script_value(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingRead> pending(static_cast<PendingRead*>(data));
  auto* view = WEBKIT_WEB_VIEW(source);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(view, result, &error);
  std::optional<std::string> text;
  // Only the local page answers; a page from anywhere else has nothing the host wants.
  const char* uri = webkit_web_view_get_uri(view);
  if (value != nullptr && jsc_value_is_string(value) && uri != nullptr && is_local_origin(uri, pending->port)) {
    char* s = jsc_value_to_string(value);
    if (s != nullptr) text = s;
    g_free(s);
  }
  if (value != nullptr) g_object_unref(value);
  if (error != nullptr) g_error_free(error);
  if (pending->done) pending->done(std::move(text));
}

gboolean WebView::on_decide_policy(WebKitWebView*, gpointer decision_ptr, int type, gpointer self_ptr) {
  auto* self = static_cast<WebView*>(self_ptr);
  auto* decision = WEBKIT_POLICY_DECISION(decision_ptr);
  switch (static_cast<WebKitPolicyDecisionType>(type)) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri != nullptr && is_local_origin(uri, self->options_.port)) {
        webkit_policy_decision_use(decision);
      } else {
        if (self->options_.trace) std::fprintf(stderr, "[trace] navigation refused %s\n", uri ? uri : "");
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // Nothing is ever downloaded into the view.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* WebView::on_create(WebKitWebView*, gpointer, gpointer) { return nullptr; }

void WebView::on_script_message(gpointer, gpointer result, gpointer self_ptr) {
  auto* self = static_cast<WebView*>(self_ptr);
  const char* uri = webkit_web_view_get_uri(self->view_);
  if (uri == nullptr || !is_local_origin(uri, self->options_.port)) return;
  JSCValue* value = webkit_javascript_result_get_js_value(static_cast<WebKitJavascriptResult*>(result));
  if (value == nullptr || !jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  const std::string message = text != nullptr ? text : "";
  g_free(text);
  if (self->options_.trace) std::fprintf(stderr, "[trace] message %s\n", message.c_str());
  if (self->options_.on_message) self->options_.on_message(message);
}

void WebView::on_load_changed(WebKitWebView* view, int event, gpointer self_ptr) {
  auto* self = static_cast<WebView*>(self_ptr);
  if (self->options_.trace && event == WEBKIT_LOAD_FINISHED) {
    const char* uri = webkit_web_view_get_uri(view);
    std::fprintf(stderr, "[trace] page-loaded %s\n", uri ? uri : "");
  }
}

void WebView::on_process_terminated(WebKitWebView* view, int, gpointer) {
  // The page holds no state the server lacks, so a fresh load restores the window.
  webkit_web_view_reload(view);
}

gboolean WebView::on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (from_inside(context)) return FALSE;
  gdk_drag_status(context, has_uri_list(context) ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0), time);
  return TRUE;
}

void WebView::on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
  if (from_inside(context)) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean WebView::on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (from_inside(context)) return FALSE;
  if (!has_uri_list(context)) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void WebView::on_drag_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                           guint time, gpointer self_ptr) {
  if (from_inside(context)) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  auto* self = static_cast<WebView*>(self_ptr);
  std::vector<std::filesystem::path> paths;
  if (gchar** uris = gtk_selection_data_get_uris(data)) {
    for (gchar** u = uris; *u != nullptr; ++u) {
      // Only local files count; other addresses are passed over.
      if (gchar* file = g_filename_from_uri(*u, nullptr, nullptr)) {
        paths.emplace_back(file);
        g_free(file);
      }
    }
    g_strfreev(uris);
  }
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  if (self->options_.trace) std::fprintf(stderr, "[trace] drop %zu path(s)\n", paths.size());
  if (!paths.empty() && self->options_.on_drop) self->options_.on_drop(paths);
}

}  // namespace app::platform
