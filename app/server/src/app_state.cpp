/*
 * Guards two shared slots, the pending dialog pick and the current batch job, each behind its own
 * shared mutex, and hands out job ids from one process-wide atomic counter.
 */
#include "app_state.h"

#include <mutex>

#include "batch_job.h"

namespace app {

void AppState::store_dialog(DialogPick pick) {
  std::unique_lock lock(dialog_mutex_);
  dialog_ = std::move(pick);
}

std::optional<DialogPick> AppState::take_dialog() {
  std::unique_lock lock(dialog_mutex_);
  std::optional<DialogPick> out = std::move(dialog_);
  // Moving out of an optional leaves it holding a moved-from pick, so this reset is what empties
  // the slot for the next poll.
  dialog_.reset();
  return out;
}

std::shared_ptr<BatchJob> AppState::job() const {
  std::shared_lock lock(job_mutex_);
  return job_;
}

bool AppState::install_job_if_idle(std::shared_ptr<BatchJob> job) {
  std::unique_lock lock(job_mutex_);
  if (job_ && job_->is_running()) return false;
  job_ = std::move(job);
  return true;
}

std::uint64_t AppState::take_job_id() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

}  // namespace app
