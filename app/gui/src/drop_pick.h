#pragma once
// Which of the dropped paths the host takes, and as what kind of pick.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct DropPick {
  std::string kind;  // "dir-drop" or "source"
  std::filesystem::path path;
};

// The first existing directory ("dir-drop") or existing regular file with a supported
// extension ("source"), in drop order; nothing when no path qualifies.
std::optional<DropPick> choose_drop_pick(const std::vector<std::filesystem::path>& paths,
                                         const std::function<bool(const std::filesystem::path&)>& is_supported);

}  // namespace app
