#include "frameless_window.h"

#include "platform/edge_hit.h"

#include <cstring>

namespace app::platform {
namespace {

constexpr double edge_band = 5;   // logical pixels
constexpr double edge_corner = 14;

struct EdgeInfo {
  GdkWindowEdge gdk;
  const char* cursor;
};

EdgeInfo edge_info(Edge e) {
  switch (e) {
    case Edge::NorthWest: return {GDK_WINDOW_EDGE_NORTH_WEST, "nw-resize"};
    case Edge::North: return {GDK_WINDOW_EDGE_NORTH, "n-resize"};
    case Edge::NorthEast: return {GDK_WINDOW_EDGE_NORTH_EAST, "ne-resize"};
    case Edge::West: return {GDK_WINDOW_EDGE_WEST, "w-resize"};
    case Edge::East: return {GDK_WINDOW_EDGE_EAST, "e-resize"};
    case Edge::SouthWest: return {GDK_WINDOW_EDGE_SOUTH_WEST, "sw-resize"};
    case Edge::South: return {GDK_WINDOW_EDGE_SOUTH, "s-resize"};
    case Edge::SouthEast: break;
  }
  return {GDK_WINDOW_EDGE_SOUTH_EAST, "se-resize"};
}

std::int64_t clamp_int(std::int64_t v) { return v < 1 ? 1 : (v > 1 << 20 ? 1 << 20 : v); }

}  // namespace

FramelessWindow::FramelessWindow(const WindowOptions& options) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, options.title.c_str());
  gtk_window_set_decorated(window_, FALSE);
  gtk_window_set_resizable(window_, TRUE);
  if (options.icon != nullptr) gtk_window_set_icon(window_, options.icon);
  // The theme's light grey would show until the page has painted.
  gchar* colour = gdk_rgba_to_string(&options.background);
  gchar* rule = g_strdup_printf("window { background-color: %s; background-image: none; }", colour);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, rule, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  g_free(rule);
  g_free(colour);

  GdkGeometry hints{};
  hints.min_width = static_cast<int>(options.minimum_logical.width);
  hints.min_height = static_cast<int>(options.minimum_logical.height);
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);

  const int s = scale();
  if (options.size.maximized) {
    gtk_window_maximize(window_);
  } else if (options.size.physical) {
    gtk_window_set_default_size(window_, static_cast<int>(clamp_int(options.size.physical->width / s)),
                                static_cast<int>(clamp_int(options.size.physical->height / s)));
  } else if (options.size.logical) {
    gtk_window_set_default_size(window_, static_cast<int>(options.size.logical->width),
                                static_cast<int>(options.size.logical->height));
  }

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  // After GTK's own handlers, so the maximized state read in the callback is current.
  for (const char* sig : {"window-state-event", "configure-event", "focus-in-event", "focus-out-event"}) {
    g_signal_connect_after(window_, sig, G_CALLBACK(on_changed), this);
  }
}

void FramelessWindow::enable_edge_resizing(GtkWidget* content) {
  gtk_widget_add_events(content, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(content, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(content, "button-press-event", G_CALLBACK(on_press), this);
  g_signal_connect(content, "leave-notify-event", G_CALLBACK(on_leave), this);
}

void FramelessWindow::show() { gtk_widget_show_all(GTK_WIDGET(window_)); }

bool FramelessWindow::is_maximized() const { return gtk_window_is_maximized(window_) != FALSE; }

void FramelessWindow::set_maximized(bool maximized) {
  if (maximized) {
    gtk_window_maximize(window_);
  } else {
    gtk_window_unmaximize(window_);
  }
}

void FramelessWindow::minimize() { gtk_window_iconify(window_); }

void FramelessWindow::begin_move() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return;
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window_, 1, x, y, gtk_get_current_event_time());
}

int FramelessWindow::scale() const {
  const int s = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  return s > 0 ? s : 1;
}

PixelSize FramelessWindow::client_size() const {
  int w = 0;
  int h = 0;
  gtk_window_get_size(window_, &w, &h);
  return {std::int64_t{w} * scale(), std::int64_t{h} * scale()};
}

PixelSize FramelessWindow::outer_size() const { return client_size(); }

PixelPoint FramelessWindow::outer_position() const {
  int x = 0;
  int y = 0;
  gtk_window_get_position(window_, &x, &y);
  return {std::int64_t{x} * scale(), std::int64_t{y} * scale()};
}

void FramelessWindow::move_to(PixelPoint physical) {
  gtk_window_move(window_, static_cast<int>(physical.x / scale()), static_cast<int>(physical.y / scale()));
}

void FramelessWindow::monitor_rect(PixelPoint& origin, PixelSize& size) const {
  origin = {};
  size = {};
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkMonitor* monitor = nullptr;
  if (GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(window_))) monitor = gdk_display_get_monitor_at_window(display, w);
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return;
  GdkRectangle r{};
  gdk_monitor_get_geometry(monitor, &r);
  const int s = gdk_monitor_get_scale_factor(monitor);
  origin = {std::int64_t{r.x} * s, std::int64_t{r.y} * s};
  size = {std::int64_t{r.width} * s, std::int64_t{r.height} * s};
}

gboolean FramelessWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<FramelessWindow*>(self);
  if (w->on_close_request) w->on_close_request();
  return TRUE;  // the window is never destroyed by GTK; the process ends instead
}

gboolean FramelessWindow::on_changed(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<FramelessWindow*>(self);
  if (w->on_state_changed) w->on_state_changed();
  return FALSE;
}

void FramelessWindow::set_edge_cursor(GtkWidget* widget, const char* name) {
  if (edge_cursor_ == name) return;
  GdkWindow* gw = gtk_widget_get_window(widget);
  if (gw == nullptr) return;
  GdkCursor* cursor = name != nullptr ? gdk_cursor_new_from_name(gtk_widget_get_display(widget), name) : nullptr;
  gdk_window_set_cursor(gw, cursor);
  if (cursor != nullptr) g_object_unref(cursor);
  edge_cursor_ = name;
}

gboolean FramelessWindow::on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
  auto* w = static_cast<FramelessWindow*>(self);
  const bool button_held = (event->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
  std::optional<Edge> edge;
  if (!button_held && !w->is_maximized()) {
    edge = edge_at(event->x, event->y, gtk_widget_get_allocated_width(widget),
                   gtk_widget_get_allocated_height(widget), edge_band, edge_corner);
  }
  if (!edge) {
    if (w->edge_cursor_ != nullptr) w->set_edge_cursor(widget, nullptr);
    return FALSE;
  }
  w->set_edge_cursor(widget, edge_info(*edge).cursor);
  return TRUE;  // the page does not see motion on the resize band
}

gboolean FramelessWindow::on_press(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<FramelessWindow*>(self);
  if (event->type != GDK_BUTTON_PRESS || event->button != 1 || w->is_maximized()) return FALSE;
  const auto edge = edge_at(event->x, event->y, gtk_widget_get_allocated_width(widget),
                            gtk_widget_get_allocated_height(widget), edge_band, edge_corner);
  if (!edge) return FALSE;
  gtk_window_begin_resize_drag(w->window_, edge_info(*edge).gdk, static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
  return TRUE;
}

gboolean FramelessWindow::on_leave(GtkWidget* widget, GdkEventCrossing*, gpointer self) {
  auto* w = static_cast<FramelessWindow*>(self);
  if (w->edge_cursor_ != nullptr) w->set_edge_cursor(widget, nullptr);
  return FALSE;
}

}  // namespace app::platform
