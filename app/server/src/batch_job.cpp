/*
 * Runs a planned folder conversion and reports on it. run_batch_worker walks the planned items and
 * hands each to process_one, which converts through the given ConvertFn and writes the result with
 * write_output under the output root. Each result enters the job through record under the job's
 * mutex, and snapshot copies the progress out under that same mutex for status replies. The atomic
 * cancel flag is read before each item and again in finish, which picks the final state.
 */
#include "batch_job.h"

#include <exception>

#include "base/atomic_write.h"
#include "os_error.h"
#include "text_util.h"

namespace app {
namespace fs = std::filesystem;

namespace {

std::uint64_t millis_since(BatchJob::Clock::time_point start) {
  const auto d = BatchJob::Clock::now() - start;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

wexlid::Json optional_text(const std::optional<std::string>& s) {
  return s ? wexlid::Json(*s) : wexlid::Json(nullptr);
}

std::string folder_failure(const fs::path& root, const kolvex::FolderError& e) {
  if (e.is_link) return "创建输出目录失败：" + path_text(root / e.at) + " 是指向别处的链接，不会写入其中";
  return "创建输出目录失败：" + os_error_text(e.code);
}

// The root is where the user asked the files to go; every folder below it is
// made and opened without following a link, so a link placed inside the
// tree cannot carry the files elsewhere. The failure text, if any.
std::optional<std::string> write_output(const fs::path& root, const fs::path& output, std::string_view markdown) {
  // Places the output's folder relative to the root. With root /out, output /out/a/b.md gives "a",
  // and /out/x.md gives ".", which is cleared to mean the root itself.
  fs::path below = output.parent_path().lexically_relative(root);
  if (below == ".") below.clear();
  // An empty result with a different parent means the two paths could not be related, and a
  // leading ".." means the output lies outside the root. Either case is refused before anything is
  // opened.
  if ((below.empty() && output.parent_path() != root) || (!below.empty() && *below.begin() == "..")) {
    return "创建输出目录失败：" + os_error_text(std::make_error_code(std::errc::invalid_argument));
  }
  auto top = kolvex::open_root_folder(root);
  if (!top) return folder_failure(root, top.error());
  auto folder = kolvex::open_folder_below(*top, below);
  if (!folder) return folder_failure(root, folder.error());
  // The file is named relative to the opened folder handle, not by its full path, so it lands in
  // the folder that was checked.
  if (auto written = kolvex::write_file_replacing_at(*folder, output.filename().native(), markdown); !written) {
    return "写入输出文件失败：" + os_error_text(written.error());
  }
  return std::nullopt;
}

// One document: read, convert, write. Conversion errors become the item's
// message; exceptions are left to the caller.
BatchItem process_one(const PlannedItem& planned, const fs::path& root, const ConvertFn& convert) {
  const auto start = BatchJob::Clock::now();
  BatchItem item;
  item.input = planned.name;
  // Refused items never reach convert. They are recorded as failed with the plan's text and an
  // elapsed time of about zero.
  if (planned.refusal) {
    item.error = *planned.refusal;
    item.elapsed_ms = millis_since(start);
    return item;
  }
  auto markdown = convert(planned.input);
  if (!markdown) {
    item.error = convert_error_message(markdown.error());
  } else if (auto failure = write_output(root, planned.output, *markdown)) {
    item.error = std::move(failure);
  } else {
    item.ok = true;
    item.output = path_text(planned.output);
  }
  item.elapsed_ms = millis_since(start);
  return item;
}

}  // namespace

const char* job_state_name(JobState state) {
  switch (state) {
    case JobState::Running: return "running";
    case JobState::Done: return "done";
    case JobState::Cancelled: return "cancelled";
    case JobState::Failed: return "failed";
  }
  // Reached only by a value outside the four enumerators, for example one cast from an integer,
  // which is then reported as "failed".
  return "failed";
}

// total is fixed at the plan's item count, including refused items, and finish compares the
// recorded items against it.
BatchJob::BatchJob(std::uint64_t id_, const BatchPlan& plan)
    : id(id_),
      source(path_text(plan.source)),
      output_root(path_text(plan.output_root)),
      output_folder(plan.output_root),
      in_place(plan.in_place),
      total(plan.items.size()),
      skipped(plan.skipped),
      started(Clock::now()) {}

bool BatchJob::is_running() const {
  std::lock_guard lock(mutex_);
  return progress_.state == JobState::Running;
}

void BatchJob::set_current(std::string name) {
  std::lock_guard lock(mutex_);
  progress_.current = std::move(name);
}

void BatchJob::record(BatchItem item) {
  // The counter and the item change under one lock, so every snapshot sees ok + failed equal to
  // the number of items.
  std::lock_guard lock(mutex_);
  if (item.ok) {
    ++progress_.ok;
  } else {
    ++progress_.failed;
  }
  progress_.items.push_back(std::move(item));
}

void BatchJob::finish(std::optional<std::string> fault) {
  std::lock_guard lock(mutex_);
  // The elapsed time is frozen here, and snapshot reads it once the state has left Running.
  progress_.elapsed_ms = millis_since(started);
  progress_.current.reset();
  if (fault) {
    progress_.state = JobState::Failed;
    progress_.error = std::move(fault);
  } else if (cancel.load() && progress_.items.size() < total) {
    progress_.state = JobState::Cancelled;
  } else {
    progress_.state = JobState::Done;
  }
}

wexlid::Json BatchJob::snapshot(std::uint64_t since) const {
  // Copy under the lock, build the JSON outside it: the worker never waits
  // for a slow status reply.
  std::vector<BatchItem> items;
  std::optional<std::string> current;
  std::optional<std::string> error;
  std::uint64_t ok = 0, failed = 0, done = 0, elapsed = 0;
  JobState state{};
  {
    std::lock_guard lock(mutex_);
    state = progress_.state;
    ok = progress_.ok;
    failed = progress_.failed;
    done = progress_.items.size();
    // since is the count of items the caller already has. With done 5, since 2 returns items 2 to
    // 4, and since 7 returns none.
    if (since < done) items.assign(progress_.items.begin() + static_cast<std::ptrdiff_t>(since), progress_.items.end());
    // current is reported only while running, and elapsed is then measured live.
    if (state == JobState::Running) {
      elapsed = millis_since(started);
      current = progress_.current;
    } else {
      elapsed = progress_.elapsed_ms;
    }
    error = progress_.error;
  }
  wexlid::Json list = wexlid::Json::array();
  for (const auto& item : items) {
    list.push_back({{"input", item.input},
                    {"output", optional_text(item.output)},
                    {"ok", item.ok},
                    {"error", optional_text(item.error)},
                    {"elapsed_ms", item.elapsed_ms}});
  }
  wexlid::Json out = {{"id", id},
                      {"state", job_state_name(state)},
                      {"source", source},
                      {"output_root", output_root},
                      {"in_place", in_place},
                      {"total", total},
                      {"skipped", skipped},
                      {"done", done},
                      {"ok", ok},
                      {"failed", failed},
                      {"elapsed_ms", elapsed},
                      {"current", optional_text(current)},
                      {"items", std::move(list)}};
  // The "error" key appears only for Failed jobs.
  if (state == JobState::Failed) out["error"] = optional_text(error);
  return out;
}

void run_batch_worker(const std::shared_ptr<BatchJob>& job, const std::vector<PlannedItem>& items,
                      const ConvertFn& convert) {
  std::optional<std::string> fault;
  try {
    for (const auto& planned : items) {
      // The file in progress is always finished and recorded before a cancel takes effect.
      if (job->cancel.load()) break;
      job->set_current(planned.name);
      job->record(process_one(planned, job->output_folder, convert));
    }
  } catch (const std::exception& e) {
    fault = std::string("转换线程异常：") + e.what();
  } catch (...) {
    fault = "转换线程异常：unknown failure";
  }
  // Reached on every path, so each job leaves Running exactly once, keeping the items recorded
  // before any fault.
  job->finish(std::move(fault));
}

}  // namespace app
