#pragma once
// The pool of threads that runs conversions, folder scans and batch jobs, so
// that the HTTP server's own threads only parse requests and write replies.
// Its threads have a large stack for the deepest documents; they are
// started on demand up to a maximum and kept until shutdown.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <pthread.h>

namespace app {

class BlockingPool {
 public:
  static constexpr std::size_t default_stack_bytes = std::size_t{16} << 20;

  explicit BlockingPool(std::size_t max_threads, std::size_t stack_bytes = default_stack_bytes);
  ~BlockingPool();  // shutdown()
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Queues a task; false once the pool is shutting down (nothing is run).
  bool post(std::function<void()> task);

  // Queues fn and gives its result (or its exception) through a future. A
  // pool that is shutting down gives a future holding an exception.
  template <class F>
  auto submit(F fn) -> std::future<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(fn));
    auto future = task->get_future();
    if (!post([task] { (*task)(); })) {
      std::promise<R> refused;
      refused.set_exception(std::make_exception_ptr(std::runtime_error("the worker pool is shutting down")));
      return refused.get_future();
    }
    return future;
  }

  // Stops taking tasks, runs those already queued, joins every thread.
  void shutdown();

  std::size_t stack_bytes() const { return stack_bytes_; }

 private:
  static void* thread_main(void* self);
  void work();

  const std::size_t max_threads_;
  const std::size_t stack_bytes_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<pthread_t> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace app
