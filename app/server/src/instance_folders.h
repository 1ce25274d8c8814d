#pragma once
// Every running instance gives its web view a data folder of its own, named
// by its process id, inside SettingsPaths::instances_folder(). Folders left
// behind by instances that have ended are removed at start-up.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace app {

// An instance folder's name as a process id: an optional "+", then only
// the digits 0-9 (at least one, leading zeros allowed), at most 4294967295.
std::optional<std::uint32_t> parse_instance_id(std::string_view name);

// Whether a process with this id is running (also one owned by another user).
bool process_is_running(std::uint32_t pid);

// The folder of this process: instances_folder / <pid>.
std::filesystem::path instance_folder_for_current_process(const std::filesystem::path& instances_folder);

// Removes every folder (not a file, not a link) whose name is the id of a
// process that is no longer running, with all it holds; links inside are
// removed, never followed. A missing or unreadable folder and every failed
// removal are skipped silently.
void purge_stale_instance_folders(const std::filesystem::path& instances_folder,
                                  const std::function<bool(std::uint32_t)>& is_running = process_is_running);

}  // namespace app
