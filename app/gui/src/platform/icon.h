#pragma once
// The window icon, decoded from the PNG built into the program.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <string>

namespace app::platform {

// A new pixbuf with alpha, or nullptr with the decoder's message in `error`.
GdkPixbuf* decode_icon_png(const unsigned char* data, std::size_t size, std::string& error);

}  // namespace app::platform
