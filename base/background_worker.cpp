#include "base/background_worker.h"

#include <utility>

namespace kolvex {

BackgroundWorker::BackgroundWorker(std::size_t stack_bytes) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return;
  if (pthread_attr_setstacksize(&attr, stack_bytes) == 0)
    started_ = pthread_create(&thread_, &attr, &BackgroundWorker::thread_main, this) == 0;
  pthread_attr_destroy(&attr);
}

BackgroundWorker::~BackgroundWorker() {
  if (!started_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  pthread_join(thread_, nullptr);
}

void* BackgroundWorker::thread_main(void* self) {
  static_cast<BackgroundWorker*>(self)->loop();
  return nullptr;
}

bool BackgroundWorker::post(std::function<void()> job) {
  if (!started_) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void BackgroundWorker::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // A packaged task keeps what its work throws for the caller.
    job();
  }
}

}  // namespace kolvex
