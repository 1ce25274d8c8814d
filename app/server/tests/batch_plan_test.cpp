/*
 * Tests plan_batch, which scans a source folder into a sorted list of items (optionally recursing
 * into subfolders), each with an input, a display name and an output path, and also reports a
 * skipped count, an in_place flag and output_root. names and outputs reduce a plan to its display
 * names and to its outputs relative to output_root, which keeps the expectations short. The cases
 * cover which extensions count, lock files starting with "~$", links inside and outside the
 * source, outputs already taken by links, collision naming that ignores case, and the exact error
 * text for refused sources.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "batch_plan.h"
#include "convert_job.h"
#include "test_support.h"

namespace app {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

std::vector<std::string> names(const BatchPlan& plan) {
  std::vector<std::string> out;
  for (const auto& i : plan.items) out.push_back(i.name);
  return out;
}

std::vector<std::string> outputs(const BatchPlan& plan) {
  std::vector<std::string> out;
  // lexically_relative works on the path text only, so an output comes back as, say, "sub/x.md"
  // without touching the disk.
  for (const auto& i : plan.items) out.push_back(i.output.lexically_relative(plan.output_root).native());
  return out;
}

TEST(SupportedExtension, KnowsTheConvertersExtensions) {
  // Matching ignores letter case and looks only at the last extension, so "x.tar.PdF" counts, and
  // a path with folders in it is accepted.
  for (const char* name : {"a.doc", "a.docx", "a.docm", "a.odt", "a.pdf", "a.ppt", "a.pptx", "a.pptm", "a.pps",
                           "a.ppsx", "a.ppsm", "a.pot", "a.rtf", "a.epub", "a.xlsx", "a.xlsm", "a.xlsb", "a.xls",
                           "a.ods", "a.odp", "a.csv", "REPORT.DOCX", "x.tar.PdF", "dir/b.csv"}) {
    EXPECT_TRUE(is_supported_extension(name)) << name;
  }
  // ".pdf" alone is a hidden name with no extension, "a.pdf.bak" ends in an unsupported extension,
  // and "a." has an empty one.
  for (const char* name : {".pdf", "a.md", "a.txt", "pdf", "a.pdf.bak", "a.", ""}) {
    EXPECT_FALSE(is_supported_extension(name)) << name;
  }
}

TEST(BatchPlan, CollectsSortsAndSkipsLockFiles) {
  TempDir dir;
  const fs::path src = dir / "docs";
  // Of these, notes.txt and ".pdf" are unsupported, the two "~$" names are lock files, and
  // a/z.docx and the sub entries sit in subfolders that only the recursive plan sees.
  for (const char* f : {"b.csv", "B.csv", "a.docx", "~$a.docx", "notes.txt", ".pdf", "a b.docx", "a/z.docx",
                        "sub/deep/x.xlsx", "sub/~$lock.pptx"}) {
    write_file(src / f, "x");
  }
  // A folder whose name ends in a supported extension is not taken as a document, and even the
  // recursive plan below leaves out the csv inside it.
  fs::create_directories(src / "scans.pdf" / "inner");
  write_file(src / "scans.pdf" / "inner" / "hidden.csv", "x");

  auto flat = plan_batch(src, std::nullopt, false);
  ASSERT_TRUE(flat) << flat.error();
  // Sorting is by byte value, so upper-case "B.csv" comes before every lower-case name, and "a
  // b.docx" comes before "a.docx" because a space sorts before a dot.
  EXPECT_EQ(names(*flat), (std::vector<std::string>{"B.csv", "a b.docx", "a.docx", "b.csv"}));
  // Only the lock file is counted as skipped; notes.txt and ".pdf" are left out without adding to
  // the count.
  EXPECT_EQ(flat->skipped, 1u);
  // With no output folder given, outputs go beside their inputs and output_root is the canonical
  // source.
  EXPECT_TRUE(flat->in_place);
  EXPECT_EQ(flat->output_root, fs::canonical(src));

  auto deep = plan_batch(src, std::nullopt, true);
  ASSERT_TRUE(deep);
  // A folder's contents sort before a sibling whose name extends it.
  EXPECT_EQ(names(*deep), (std::vector<std::string>{"B.csv", "a/z.docx", "a b.docx", "a.docx", "b.csv",
                                                    "sub/deep/x.xlsx"}));
  // The lock file in sub adds to the one at the top.
  EXPECT_EQ(deep->skipped, 2u);
  // The output keeps the subfolder and swaps the extension for ".md".
  EXPECT_EQ(deep->items.back().output, fs::canonical(src) / "sub" / "deep" / "x.md");
}

// Folder links are not followed while scanning, so nothing under src/linked appears; a file link
// is listed but refused when its resolved target lies outside the source, however the link text is
// written.
TEST(BatchPlan, LinksToFoldersAreNotEnteredLinksOutOfTheFolderAreRefused) {
  TempDir dir;
  write_file(dir / "elsewhere" / "far.docx", "x");
  write_file(dir / "src" / "own.csv", "x");
  write_file(dir / "src" / "sub" / "real.docx", "x");
  fs::create_directory_symlink(dir / "elsewhere", dir / "src" / "linked");
  fs::create_symlink(dir / "elsewhere" / "far.docx", dir / "src" / "alias.docx");
  // This relative link resolves inside the source, so it is accepted and gets an output like any
  // other file.
  fs::create_symlink("../src/sub/real.docx", dir / "src" / "inside.docx");
  // The link climbs out and back in through "..", but its target still resolves into elsewhere, so
  // it is refused.
  fs::create_symlink("../../src/../elsewhere/far.docx", dir / "src" / "sub" / "climb.docx");
  // The link text names a path inside src, but that path passes through the folder link, so the
  // target is outside too.
  fs::create_symlink(dir / "src" / "linked" / "far.docx", dir / "src" / "via.docx");
  auto plan = plan_batch(dir / "src", std::nullopt, true);
  ASSERT_TRUE(plan);
  EXPECT_EQ(names(*plan), (std::vector<std::string>{"alias.docx", "inside.docx", "own.csv", "sub/climb.docx",
                                                    "sub/real.docx", "via.docx"}));
  std::vector<std::string> refused;
  for (const auto& i : plan->items) {
    // Refused items stay in the plan, carrying the refusal message and an empty output, instead of
    // being dropped.
    if (!i.refusal) continue;
    refused.push_back(i.name);
    EXPECT_EQ(*i.refusal, outside_link_message);
    EXPECT_TRUE(i.output.empty()) << i.name;
  }
  EXPECT_EQ(refused, (std::vector<std::string>{"alias.docx", "sub/climb.docx", "via.docx"}));
  // items[1] is inside.docx; its output takes the link's own name, not the name of its target.
  EXPECT_EQ(plan->items[1].output, fs::canonical(dir / "src") / "inside.md");
}

// Any existing link at an output path counts as taken, even one pointing to a missing file, so the
// next free name is used and the link is never written through.
TEST(BatchPlan, OutputsThatAreLinksCountAsTaken) {
  TempDir dir;
  write_file(dir / "outside.txt", "keep");
  write_file(dir / "src" / "notes.docx", "x");
  write_file(dir / "src" / "plan.csv", "x");
  write_file(dir / "src" / "plan.md", "an earlier output");
  fs::create_symlink("../outside.txt", dir / "src" / "notes.md");
  fs::create_symlink("../outside.txt", dir / "src" / "notes.docx.md");
  fs::create_symlink("missing.md", dir / "src" / "gone.md");
  write_file(dir / "src" / "gone.csv", "x");
  auto plan = plan_batch(dir / "src", std::nullopt, false);
  ASSERT_TRUE(plan);
  EXPECT_EQ(names(*plan), (std::vector<std::string>{"gone.csv", "notes.docx", "plan.csv"}));
  // A dangling link is taken too; a plain earlier output is replaced as before.
  EXPECT_EQ(outputs(*plan), (std::vector<std::string>{"gone.csv.md", "notes.docx (2).md", "plan.md"}));
}

TEST(BatchPlan, CollidingOutputsGetDistinctNames) {
  TempDir dir;
  const fs::path src = dir / "c";
  for (const char* f : {"A.DOCX", "a.pdf", "X.docx", "x.PDF", "X.pdf.docx", "r.a.b.csv"}) write_file(src / f, "x");
  auto plan = plan_batch(src, std::nullopt, false);
  ASSERT_TRUE(plan);
  EXPECT_EQ(names(*plan), (std::vector<std::string>{"A.DOCX", "X.docx", "X.pdf.docx", "a.pdf", "r.a.b.csv", "x.PDF"}));
  // Names are handed out in sorted order, so earlier items keep the plain names. For x.PDF, "x.md"
  // clashes with X.md when case is ignored, and "x.pdf.md" clashes with X.pdf.md, so it gets
  // "x.pdf (2).md". The fallback writes the extension in lower case.
  EXPECT_EQ(outputs(*plan), (std::vector<std::string>{"A.md", "X.md", "X.pdf.md", "a.pdf.md", "r.a.b.md",
                                                      "x.pdf (2).md"}));
  std::vector<std::string> keys;
  for (const auto& i : plan->items) keys.push_back(collision_key(i.output));
  std::sort(keys.begin(), keys.end());
  // After sorting, adjacent_find finds no equal neighbours, so no two outputs share a collision
  // key.
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST(BatchPlan, CollisionKeyUsesFullLowerCase) {
  // Case folding covers letters outside ASCII, in folder names as well as in the file name.
  EXPECT_EQ(collision_key("/Ä/ÉCOLE.MD"), collision_key("/ä/école.md"));
  // A byte that is not valid UTF-8 is replaced by a fixed three-byte sequence rather than making
  // the key fail.
  EXPECT_EQ(collision_key("a\xFF"), "a\xEF\xBF\xBD");
}

TEST(BatchPlan, OutputRootTakesTheSourceFolderName) {
  TempDir dir;
  write_file(dir / "2024" / "q1" / "plan.csv", "x");
  // The empty last component leaves a trailing separator on the source, yet the output root still
  // takes its last real name, "2024", under the given output folder.
  auto plan = plan_batch(dir / "2024" / "", dir / "out", true);
  ASSERT_TRUE(plan);
  EXPECT_FALSE(plan->in_place);
  EXPECT_EQ(plan->output_root, fs::canonical(dir.path()) / "out" / "2024");
  // Recursive outputs keep the subfolder under that root, while the item name stays relative to
  // the source.
  EXPECT_EQ(plan->items[0].output, plan->output_root / "q1" / "plan.md");
  EXPECT_EQ(plan->items[0].name, "q1/plan.csv");
}

TEST(BatchPlan, RelativePathsResolveAgainstCurrentFolder) {
  TempDir dir;
  write_file(dir / "rel" / "a.csv", "x");
  const fs::path before = fs::current_path();
  // The current folder is process-wide, so it is restored right after the call, before any
  // assertion can return early.
  fs::current_path(dir.path());
  auto plan = plan_batch("rel", fs::path("outdir"), false);
  fs::current_path(before);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->source, fs::canonical(dir / "rel"));
  // The output folder is resolved against the same current folder and gets the source folder's
  // name appended; it need not exist yet.
  EXPECT_EQ(plan->output_root, fs::canonical(dir.path()) / "outdir" / "rel");
}

TEST(BatchPlan, RefusalsNameTheAbsolutePath) {
  TempDir dir;
  write_file(dir / "file.csv", "x");
  write_file(dir / "locks" / "~$a.docx", "x");
  // Messages use the canonical path, so the expected text is built from the canonical form of the
  // temporary folder.
  const std::string base = fs::canonical(dir.path()).native();
  struct Case {
    fs::path source;
    std::string message;
  } cases[] = {
      {dir / "missing", "目录不存在：" + base + "/missing"},
      {dir / "file.csv", "源路径不是目录：" + base + "/file.csv"},
      {dir / "locks", "目录中没有可转换的文档：" + base + "/locks"},
      {fs::path(""), "目录不存在："},
  };
  // Each refusal returns a message instead of a plan: a missing folder, a path that is not a
  // folder, a folder holding only lock files, and the empty path, which gets the missing-folder
  // text with nothing after it.
  for (const auto& c : cases) {
    auto plan = plan_batch(c.source, std::nullopt, true);
    ASSERT_FALSE(plan) << c.source;
    EXPECT_EQ(plan.error(), c.message);
  }
}

}  // namespace
}  // namespace app
