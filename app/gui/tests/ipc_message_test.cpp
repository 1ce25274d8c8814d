#include "ipc_message.h"

#include <gtest/gtest.h>

namespace app {
namespace {

struct Case {
  const char* text;
  IpcCommand command;
  const char* argument;
};

TEST(IpcMessage, CommandsAndArguments) {
  const Case cases[] = {
      {"win-minimize", IpcCommand::WinMinimize, ""},
      {"win-maximize", IpcCommand::WinMaximize, ""},
      {"win-close", IpcCommand::WinClose, ""},
      {"win-drag", IpcCommand::WinDrag, ""},
      {"pick-source", IpcCommand::PickSource, ""},
      {"pick-save:", IpcCommand::PickSave, ""},
      {"pick-save:报告 final.md", IpcCommand::PickSave, "报告 final.md"},
      {"pick-dir:output", IpcCommand::PickDir, "output"},
      {"open-dir:/tmp/out dir", IpcCommand::OpenDir, "/tmp/out dir"},
      {"external:https://example.org/a?b=c", IpcCommand::External, "https://example.org/a?b=c"},
      {"reveal: /x ", IpcCommand::Reveal, " /x "},
      // Whole-text commands do not take trailing text, and case counts.
      {"win-close ", IpcCommand::Unknown, ""},
      {"WIN-CLOSE", IpcCommand::Unknown, ""},
      {"pick-source:", IpcCommand::Unknown, ""},
      {"update-install:/tmp/setup", IpcCommand::Unknown, ""},
      {"", IpcCommand::Unknown, ""},
  };
  for (const auto& c : cases) {
    const auto m = parse_ipc_message(c.text);
    EXPECT_EQ(m.command, c.command) << c.text;
    EXPECT_EQ(m.argument, c.argument) << c.text;
  }
}

TEST(IpcMessage, FolderPickKind) {
  EXPECT_EQ(folder_pick_kind("output"), "dir-output");
  EXPECT_EQ(folder_pick_kind("Output"), "dir-source");
  EXPECT_EQ(folder_pick_kind("source"), "dir-source");
  EXPECT_EQ(folder_pick_kind(""), "dir-source");
}

}  // namespace
}  // namespace app
