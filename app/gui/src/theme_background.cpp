#include "theme_background.h"

namespace app {

Rgb theme_background(std::string_view theme) {
  if (theme == "light") return {0xf4, 0xf5, 0xf8};
  return {0x0f, 0x11, 0x15};
}

}  // namespace app
