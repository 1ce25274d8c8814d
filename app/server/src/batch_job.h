#pragma once
// A running or finished folder conversion: its shared record, the worker
// that converts the planned documents one by one, and status snapshots.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "batch_plan.h"
#include "convert_job.h"
#include "strict_json.h"

namespace app {

// "failed": the worker itself broke down (not a document); the status then
// carries the reason under "error".
enum class JobState : std::uint8_t { Running = 0, Done = 1, Cancelled = 2, Failed = 3 };

const char* job_state_name(JobState state);

struct BatchItem {
  std::string input;                  // the planned item's name
  std::optional<std::string> output;  // the written file; none on failure
  bool ok = false;
  std::optional<std::string> error;
  std::uint64_t elapsed_ms = 0;
};

struct BatchProgress {
  std::vector<BatchItem> items;
  std::optional<std::string> current;
  std::uint64_t ok = 0;
  std::uint64_t failed = 0;
  std::uint64_t elapsed_ms = 0;  // set when the job ends
  JobState state = JobState::Running;
  std::optional<std::string> error;  // only for Failed
};

class BatchJob {
 public:
  using Clock = std::chrono::steady_clock;

  BatchJob(std::uint64_t id, const BatchPlan& plan);

  const std::uint64_t id;
  const std::string source;
  const std::string output_root;
  const std::filesystem::path output_folder;  // output_root as a path: no folder below it is followed through a link
  const bool in_place;
  const std::uint64_t total;
  const std::uint64_t skipped;
  const Clock::time_point started;
  std::atomic<bool> cancel{false};

  bool is_running() const;

  // The status object with the items from position `since` on.
  wexlid::Json snapshot(std::uint64_t since) const;

  // Records one processed document (counter and item together).
  void record(BatchItem item);
  void set_current(std::string name);

  // Ends the job: Failed when `fault` is given, else Cancelled when a cancel
  // came before every item was processed, else Done.
  void finish(std::optional<std::string> fault = std::nullopt);

 private:
  mutable std::mutex mutex_;
  BatchProgress progress_;
};

// Converts the items in order until the list ends or a cancel is seen
// (tested before every file), then ends the job. Never throws: a fault
// inside ends the job as "failed" with the items done so far kept.
void run_batch_worker(const std::shared_ptr<BatchJob>& job, const std::vector<PlannedItem>& items,
                      const ConvertFn& convert);

}  // namespace app
