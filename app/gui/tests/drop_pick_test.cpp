#include "drop_pick.h"

#include <gtest/gtest.h>

#include <fstream>

namespace app {
namespace {

bool docx_or_pdf(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".docx" || ext == ".pdf";
}

class DropPickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / "kolvex_gui_drop_test";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "folder");
    for (const char* name : {"REPORT.DOCX", "notes.txt", "b.pdf"}) std::ofstream(dir_ / name) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(DropPickTest, FirstQualifyingPathWins) {
  struct Case {
    std::vector<std::string> names;
    const char* kind;  // nullptr: nothing taken
    const char* taken;
  };
  const Case cases[] = {
      {{"notes.txt", "folder"}, "dir-drop", "folder"},
      {{"REPORT.DOCX"}, "source", "REPORT.DOCX"},
      {{"b.pdf", "folder"}, "source", "b.pdf"},
      {{"missing.pdf", "notes.txt"}, nullptr, nullptr},
      {{"notes.txt"}, nullptr, nullptr},
      {{}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<std::filesystem::path> paths;
    for (const auto& n : c.names) paths.push_back(dir_ / n);
    const auto pick = choose_drop_pick(paths, docx_or_pdf);
    if (c.kind == nullptr) {
      EXPECT_FALSE(pick.has_value());
      continue;
    }
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->kind, c.kind);
    EXPECT_EQ(pick->path, dir_ / c.taken);
  }
}

}  // namespace
}  // namespace app
