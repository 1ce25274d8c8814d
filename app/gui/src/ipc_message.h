#pragma once
// The page's text messages to the host, split into a command and its argument.

#include <string>
#include <string_view>

namespace app {

enum class IpcCommand {
  WinMinimize,
  WinMaximize,
  WinClose,
  WinDrag,
  PickSource,
  PickSave,
  PickDir,
  OpenDir,
  External,
  Reveal,
  Unknown,
};

struct IpcMessage {
  IpcCommand command = IpcCommand::Unknown;
  std::string argument;  // text after the prefix, untrimmed; empty for whole-text commands
};

// Whole-text commands are compared byte for byte; prefixed ones keep the rest as argument.
IpcMessage parse_ipc_message(std::string_view text);

// Kind stored for a folder pick: "dir-output" only for exactly "output".
std::string_view folder_pick_kind(std::string_view which);

}  // namespace app
