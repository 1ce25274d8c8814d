#include "ipc_message.h"

#include <array>
#include <utility>

namespace app {

IpcMessage parse_ipc_message(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, IpcCommand>, 5> whole{{
      {"win-minimize", IpcCommand::WinMinimize},
      {"win-maximize", IpcCommand::WinMaximize},
      {"win-close", IpcCommand::WinClose},
      {"win-drag", IpcCommand::WinDrag},
      {"pick-source", IpcCommand::PickSource},
  }};
  static constexpr std::array<std::pair<std::string_view, IpcCommand>, 5> prefixed{{
      {"pick-save:", IpcCommand::PickSave},
      {"pick-dir:", IpcCommand::PickDir},
      {"open-dir:", IpcCommand::OpenDir},
      {"external:", IpcCommand::External},
      {"reveal:", IpcCommand::Reveal},
  }};
  for (const auto& [name, command] : whole) {
    if (text == name) return {command, {}};
  }
  for (const auto& [prefix, command] : prefixed) {
    if (text.starts_with(prefix)) return {command, std::string(text.substr(prefix.size()))};
  }
  return {};
}

std::string_view folder_pick_kind(std::string_view which) {
  return which == "output" ? "dir-output" : "dir-source";
}

}  // namespace app
