#pragma once
// The state that the HTTP handlers and the window's UI-thread handlers share
// for the life of the process (held through std::shared_ptr).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>

namespace app {

class BatchJob;

// One dialog or drop result. kind is "source", "save", "dir-source",
// "dir-output" or "dir-drop"; no path when the dialog was cancelled.
struct DialogPick {
  std::string kind;
  std::optional<std::filesystem::path> path;
};

class AppState {
 public:
  // UI thread, after a dialog closed or a drop was accepted: replaces any
  // pick not fetched yet. Notify the page only after this returns.
  void store_dialog(DialogPick pick);

  // GET /dialog/pop: takes the pick out, leaving the slot empty.
  std::optional<DialogPick> take_dialog();

  // The last batch job (running or ended), or null before the first.
  std::shared_ptr<BatchJob> job() const;

  // Installs a new job unless the current one is still running; the test
  // and the replacement happen under one lock.
  bool install_job_if_idle(std::shared_ptr<BatchJob> job);

  // Ids of batch jobs: 1 for the first job of the process.
  static std::uint64_t take_job_id();

  // The window's maximized state, kept by the UI thread's handlers.
  std::atomic<bool> maximized{false};

 private:
  mutable std::shared_mutex dialog_mutex_;
  std::optional<DialogPick> dialog_;
  mutable std::shared_mutex job_mutex_;
  std::shared_ptr<BatchJob> job_;
};

}  // namespace app
