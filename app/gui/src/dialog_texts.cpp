#include "dialog_texts.h"

#include <glib.h>

namespace app {

std::vector<platform::FileFilter> open_dialog_filters() {
  return {
      {"文档 (*.doc;*.docx;*.odt;*.pdf;*.ppt;*.pptx;*.rtf;*.epub;*.xlsx;*.ods;*.csv)",
       {"*.doc", "*.docx", "*.docm", "*.odt", "*.pdf", "*.ppt", "*.pptx", "*.pptm", "*.pps", "*.ppsx", "*.ppsm",
        "*.pot", "*.rtf", "*.epub", "*.xlsx", "*.xlsm", "*.xlsb", "*.xls", "*.ods", "*.odp", "*.csv"}},
      // GTK's "*.*" would skip names without a dot; every file is meant.
      {"所有文件 (*.*)", {"*"}},
  };
}

std::vector<platform::FileFilter> save_dialog_filters() {
  return {
      {"Markdown (*.md)", {"*.md"}},
      {"文本文件 (*.txt)", {"*.txt"}},
      {"所有文件 (*.*)", {"*"}},
  };
}

std::string save_dialog_initial_name(std::string_view requested) {
  // The name field of the native dialog takes a single file name of valid UTF-8.
  constexpr std::size_t max_name_bytes = 1024;
  if (requested.size() > max_name_bytes) return {};
  const std::string name(requested);
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return {};
  return name;
}

}  // namespace app
