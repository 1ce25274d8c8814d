/*
 * Runs posted tasks on pthreads with a set stack size, created on demand up to a limit. A new
 * thread is started only when no worker is idle. Workers share one deque, mutex and condition
 * variable. shutdown refuses further posts, lets the workers drain the queue, joins them, and then
 * runs any remaining tasks on the caller.
 */
#include "blocking_pool.h"

#include <cstdio>
#include <stdexcept>

namespace app {

BlockingPool::BlockingPool(std::size_t max_threads, std::size_t stack_bytes)
    : max_threads_(max_threads == 0 ? 1 : max_threads), stack_bytes_(stack_bytes) {}

BlockingPool::~BlockingPool() { shutdown(); }

bool BlockingPool::post(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  if (stopping_) return false;
  tasks_.push_back(std::move(task));
  // For example, with a limit of 16 and 3 threads all busy, idle_ is 0, so a fourth thread is
  // started.
  if (idle_ == 0 && threads_.size() < max_threads_) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack_bytes_);
    pthread_t t;
    if (pthread_create(&t, &attr, &BlockingPool::thread_main, this) == 0) threads_.push_back(t);
    pthread_attr_destroy(&attr);
    // When no thread could be started the task waits for a running one;
    // with none at all it runs at shutdown.
  }
  lock.unlock();
  wake_.notify_one();
  return true;
}

void* BlockingPool::thread_main(void* self) {
  static_cast<BlockingPool*>(self)->work();
  return nullptr;
}

void BlockingPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
    --idle_;
    // A worker returns only once the queue is empty, so during shutdown the queued tasks still run
    // on the workers.
    if (tasks_.empty()) return;  // stopping, nothing left
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();  // packaged tasks keep their own exceptions
    lock.lock();
  }
}

void BlockingPool::shutdown() {
  std::vector<pthread_t> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // The threads are joined outside the lock, because workers need the mutex in order to finish.
    threads = threads_;
  }
  wake_.notify_all();
  for (pthread_t t : threads) pthread_join(t, nullptr);
  std::deque<std::function<void()>> left;
  {
    std::lock_guard lock(mutex_);
    threads_.clear();
    left.swap(tasks_);
  }
  // Tasks can remain here only if no worker thread was ever started. They then run on the thread
  // calling shutdown.
  for (auto& task : left) task();
}

}  // namespace app
