#pragma once
// Titles and filters of the native dialogs.

#include "platform/file_dialogs.h"

#include <string_view>
#include <vector>

namespace app {

inline constexpr std::string_view open_dialog_title = "打开文档";
inline constexpr std::string_view save_dialog_title = "保存 Markdown";
inline constexpr std::string_view source_folder_title = "选择源目录";
inline constexpr std::string_view output_folder_title = "选择输出目录";
inline constexpr std::string_view window_title = "Kolvex — 文档转 Markdown";

std::vector<platform::FileFilter> open_dialog_filters();
std::vector<platform::FileFilter> save_dialog_filters();

// The save dialog's initial name; a name too long for it is dropped rather than cut mid-character.
std::string save_dialog_initial_name(std::string_view requested);

}  // namespace app
