#pragma once
// The saved-geometry rules: size and position at start, what is stored at close.

#include <cstdint>
#include <optional>

namespace app {

// Mirrors the stored window record; sizes and positions in physical pixels.
struct WindowGeometry {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool maximized = false;
};

struct PixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct PixelPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

inline constexpr PixelSize default_logical_size{960, 780};
inline constexpr PixelSize minimum_logical_size{760, 600};

struct StartSize {
  bool maximized = false;
  std::optional<PixelSize> physical;  // the saved inner size, when it is used
  std::optional<PixelSize> logical;   // the default inner size, when it is used
};

StartSize start_size(const WindowGeometry& saved);

// A stored position is used only when both coordinates lie in 1..9999.
bool position_in_range(std::int64_t x, std::int64_t y);

// Where to put the window right after creation (physical pixels), or nothing.
// Without saved geometry the window is centred on its monitor.
std::optional<PixelPoint> start_position(const WindowGeometry& saved, PixelSize monitor, PixelPoint monitor_origin,
                                         PixelSize outer);

// The record to store at close: size and position only when unmaximized and in range.
WindowGeometry geometry_on_close(WindowGeometry loaded, bool maximized, PixelSize client, PixelPoint outer_position);

}  // namespace app
