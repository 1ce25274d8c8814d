#pragma once
// Hands folders, files and web addresses to the desktop's own programs, without a shell.

#include <filesystem>
#include <string>
#include <vector>

namespace app::platform {

// Starts `argv[0]` (found on PATH) with the given arguments, detached; false when it cannot start.
bool spawn_detached(const std::vector<std::string>& argv);

void open_folder(const std::filesystem::path& absolute_dir);
// Shows the item selected in the file manager; falls back to opening its folder.
void reveal_item(const std::filesystem::path& absolute_path);
void open_web_address(const std::string& checked_address);

}  // namespace app::platform
