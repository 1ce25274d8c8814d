/*
 * Tests the text helpers, the secret, and the file-writing helpers from base/atomic_write.h.
 * write_file_replacing leaves the target either with the new content or unchanged, with no
 * temporary file left behind, and it replaces a link at the target instead of writing through it.
 * open_root_folder and open_folder_below open or create folders step by step below a root without
 * following links, and write_file_replacing_at writes inside such a folder by plain name only.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <optional>

#include "base/atomic_write.h"
#include "secret.h"
#include "test_support.h"
#include "text_util.h"

namespace app {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

// White space is trimmed from both ends by Unicode rules, not just ASCII.
TEST(TextUtil, TrimsUnicodeWhiteSpace) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  /a b/c.docx \t\r\n", "/a b/c.docx"},
      {"\xC2\xA0\xE3\x80\x80x\xE2\x80\xA8", "x"},  // NBSP, ideographic space, line separator
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},           // zero-width space is not white space
      {"   ", ""},
      {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      {"x\xFF", "x\xFF"},  // broken bytes are kept, not trimmed
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
}

TEST(TextUtil, CountsCodePointsNotBytes) {
  EXPECT_EQ(count_code_points("\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), 3u);  // é, 中, 😀
  EXPECT_EQ(count_code_points(""), 0u);
  // path_text replaces a byte that is not valid UTF-8 with the same three-byte sequence that
  // collision_key uses.
  EXPECT_EQ(path_text(fs::path("a\xFF" "b")), "a\xEF\xBF\xBD" "b");
}

// Each secret is 64 characters, two calls differ, and comparison needs the whole string, so a
// prefix of a matching secret fails.
TEST(Secret, IsLongRandomAndComparedWhole) {
  const std::string a = make_secret(), b = make_secret();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(secrets_equal(a, a));
  EXPECT_FALSE(secrets_equal(a, b));
  EXPECT_FALSE(secrets_equal(a, a.substr(0, 63)));
}

TEST(AtomicWrite, ReplacesContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  const fs::path target = dir / "out.md";
  ASSERT_TRUE(kolvex::write_file_replacing(target, "one"));
  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(kolvex::write_file_replacing(target, "two"));
  EXPECT_EQ(testing::read_file(target), "two");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only out.md remains in the folder, so no temporary file was left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicWrite, ReplacesASymbolicLinkNeverItsTarget) {
  TempDir dir;
  testing::write_file(dir / "real.md", "old");
  ::chmod((dir / "real.md").c_str(), 0604);
  fs::create_directories(dir / "folder");
  fs::create_symlink(dir / "real.md", dir / "link.md");
  fs::create_symlink(dir / "folder", dir / "to-folder.md");
  fs::create_symlink(dir / "nowhere.md", dir / "dangling.md");
  // Covers a link to a file, a link to a folder and a link to nothing; each is replaced by a
  // regular file holding the new content.
  for (const char* name : {"link.md", "to-folder.md", "dangling.md"}) {
    ASSERT_TRUE(kolvex::write_file_replacing(dir / name, "new")) << name;
    EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(testing::read_file(dir / name), "new") << name;
  }
  // The link targets are untouched: the real file keeps its text, the folder stays empty, and the
  // missing target is not created.
  EXPECT_EQ(testing::read_file(dir / "real.md"), "old");
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_FALSE(fs::exists(dir / "nowhere.md"));
  // The new file has its own mode, not the link target's.
  struct stat st {};
  ASSERT_EQ(::stat((dir / "link.md").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0777, 0604u);
}

TEST(AtomicWrite, RefusesWithoutTouchingAnything) {
  TempDir dir;
  fs::create_directories(dir / "folder.md" / "inner");
  // Covers a folder at the target, the empty path, a path with an embedded NUL byte and a missing
  // parent folder; each must fail with the matching error code.
  struct Case {
    fs::path target;
    std::errc code;
  } cases[] = {
      {dir / "folder.md", std::errc::is_a_directory},
      {fs::path(""), std::errc::no_such_file_or_directory},
      {fs::path((dir / "a").native() + std::string("\0b", 2)), std::errc::invalid_argument},
      {dir / "missing" / "x.md", std::errc::no_such_file_or_directory},
  };
  for (const auto& c : cases) {
    auto r = kolvex::write_file_replacing(c.target, "x");
    ASSERT_FALSE(r) << c.target;
    EXPECT_TRUE(r.error() == c.code) << c.target << ": " << r.error().message();
  }
  // The folder keeps its content, the NUL case created no file from the part before the NUL, and
  // only folder.md remains in the temporary folder.
  EXPECT_TRUE(fs::is_directory(dir / "folder.md" / "inner"));
  EXPECT_FALSE(fs::exists(dir / "a"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FolderBelow, MakesPlainNamesAndNeverFollowsALink) {
  TempDir dir;
  fs::create_directories(dir / "root");
  fs::create_directories(dir / "elsewhere");
  fs::create_symlink(dir / "elsewhere", dir / "root" / "link");
  testing::write_file(dir / "root" / "file", "x");
  auto root = kolvex::open_root_folder(dir / "root");
  ASSERT_TRUE(root);
  // Each case gives the relative path, the expected error, the path reached when the walk stopped,
  // and whether that path was a link. ".." is refused once it would leave the root, and an
  // absolute path is refused at "/".
  struct Case {
    fs::path relative;
    std::optional<std::errc> code;  // a link's depends on the system
    fs::path at;
    bool is_link;
  } cases[] = {
      {"link/new", std::nullopt, "link", true},
      {"file/new", std::errc::not_a_directory, "file", false},
      {"new/../..", std::errc::invalid_argument, "new/..", false},
      {"/abs", std::errc::invalid_argument, "/", false},
  };
  for (const auto& c : cases) {
    auto r = kolvex::open_folder_below(*root, c.relative);
    ASSERT_FALSE(r) << c.relative;
    if (c.code) {
      EXPECT_TRUE(r.error().code == *c.code) << c.relative << ": " << r.error().code.message();
    }
    EXPECT_EQ(r.error().at, c.at) << c.relative;
    EXPECT_EQ(r.error().is_link, c.is_link) << c.relative;
  }
  // Even the attempt through the link left its target folder empty.
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  // A trailing slash is accepted, and both missing folders are created.
  auto made = kolvex::open_folder_below(*root, "a/b/");
  ASSERT_TRUE(made);
  ASSERT_TRUE(kolvex::write_file_replacing_at(*made, "x.md", "x"));
  EXPECT_EQ(testing::read_file(dir / "root" / "a" / "b" / "x.md"), "x");
  // The name given to write_file_replacing_at must stay in that folder, so a ".." is refused.
  EXPECT_FALSE(kolvex::write_file_replacing_at(*made, "../y.md", "y"));
}

TEST(AtomicWrite, FailedWriteKeepsThePreviousFile) {
  TempDir dir;
  const fs::path target = dir / "keep.md";
  testing::write_file(target, "previous content");
  // A file-size limit makes the write fail half-way, as a full disk would.
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // 4096 bytes is far below the 100000 written, so the write fails part way through.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto r = kolvex::write_file_replacing(target, std::string(100000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error() == std::errc::file_too_large) << r.error().message();
  EXPECT_EQ(testing::read_file(target), "previous content");
  // The previous content survives and no temporary file remains beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace app
