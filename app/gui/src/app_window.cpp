#include "app_window.h"

#include "address_checks.h"
#include "dialog_start.h"
#include "dialog_texts.h"
#include "drop_pick.h"
#include "ipc_message.h"
#include "page_scripts.h"
#include "theme_background.h"
#include "platform/event_loop.h"
#include "platform/file_dialogs.h"
#include "platform/frameless_window.h"
#include "platform/icon.h"
#include "platform/launch.h"
#include "platform/web_view.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <unistd.h>

namespace app {
namespace {

using platform::UserEvent;

class WindowApp {
 public:
  explicit WindowApp(WindowHost host) : host_(std::move(host)) {}

  [[noreturn]] void run();

 private:
  void handle_user_event(UserEvent event);
  void handle_window_changed();
  void handle_ipc_message(const std::string& text);
  void handle_drag_drop(const std::vector<std::filesystem::path>& paths);
  [[noreturn]] void save_window_state_and_exit();

  // Dialogs are shown one at a time; a request made while one is open waits its turn.
  void queue_dialog(std::function<void()> show);
  void dialog_finished(const std::string& kind, std::optional<std::filesystem::path> path);
  // Reads the page field that places the dialog of `kind`, then shows it through `show`.
  void with_start_folder(const std::string& kind, std::function<void(std::optional<std::filesystem::path>)> show);

