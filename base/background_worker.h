#pragma once
// One thread running tasks in the order they come, beside the caller: work
// that needs nothing the caller still changes goes on while the caller
// reads on (a PDF's pages are finished there while the next is read).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <pthread.h>

namespace kolvex {

class BackgroundWorker {
 public:
  // The thread gets the stack conversions get everywhere.
  explicit BackgroundWorker(std::size_t stack_bytes = std::size_t{8} << 20);
  // Runs what is queued, then joins.
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  // The task's result, or what it threw, when it has run. Without a thread
  // (none could be made) it runs at once, here.
  template <typename F>
  auto run(F task) -> std::future<decltype(task())> {
    using Result = decltype(task());
    auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(task));
    std::future<Result> done = packaged->get_future();
    if (!post([packaged] { (*packaged)(); })) (*packaged)();
    return done;
  }

 private:
  static void* thread_main(void* self);
  bool post(std::function<void()> job);
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  bool started_ = false;
  pthread_t thread_{};
};

}  // namespace kolvex
