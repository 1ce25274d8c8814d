// The batch routes over real HTTP.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "test_support.h"

namespace app {
namespace {
namespace fs = std::filesystem;
using testing::TestServer;
using wexlid::Json;

// Polls the full status (since=0) every 10 ms, up to 3000 times, at least 30 seconds in all; a job
// still running then yields an empty Json, so the caller's state check fails.
Json wait_until_ended(const TestServer& s, std::uint64_t id) {
  for (int i = 0; i < 3000; ++i) {
    Json j = testing::body_json(s.get("/batch/status?id=" + std::to_string(id) + "&since=0"));
    if (j["state"] != "running") return j;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

// A converter that holds every document until released, so a job can be
// caught while it runs.
struct Gate {
  // Fulfilled once by release(); every converter call blocks on the shared copy until then.
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<int> entered{0};
  // Stops a second release() from calling set_value again, which std::promise answers with an
  // exception.
  bool released = false;
  void release() {
    if (!released) open.set_value();
    released = true;
  }
  // Each call is counted before it blocks, so a test can wait until the first document has reached
  // the converter.
  ConvertFn converter() {
    return [this](const fs::path&) -> converter::Result<std::string> {
      ++entered;
      opened.wait();
      return std::string("x");
    };
  }
};

// Before any start, status is the bare idle object and is not to be cached, and cancel answers ok
// false with an error text.
TEST(ApiBatch, StatusIsIdleBeforeAnyJob) {
  TestServer s;
  const auto r = s.get("/batch/status");
  EXPECT_EQ(r->body, R"({"state":"idle"})");
  EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(testing::body_json(s.post("/batch/cancel", "")),
            (Json{{"ok", false}, {"error", "当前没有进行中的批量转换任务。"}}));
}

// Covers trimming, in-place output, a skipped lock file, two names that differ only in case, and a
// file that fails but still counts toward done.
TEST(ApiBatch, ConvertsAFolderInPlaceWithLockFilesAndCollisions) {
  TestServer s;
  const fs::path src = s.dir / "docs";
  const std::string csv = "a,b\n1,2\n";
  for (const char* f : {"Report.csv", "report.CSV", "~$Report.docx", "sub/inner.csv", "bad.docx"}) {
    testing::write_file(src / f, csv);
  }
  // Spaces around source are trimmed, and a blank output means writing beside the sources.
  const auto start = s.post_json("/batch/start", {{"source", " " + src.native() + " "}, {"output", "  "}, {"recursive", true}});
  const Json started = testing::body_json(start);
  ASSERT_EQ(started["ok"], true) << start->body;
  // Five files are written; the ~$ lock file is the one skip, leaving four to convert.
  EXPECT_EQ(started, (Json{{"ok", true}, {"output_root", fs::canonical(src).native()}, {"skipped", 1}, {"total", 4}}));

  const auto id = testing::body_json(s.get("/batch/status"))["id"].get<std::uint64_t>();
  const Json end = wait_until_ended(s, id);
  ASSERT_EQ(end["state"], "done") << end.dump();
  EXPECT_EQ(end["done"], 4);
  EXPECT_EQ(end["in_place"], true);
  EXPECT_TRUE(end["current"].is_null());
  std::vector<std::string> inputs;
  for (const auto& item : end["items"]) inputs.push_back(item["input"]);
  // Items come sorted by relative path in byte order, so uppercase R comes before b and lowercase
  // r.
  EXPECT_EQ(inputs, (std::vector<std::string>{"Report.csv", "bad.docx", "report.CSV", "sub/inner.csv"}));
  EXPECT_EQ(end["items"][0]["output"], (fs::canonical(src) / "Report.md").native());
  // report.CSV does not become report.md next to Report.md but report.csv.md, with the extension
  // lowercased.
  EXPECT_EQ(end["items"][2]["output"], (fs::canonical(src) / "report.csv.md").native());
  EXPECT_EQ(end["items"][1]["ok"], false);  // CSV text named .docx is no Word document
  EXPECT_TRUE(end["items"][1]["output"].is_null());
  EXPECT_NE(testing::read_file(src / "sub" / "inner.md").find("| a | b |"), std::string::npos);
  // Each of the four ends up in either ok or failed.
  EXPECT_EQ(end["ok"].get<int>() + end["failed"].get<int>(), 4);

  // since: only what the caller does not have yet, with this job's id.
  const Json tail = testing::body_json(s.get("/batch/status?id=" + std::to_string(id) + "&since=3"));
  // since=3 returns only the fourth item, while done still counts all four.
  EXPECT_EQ(tail["items"].size(), 1u);
  EXPECT_EQ(tail["done"], 4);
  // A since past the end gives an empty list rather than an error.
  EXPECT_EQ(testing::body_json(s.get("/batch/status?id=" + std::to_string(id) + "&since=9"))["items"], Json::array());
  // An id that is not this job's, or one that does not parse, makes since ignored, so every item
  // comes back; an unknown extra parameter is accepted.
  EXPECT_EQ(testing::body_json(s.get("/batch/status?id=" + std::to_string(id + 1) + "&since=3"))["items"].size(), 4u);
  EXPECT_EQ(testing::body_json(s.get("/batch/status?id=x&since=3&_=123"))["items"].size(), 4u);
  // Spaces around the id still match this job, so since applies.
  EXPECT_EQ(testing::body_json(s.get("/batch/status?id=%20" + std::to_string(id) + "%20&since=3"))["items"].size(), 1u);
  // since is stricter than id: a non-number, a repeated parameter or a leading space is each a
  // 400.
  EXPECT_EQ(s.get("/batch/status?since=x")->status, 400);
  EXPECT_TRUE(s.get("/batch/status?since=x")->body.starts_with("Failed to deserialize query string: "));
  EXPECT_EQ(s.get("/batch/status?since=1&since=2")->status, 400);
  EXPECT_EQ(s.get("/batch/status?since=%201")->status, 400);

  // After the end: cancel has nothing to stop, a new start gets the next id.
  EXPECT_EQ(testing::body_json(s.post("/batch/cancel", ""))["error"], "当前没有进行中的批量转换任务。");
  // Each start takes the next id, one above the last.
  ASSERT_EQ(testing::body_json(s.post_json("/batch/start", {{"source", src.native()}}))["ok"], true);
  EXPECT_EQ(testing::body_json(s.get("/batch/status"))["id"], id + 1);
}

// With an output folder, the source folder keeps its own name under it: 2024/q1/plan.csv is
// written to out/2024/q1/plan.md.
TEST(ApiBatch, OutputFolderMirrorsTheTree) {
  TestServer s;
  testing::write_file(s.dir / "2024" / "q1" / "plan.csv", "a\n1\n");
  const auto r = s.post_json("/batch/start", {{"source", (s.dir / "2024").native()}, {"output", (s.dir / "out").native()}, {"recursive", true}});
  ASSERT_EQ(testing::body_json(r)["ok"], true);
  const auto id = testing::body_json(s.get("/batch/status"))["id"].get<std::uint64_t>();
  ASSERT_EQ(wait_until_ended(s, id)["state"], "done");
  EXPECT_TRUE(fs::exists(s.dir / "out" / "2024" / "q1" / "plan.md"));
}

// Two links sit in the source: notes.md leads to a file outside, at the name the in-place output
// of notes.csv would take, and key.csv leads to a CSV outside the folder.
TEST(ApiBatch, NeverWritesOrReadsThroughLinks) {
  TestServer s;
  const fs::path src = s.dir / "docs";
  testing::write_file(s.dir / "home" / ".bashrc", "export PATH=/usr/bin\n");
  testing::write_file(s.dir / "home" / "secret.csv", "token,value\nk,hunter2\n");
  testing::write_file(src / "notes.csv", "a,b\n1,2\n");
  fs::create_symlink("../home/.bashrc", src / "notes.md");
  fs::create_symlink(s.dir / "home" / "secret.csv", src / "key.csv");
  const auto start = s.post_json("/batch/start", {{"source", src.native()}, {"output", ""}});
  ASSERT_EQ(testing::body_json(start)["ok"], true) << start->body;
  const Json end = wait_until_ended(s, testing::body_json(s.get("/batch/status"))["id"]);
  ASSERT_EQ(end["state"], "done") << end.dump();
  // The linked CSV counts toward total but fails instead of being read.
  EXPECT_EQ(end["total"], 2);
  EXPECT_EQ(end["ok"], 1);
  EXPECT_EQ(end["failed"], 1);
  // key.csv sorts first and fails with no output.
  EXPECT_EQ(end["items"][0], (Json{{"input", "key.csv"},
                                   {"output", nullptr},
                                   {"ok", false},
                                   {"error", "已跳过：该文件是指向所选目录之外的链接"},
                                   {"elapsed_ms", end["items"][0]["elapsed_ms"]}}));
  // Because notes.md is a link, the output goes to notes.csv.md rather than replacing the link.
  EXPECT_EQ(end["items"][1]["output"], (fs::canonical(src) / "notes.csv.md").native());

  // The link's target keeps its content and the link itself is left in place.
  EXPECT_EQ(testing::read_file(s.dir / "home" / ".bashrc"), "export PATH=/usr/bin\n");
  EXPECT_TRUE(fs::is_symlink(src / "notes.md"));
  EXPECT_NE(testing::read_file(src / "notes.csv.md").find("| a | b |"), std::string::npos);
  EXPECT_FALSE(fs::exists(src / "key.md"));
  // No regular file in the source may contain any of the linked file's content.
  for (const auto& entry : fs::directory_iterator(src)) {
    if (fs::is_symlink(entry.symlink_status())) continue;
    EXPECT_EQ(testing::read_file(entry.path()).find("hunter2"), std::string::npos) << entry.path();
  }
}

// The output tree already holds docs/sub as a link to another folder; the file that would go under
// it must fail rather than be written through.
TEST(ApiBatch, NeverWritesThroughAFolderLinkInTheOutputTree) {
  TestServer s;
  testing::write_file(s.dir / "docs" / "top.csv", "a\n1\n");
  testing::write_file(s.dir / "docs" / "sub" / "inner.csv", "b\n2\n");
  fs::create_directories(s.dir / "out" / "docs");
  fs::create_directories(s.dir / "elsewhere");
  fs::create_symlink(s.dir / "elsewhere", s.dir / "out" / "docs" / "sub");
  const auto r = s.post_json("/batch/start", {{"source", (s.dir / "docs").native()},
                                              {"output", (s.dir / "out").native()},
                                              {"recursive", true}});
  ASSERT_EQ(testing::body_json(r)["ok"], true) << r->body;
  const Json end = wait_until_ended(s, testing::body_json(s.get("/batch/status"))["id"]);
  ASSERT_EQ(end["state"], "done") << end.dump();
  EXPECT_EQ(end["ok"], 1);
  EXPECT_EQ(end["failed"], 1);
  // The path in the error runs through the canonical output root, but the link at its end is not
  // resolved.
  const fs::path link = fs::canonical(s.dir / "out") / "docs" / "sub";
  EXPECT_EQ(end["items"][0], (Json{{"input", "sub/inner.csv"},
                                   {"output", nullptr},
                                   {"ok", false},
                                   {"error", "创建输出目录失败：" + link.native() + " 是指向别处的链接，不会写入其中"},
                                   {"elapsed_ms", end["items"][0]["elapsed_ms"]}}));
  // Nothing reached the linked folder, while the top-level file still converted.
  EXPECT_TRUE(fs::is_empty(s.dir / "elsewhere"));
  EXPECT_TRUE(fs::exists(s.dir / "out" / "docs" / "top.md"));
}

// With the gate holding the first file, a second start is refused, and cancel lets only that file
// finish.
TEST(ApiBatch, RunningJobRefusesSecondStartAndCancelStopsBeforeNextFile) {
  Gate gate;
  ServerOptions options;
  options.convert = gate.converter();
  TestServer s(options);
  // Declared after the server, it is destroyed first, so the worker is let go even when an
  // assertion leaves the test early.
  struct Release {
    Gate& g;
    ~Release() { g.release(); }
  } release{gate};
  for (const char* f : {"a.csv", "b.csv", "c.csv"}) testing::write_file(s.dir / "src" / f, "x\n");
  ASSERT_EQ(testing::body_json(s.post_json("/batch/start", {{"source", (s.dir / "src").native()}}))["ok"], true);
  while (gate.entered == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const Json running = testing::body_json(s.get("/batch/status"));
  EXPECT_EQ(running["state"], "running");
  // current names the file that is in the converter now.
  EXPECT_EQ(running["current"], "a.csv");
  EXPECT_EQ(testing::body_json(s.post_json("/batch/start", {{"source", (s.dir / "src").native()}})),
            (Json{{"ok", false}, {"error", "已有批量转换任务正在进行，请等待完成或先取消。"}}));
  EXPECT_EQ(testing::body_json(s.post("/batch/cancel", "")), (Json{{"ok", true}}));
  gate.release();
  const Json end = wait_until_ended(s, running["id"]);
  EXPECT_EQ(end["state"], "cancelled");
  EXPECT_EQ(end["done"], 1);  // the started file finished, the next never began
  EXPECT_EQ(gate.entered, 1);
}

// An exception out of the converter ends the whole job as failed, with the exception's text after
// a fixed prefix, rather than failing a single item.
TEST(ApiBatch, WorkerFaultEndsAsFailed) {
  ServerOptions options;
  options.convert = [](const fs::path&) -> converter::Result<std::string> { throw std::runtime_error("worker broke"); };
  TestServer s(options);
  testing::write_file(s.dir / "src" / "a.csv", "x\n");
  ASSERT_EQ(testing::body_json(s.post_json("/batch/start", {{"source", (s.dir / "src").native()}}))["ok"], true);
  const Json end = wait_until_ended(s, testing::body_json(s.get("/batch/status"))["id"]);
  EXPECT_EQ(end["state"], "failed");
  EXPECT_EQ(end["error"], "转换线程异常：worker broke");
}

// Folder problems are answered 200 with ok false and an error text; a wrong content type, a wrong
// shape or bad syntax gets an HTTP status with the text as the body.
TEST(ApiBatch, StartRefusals) {
  TestServer s;
  testing::write_file(s.dir / "file.csv", "x");
  fs::create_directories(s.dir / "empty");
  // By the table, recursive must be a boolean or absent (null is refused), source must be present
  // and a string, and a trailing comma is a syntax error.
  struct Case {
    std::string body, type;
    int status;
    std::string text;
  } cases[] = {
      {wexlid::dump_json({{"source", (s.dir / "nope").native()}}), "application/json", 200, "目录不存在："},
      {wexlid::dump_json({{"source", (s.dir / "file.csv").native()}}), "application/json", 200, "源路径不是目录："},
      {wexlid::dump_json({{"source", (s.dir / "empty").native()}}), "application/json", 200, "目录中没有可转换的文档："},
      {R"({"source":"x"})", "text/plain", 415, "Expected request"},
      {R"({"source":"x","recursive":"yes"})", "application/json", 422, "Failed to deserialize the JSON body"},
      {R"({"source":"x","recursive":null})", "application/json", 422, "Failed to deserialize the JSON body"},
      {R"({"recursive":true})", "application/json", 422, "Failed to deserialize the JSON body into the target type: missing field `source`"},
      {R"({"source":1})", "application/json", 422, "Failed to deserialize the JSON body into the target type: invalid type"},
      {R"({"source":"x",})", "application/json", 400, "Failed to parse the request body as JSON: "},
  };
  for (const auto& c : cases) {
    const auto r = s.post("/batch/start", c.body, c.type);
    EXPECT_EQ(r->status, c.status) << c.body;
    // For 200 the message is in the error field, otherwise it is the whole body; only its start is
    // compared.
    const std::string text = c.status == 200 ? testing::body_json(r)["error"].get<std::string>() : r->body;
    EXPECT_TRUE(text.starts_with(c.text)) << r->body;
  }
  // None of the refused starts created a job, so status is still idle.
  EXPECT_EQ(s.get("/batch/status")->body, R"({"state":"idle"})");
}

}  // namespace
}  // namespace app