  WindowHost host_;
  std::unique_ptr<platform::FramelessWindow> window_;
  platform::WebView* view_ = nullptr;
  std::optional<platform::EventLoopProxy> proxy_;
  std::atomic<bool> own_maximized_{false};
  std::deque<std::function<void()>> pending_dialogs_;
  bool dialog_open_ = false;
};

[[noreturn]] void fail(const std::string& message, int status) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(nullptr);
  _exit(status);
}

void WindowApp::run() {
  if (host_.maximized == nullptr) host_.maximized = &own_maximized_;
  proxy_.emplace(std::make_shared<platform::EventLoopProxy::Handler>(
      [this](UserEvent e) { handle_user_event(e); }));

  std::string error;
  GdkPixbuf* icon = platform::decode_icon_png(host_.icon_png, host_.icon_png_size, error);
  if (icon == nullptr) fail("Failed to load icon memory: " + error, 101);
  if (gdk_pixbuf_get_width(icon) <= 0 || gdk_pixbuf_get_height(icon) <= 0) fail("Failed to open icon: empty image", 101);

  platform::WindowOptions options;
  options.title = std::string(window_title);
  options.minimum_logical = minimum_logical_size;
  options.size = start_size(host_.geometry);
  options.icon = icon;
  const Rgb background = theme_background(host_.theme);
  options.background = GdkRGBA{background.red / 255.0, background.green / 255.0, background.blue / 255.0, 1.0};
  window_ = std::make_unique<platform::FramelessWindow>(options);

  PixelPoint monitor_origin;
  PixelSize monitor_size;
  window_->monitor_rect(monitor_origin, monitor_size);
  if (auto pos = start_position(host_.geometry, monitor_size, monitor_origin, window_->outer_size())) {
    window_->move_to(*pos);
  }
  host_.maximized->store(window_->is_maximized());

  platform::WebViewOptions view;
  view.page_address = local_page_address(host_.port);
  view.port = host_.port;
  view.data_folder = host_.webview_data_folder;
  view.background = options.background;
  view.start_script = bridge_script(host_.secret);
  view.message_channel = std::string(ipc_channel_name);
  view.trace = g_getenv("KOLVEX_GUI_TRACE") != nullptr;
  view.on_message = [this](const std::string& m) { handle_ipc_message(m); };
  view.on_drop = [this](const std::vector<std::filesystem::path>& p) { handle_drag_drop(p); };
  view_ = platform::WebView::create(window_->gtk(), std::move(view), error);
  if (view_ == nullptr) fail("Error: " + error, 1);

  window_->enable_edge_resizing(view_->widget());
  window_->on_state_changed = [this] { handle_window_changed(); };
  window_->on_close_request = [this] { save_window_state_and_exit(); };
  window_->show();
  view_->load();
  platform::run_event_loop();
}

void WindowApp::handle_user_event(UserEvent event) {
  switch (event) {
    case UserEvent::DialogReady:
      view_->run_script(on_dialog_script);
      return;
    case UserEvent::WindowStateChanged: {
      const bool maximized = window_->is_maximized();
      host_.maximized->store(maximized);
      view_->run_script(on_win_state_script(maximized));
      return;
    }
    case UserEvent::FileDropped:
      break;
  }
  view_->run_script(on_drop_script);
}

void WindowApp::handle_window_changed() {
  const bool maximized = window_->is_maximized();
  if (host_.maximized->exchange(maximized) != maximized) view_->run_script(on_win_state_script(maximized));
}

void WindowApp::queue_dialog(std::function<void()> show) {
  pending_dialogs_.push_back(std::move(show));
  if (dialog_open_) return;
  dialog_open_ = true;
  auto next = std::move(pending_dialogs_.front());
  pending_dialogs_.pop_front();
  next();
}

void WindowApp::dialog_finished(const std::string& kind, std::optional<std::filesystem::path> path) {
  host_.store_pick(kind, std::move(path));
  proxy_->post(UserEvent::DialogReady);
  dialog_open_ = false;
  if (!pending_dialogs_.empty()) {
    dialog_open_ = true;
    auto next = std::move(pending_dialogs_.front());
    pending_dialogs_.pop_front();
    next();
  }
}

void WindowApp::with_start_folder(const std::string& kind,
                                  std::function<void(std::optional<std::filesystem::path>)> show) {
  view_->read_script(field_value_script(dialog_start_field(kind)),
                     [kind, show = std::move(show)](std::optional<std::string> text) {
                       show(text ? dialog_start_folder(kind, *text) : std::nullopt);
                     });
}

void WindowApp::handle_ipc_message(const std::string& text) {
  const IpcMessage msg = parse_ipc_message(text);
  GtkWindow* parent = window_->gtk();
  switch (msg.command) {
    case IpcCommand::WinMinimize:
      window_->minimize();
      return;
    case IpcCommand::WinMaximize:
      window_->set_maximized(!window_->is_maximized());
      proxy_->post(UserEvent::WindowStateChanged);
      return;
    case IpcCommand::WinClose:
      save_window_state_and_exit();
    case IpcCommand::WinDrag:
      window_->begin_move();
      return;
    case IpcCommand::PickSource:
      queue_dialog([this, parent] {
        platform::show_open_dialog(parent, std::string(open_dialog_title), open_dialog_filters(),
                                   [this](auto path) { dialog_finished("source", std::move(path)); });
      });
      return;
    case IpcCommand::PickSave: {
      const std::string name = save_dialog_initial_name(msg.argument);
      queue_dialog([this, parent, name] {
        with_start_folder("save", [this, parent, name](std::optional<std::filesystem::path> folder) {
          platform::show_save_dialog(parent, std::string(save_dialog_title), save_dialog_filters(), name, folder,
                                     [this](auto path) { dialog_finished("save", std::move(path)); });
        });
      });
      return;
    }
    case IpcCommand::PickDir: {
      const std::string kind(folder_pick_kind(msg.argument));
      const std::string title(kind == "dir-output" ? output_folder_title : source_folder_title);
      queue_dialog([this, parent, kind, title] {
        with_start_folder(kind, [this, parent, kind, title](std::optional<std::filesystem::path> folder) {
          platform::show_folder_dialog(parent, title, folder, [this, kind](std::optional<std::filesystem::path> path) {
            std::error_code ec;
            if (path && !std::filesystem::is_directory(*path, ec)) path.reset();
            dialog_finished(kind, std::move(path));
          });
        });
      });
      return;
    }
    case IpcCommand::OpenDir:
      if (auto dir = existing_directory(msg.argument)) platform::open_folder(*dir);
      return;
    case IpcCommand::External:
      if (auto address = parse_web_address(msg.argument)) platform::open_web_address(*address);
      return;
    case IpcCommand::Reveal:
      if (auto path = existing_path(msg.argument)) platform::reveal_item(*path);
      return;
    case IpcCommand::Unknown:
      break;
  }
  std::fprintf(stderr, "[IPC] 未识别的消息，已忽略: %s\n", text.c_str());
}

void WindowApp::handle_drag_drop(const std::vector<std::filesystem::path>& paths) {
  auto pick = choose_drop_pick(paths, host_.is_supported_extension);
  if (!pick) return;
  host_.store_pick(pick->kind, std::move(pick->path));
  proxy_->post(UserEvent::FileDropped);
}

void WindowApp::save_window_state_and_exit() {
  // Loaded afresh: another instance may have written the file meanwhile.
  const WindowGeometry loaded = host_.load_geometry ? host_.load_geometry() : WindowGeometry{};
  const bool maximized = window_->is_maximized();
  const WindowGeometry updated =
      geometry_on_close(loaded, maximized, window_->client_size(), window_->outer_position());
  if (host_.save_geometry) host_.save_geometry(updated);
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace

void run_window(WindowHost host) {
  // Lives until the process ends; the event loop never returns.
  auto* app = new WindowApp(std::move(host));
  app->run();
}

}  // namespace app
