#include "window_geometry.h"

#include <algorithm>
#include <limits>

namespace app {

StartSize start_size(const WindowGeometry& saved) {
  StartSize s;
  if (saved.maximized) {
    s.maximized = true;
  } else if (saved.width != 0 && saved.height != 0) {
    s.physical = PixelSize{saved.width, saved.height};
  } else {
    s.logical = default_logical_size;
  }
  return s;
}

bool position_in_range(std::int64_t x, std::int64_t y) {
  return x >= 1 && x <= 9999 && y >= 1 && y <= 9999;
}

std::optional<PixelPoint> start_position(const WindowGeometry& saved, PixelSize monitor, PixelPoint monitor_origin,
                                         PixelSize outer) {
  if (saved.width == 0) {
    const auto half = [](std::int64_t free) { return std::max<std::int64_t>(free, 0) / 2; };
    // The monitor's origin is added so that a window on a second monitor is centred there.
    return PixelPoint{monitor_origin.x + half(monitor.width - outer.width),
                      monitor_origin.y + half(monitor.height - outer.height)};
  }
  if (saved.maximized) return std::nullopt;
  if (position_in_range(saved.x, saved.y)) return PixelPoint{saved.x, saved.y};
  return std::nullopt;
}

WindowGeometry geometry_on_close(WindowGeometry loaded, bool maximized, PixelSize client, PixelPoint outer_position) {
  constexpr auto u32_max = std::numeric_limits<std::uint32_t>::max();
  if (!maximized && position_in_range(outer_position.x, outer_position.y) && client.width >= 0 &&
      client.height >= 0 && client.width <= u32_max && client.height <= u32_max) {
    loaded.width = static_cast<std::uint32_t>(client.width);
    loaded.height = static_cast<std::uint32_t>(client.height);
    loaded.x = static_cast<std::int32_t>(outer_position.x);
    loaded.y = static_cast<std::int32_t>(outer_position.y);
  }
  loaded.maximized = maximized;
  return loaded;
}

}  // namespace app
