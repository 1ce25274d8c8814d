#pragma once
// What the window and the web view show before the page has painted: the
// page's own base colour (--bg-0) in the saved theme, so that a start never
// flashes another colour.

#include <cstdint>
#include <string_view>

namespace app {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The page's rule: "light" is the light theme, any other value the dark one.
Rgb theme_background(std::string_view theme);

}  // namespace app
