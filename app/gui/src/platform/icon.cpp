#include "icon.h"

namespace app::platform {

GdkPixbuf* decode_icon_png(const unsigned char* data, std::size_t size, std::string& error) {
  GError* err = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", &err);
  if (loader == nullptr) {
    error = err != nullptr ? err->message : "no PNG loader";
    g_clear_error(&err);
    return nullptr;
  }
  const bool ok = gdk_pixbuf_loader_write(loader, data, size, &err) && gdk_pixbuf_loader_close(loader, &err);
  GdkPixbuf* pixbuf = nullptr;
  if (ok) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf != nullptr) {
      g_object_ref(pixbuf);
    } else {
      error = "the PNG holds no image";
    }
  } else {
    error = err != nullptr ? err->message : "the PNG cannot be decoded";
    // Closing is required even after a failed write.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_clear_error(&err);
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace app::platform
