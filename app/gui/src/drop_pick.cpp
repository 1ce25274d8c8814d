#include "drop_pick.h"

#include <system_error>

namespace app {

std::optional<DropPick> choose_drop_pick(const std::vector<std::filesystem::path>& paths,
                                         const std::function<bool(const std::filesystem::path&)>& is_supported) {
  for (const auto& p : paths) {
    std::error_code ec;
    const auto status = std::filesystem::status(p, ec);
    if (ec) continue;
    if (std::filesystem::is_directory(status)) return DropPick{"dir-drop", p};
    if (std::filesystem::is_regular_file(status) && is_supported(p)) return DropPick{"source", p};
  }
  return std::nullopt;
}

}  // namespace app
