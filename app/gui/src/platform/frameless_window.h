#pragma once
// A top-level window without native title bar or frame; it resizes from its own edges.

#include "window_geometry.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace app::platform {

struct WindowOptions {
  std::string title;
  PixelSize minimum_logical;
  StartSize size;
  GdkPixbuf* icon = nullptr;  // not owned
  GdkRGBA background{};       // shown wherever nothing else has painted yet
};

class FramelessWindow {
 public:
  explicit FramelessWindow(const WindowOptions& options);
  FramelessWindow(const FramelessWindow&) = delete;
  FramelessWindow& operator=(const FramelessWindow&) = delete;

  GtkWindow* gtk() const { return window_; }

  // Lets the pointer resize the window from the edges of `content`, which fills it.
  void enable_edge_resizing(GtkWidget* content);

  void show();
  bool is_maximized() const;
  void set_maximized(bool maximized);
  void minimize();
  // Starts a system move under the pointer while its primary button is held.
  void begin_move();

  int scale() const;
  PixelSize client_size() const;     // physical pixels
  PixelSize outer_size() const;      // physical pixels; no frame, so the client size
  PixelPoint outer_position() const; // physical pixels
  void move_to(PixelPoint physical);
  // The full rectangle of the monitor the window is on (or the primary one), physical pixels.
  void monitor_rect(PixelPoint& origin, PixelSize& size) const;

  // Called after a change of size, focus or window state; and on a close request.
  std::function<void()> on_state_changed;
  std::function<void()> on_close_request;

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_changed(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion*, gpointer self);
  static gboolean on_press(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean on_leave(GtkWidget*, GdkEventCrossing*, gpointer self);

  void set_edge_cursor(GtkWidget* w, const char* name);

  GtkWindow* window_ = nullptr;
  const char* edge_cursor_ = nullptr;
};

}  // namespace app::platform
