/*
 * Names each instance's folder by its process id. At start-up it removes the folders whose id
 * belongs to no running process, parsing names strictly so unrelated entries are left alone.
 */
#include "instance_folders.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace app {
namespace fs = std::filesystem;

std::optional<std::uint32_t> parse_instance_id(std::string_view name) {
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so value never overflows: "4294967296" is refused at its last
    // digit.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

bool process_is_running(std::uint32_t pid) {
  // 0 and ids beyond pid_t would address process groups: never a process.
  if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return false;
  // Signal 0 only checks; EPERM means the process exists under another user.
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno == EPERM;
}

fs::path instance_folder_for_current_process(const fs::path& instances_folder) {
  return instances_folder / std::to_string(static_cast<unsigned long>(::getpid()));
}

void purge_stale_instance_folders(const fs::path& instances_folder,
                                  const std::function<bool(std::uint32_t)>& is_running) {
  std::error_code ec;
  fs::directory_iterator it(instances_folder, ec);
  if (ec) return;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    const fs::path entry = it->path();
    const auto id = parse_instance_id(entry.filename().native());
    if (!id || is_running(*id)) continue;
    std::error_code st_ec;
    // symlink_status so a link named like an id is not followed; a status error counts as not a
    // directory.
    if (!fs::is_directory(fs::symlink_status(entry, st_ec))) continue;
    std::error_code rm_ec;
    fs::remove_all(entry, rm_ec);
  }
}

}  // namespace app
