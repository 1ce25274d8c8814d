#include "dialog_start.h"
#include "page_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(DialogStart, FolderFromTheField) {
  const fs::path dir = fs::temp_directory_path() / "kolvex_gui_dialog_start_test";
  fs::remove_all(dir);
  fs::create_directories(dir / "源 文件夹" / "out");
  std::ofstream(dir / "源 文件夹" / "报告.docx") << "x";
  const fs::path src = fs::canonical(dir / "源 文件夹");
  struct Case {
    const char* kind;
    std::string field;
    std::optional<fs::path> folder;
  };
  const Case cases[] = {
      // The save dialog opens beside the source file, whether or not that file is still there.
      {"save", (dir / "源 文件夹" / "报告.docx").string(), src},
      {"save", (dir / "源 文件夹" / "gone.pdf").string(), src},
      {"save", (dir / "源 文件夹" / "out" / ".." / "报告.docx").string(), src},
      {"save", (dir / "missing" / "报告.docx").string(), std::nullopt},
      {"save", (dir / "源 文件夹" / "").string(), std::nullopt},
      {"save", "报告.docx", std::nullopt},  // relative: no folder to name
      {"save", "", std::nullopt},
      // A folder picker opens in the folder its field holds.
      {"dir-source", src.string(), src},
      {"dir-output", (dir / "源 文件夹" / "out").string(), src / "out"},
      {"dir-output", (dir / "源 文件夹" / "报告.docx").string(), std::nullopt},
      {"dir-source", (dir / "missing").string(), std::nullopt},
      {"dir-source", "out", std::nullopt},
      {"dir-output", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialog_start_folder(c.kind, c.field), c.folder) << c.kind << " " << c.field;
  }
  fs::remove_all(dir);
}

TEST(DialogStart, FieldsArePageInputs) {
  EXPECT_EQ(dialog_start_field("save"), "source");
  EXPECT_EQ(dialog_start_field("dir-source"), "batch-source");
  EXPECT_EQ(dialog_start_field("dir-output"), "batch-output");
  // The host reads these fields by id: a renamed input in the page must fail here.
  std::ifstream in(fs::path(KOLVEX_SOURCE_DIR) / "assets" / "page" / "index.html");
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(page.empty());
  for (const char* kind : {"save", "dir-source", "dir-output"}) {
    const std::string id(dialog_start_field(kind));
    const auto at = page.find(" id=\"" + id + "\"");
    ASSERT_NE(at, std::string::npos) << id;
    EXPECT_EQ(page.compare(page.rfind('<', at), 6, "<input"), 0) << id;
  }
  EXPECT_EQ(field_value_script("batch-output"),
            "(function(){var e=document.getElementById(\"batch-output\");"
            "return e&&typeof e.value==='string'?e.value.trim():'';})()");
}

}  // namespace
}  // namespace app
