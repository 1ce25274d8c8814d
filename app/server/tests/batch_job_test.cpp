/*
 * Drives run_batch_worker against a BatchJob with a fake converter, then checks the JSON snapshot
 * the job leaves and the files actually written. plan_of builds a plan under a temporary folder in
 * which each name maps to out/<name>.md. fake wraps a lambda as the converter, so each test
 * decides per input filename whether a conversion succeeds, fails, raises cancel or throws. The
 * tests then read the counters, the per-item entries and the state from snapshot(since), and check
 * that no output is written through a symbolic link in the output tree.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "batch_job.h"
#include "test_support.h"

namespace app {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

// Each output appends ".md" to the whole name instead of replacing an extension, so "good" maps to
// out/good.md; the third field is the display name that the snapshot reports as "input".
BatchPlan plan_of(const fs::path& root, std::initializer_list<const char*> names) {
  BatchPlan plan;
  plan.source = root;
  plan.output_root = root / "out";
  for (const char* n : names) plan.items.push_back({root / n, root / "out" / (std::string(n) + ".md"), n});
  return plan;
}

// Only converts the lambda to ConvertFn, so that call sites can pass it inline with an explicit
// Result return type.
ConvertFn fake(std::function<converter::Result<std::string>(const fs::path&)> fn) { return fn; }

TEST(BatchJob, ConvertsWritesAndCountsEachFile) {
  TempDir dir;
  const BatchPlan plan = plan_of(dir.path(), {"good", "bad", "good2"});
  auto job = std::make_shared<BatchJob>(7, plan);
  // The assertions read the snapshot right after this call without waiting, so the worker must
  // have handled every item by the time it returns.
  run_batch_worker(job, plan.items, fake([](const fs::path& p) -> converter::Result<std::string> {
                     if (p.filename() == "bad") return kolvex::unexpected(converter::ConvertError::encrypted());
                     return "# " + p.filename().native();
                   }));
  // The argument is the first item index to include, so 0 asks for every item.
  const auto s = job->snapshot(0);
  EXPECT_EQ(s["state"], "done");
  EXPECT_EQ(s["done"], 3);
  EXPECT_EQ(s["ok"], 2);
  EXPECT_EQ(s["failed"], 1);
  EXPECT_TRUE(s["current"].is_null());
  EXPECT_FALSE(s.contains("error"));
  // elapsed_ms is copied from the actual entry because it varies between runs; a failed item has a
  // null output.
  EXPECT_EQ(s["items"][1], (wexlid::Json{{"input", "bad"},
                                         {"output", nullptr},
                                         {"ok", false},
                                         {"error", "文档已加密或受密码保护"},
                                         {"elapsed_ms", s["items"][1]["elapsed_ms"]}}));
  EXPECT_EQ(s["items"][2]["output"], (dir.path() / "out" / "good2.md").native());
  EXPECT_EQ(testing::read_file(dir / "out" / "good2.md"), "# good2");
  // Only the items from `since` on.
  EXPECT_EQ(job->snapshot(2)["items"].size(), 1u);
  // An index past the three items gives an empty array rather than an error, and the counters
  // still describe the whole job.
  EXPECT_EQ(job->snapshot(9)["items"], wexlid::Json::array());
  EXPECT_EQ(job->snapshot(2)["done"], 3);
}

TEST(BatchJob, WriteFailuresAreItemFailures) {
  TempDir dir;
  BatchPlan plan = plan_of(dir.path(), {"a", "b"});
  // A regular file sits where item a needs a folder, so creating its output folder fails; for b
  // the output path is itself a directory, so the write fails. Both count as failed items instead
  // of ending the job.
  testing::write_file(dir / "out" / "blocker", "a file where a folder should be");
  plan.items[0].output = dir / "out" / "blocker" / "a.md";
  fs::create_directories(dir / "out" / "b.md");
  auto job = std::make_shared<BatchJob>(1, plan);
  run_batch_worker(job, plan.items, fake([](const fs::path&) -> converter::Result<std::string> { return "x"; }));
  const auto s = job->snapshot(0);
  EXPECT_EQ(s["failed"], 2);
  EXPECT_TRUE(s["items"][0]["error"].get<std::string>().starts_with("创建输出目录失败："));
  EXPECT_TRUE(s["items"][1]["error"].get<std::string>().starts_with("写入输出文件失败："));
  // The failed write leaves the directory it met in place.
  EXPECT_TRUE(fs::is_directory(dir / "out" / "b.md"));
}

// Item a goes through an absolute folder link and b through a folder below it; c goes through a
// relative link inside a real folder; d goes into a folder that does not exist yet. Only d may be
// written.
TEST(BatchJob, NeverWritesThroughAFolderLinkInTheOutputTree) {
  TempDir dir;
  BatchPlan plan = plan_of(dir.path(), {"a", "b", "c", "d"});
  fs::create_directories(dir / "elsewhere" / "deeper");
  fs::create_directories(dir / "out" / "real");
  fs::create_symlink(dir / "elsewhere", dir / "out" / "linked");
  fs::create_symlink("../elsewhere", dir / "out" / "real" / "relative");
  plan.items[0].output = dir / "out" / "linked" / "a.md";
  plan.items[1].output = dir / "out" / "linked" / "deeper" / "b.md";
  plan.items[2].output = dir / "out" / "real" / "relative" / "c.md";
  plan.items[3].output = dir / "out" / "real" / "new" / "d.md";
  auto job = std::make_shared<BatchJob>(1, plan);
  run_batch_worker(job, plan.items, fake([](const fs::path&) -> converter::Result<std::string> { return "x"; }));
  const auto s = job->snapshot(0);
  EXPECT_EQ(s["ok"], 1);
  EXPECT_EQ(s["failed"], 3);
  const std::pair<std::size_t, fs::path> links[] = {
      {0, dir / "out" / "linked"}, {1, dir / "out" / "linked"}, {2, dir / "out" / "real" / "relative"}};
  for (const auto& [i, link] : links) {
    EXPECT_TRUE(s["items"][i]["output"].is_null()) << i;
    // The message names the link itself, not the output file or the link's target, even for b,
    // whose link is one level above its own folder.
    EXPECT_EQ(s["items"][i]["error"], "创建输出目录失败：" + link.native() + " 是指向别处的链接，不会写入其中") << i;
  }
  EXPECT_EQ(testing::read_file(dir / "out" / "real" / "new" / "d.md"), "x");
  // Nothing was created through the links: elsewhere still holds only its own deeper folder, and
  // that stays empty.
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere" / "deeper"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), fs::directory_iterator()), 1);
}

// cancel is checked before each file starts and never during a conversion.
TEST(BatchJob, CancelIsSeenBeforeTheNextFile) {
  TempDir dir;
  const BatchPlan plan = plan_of(dir.path(), {"a", "b", "c"});
  auto before = std::make_shared<BatchJob>(1, plan);
  // Set before the worker starts, so no item is handled at all.
  before->cancel = true;
  run_batch_worker(before, plan.items, fake([](const fs::path&) -> converter::Result<std::string> { return "x"; }));
  EXPECT_EQ(before->snapshot(0)["state"], "cancelled");
  EXPECT_EQ(before->snapshot(0)["done"], 0);

  auto during = std::make_shared<BatchJob>(2, plan);
  run_batch_worker(during, plan.items, fake([&](const fs::path& p) -> converter::Result<std::string> {
                     if (p.filename() == "b") during->cancel = true;  // while b converts
                     return "x";
                   }));
  EXPECT_EQ(during->snapshot(0)["state"], "cancelled");
  // Cancel raised while b converts lets b finish, so done is 2 and c is never started.
  EXPECT_EQ(during->snapshot(0)["done"], 2);

  auto last = std::make_shared<BatchJob>(3, plan);
  run_batch_worker(last, plan.items, fake([&](const fs::path& p) -> converter::Result<std::string> {
                     if (p.filename() == "c") last->cancel = true;  // the last file still completes
                     return "x";
                   }));
  // After the last file there is no further check, so the job ends as done even though cancel was
  // set.
  EXPECT_EQ(last->snapshot(0)["state"], "done");
}

// An exception thrown by the converter ends the whole job as failed, instead of counting as one
// failed item.
TEST(BatchJob, FaultInsideEndsAsFailedAndKeepsItems) {
  TempDir dir;
  const BatchPlan plan = plan_of(dir.path(), {"a", "b", "c"});
  auto job = std::make_shared<BatchJob>(1, plan);
  run_batch_worker(job, plan.items, fake([](const fs::path& p) -> converter::Result<std::string> {
                     if (p.filename() == "b") throw std::runtime_error("boom");
                     return "x";
                   }));
  const auto s = job->snapshot(0);
  EXPECT_EQ(s["state"], "failed");
  EXPECT_EQ(s["error"], "转换线程异常：boom");
  // Only a finished; b threw before it was counted.
  EXPECT_EQ(s["done"], 1);
  EXPECT_FALSE(job->is_running());
  const auto elapsed = s["elapsed_ms"];
  // Two snapshots taken after the end must agree, so elapsed_ms is fixed when the job stops
  // instead of being measured on each call.
  EXPECT_EQ(job->snapshot(0)["elapsed_ms"], elapsed);  // fixed after the end
}

}  // namespace
}  // namespace app
