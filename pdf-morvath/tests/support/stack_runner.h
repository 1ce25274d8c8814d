#pragma once
// Runs work on a thread with a chosen stack size, so tests can show the
// engine fits the stacks its callers give it.

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace morvath::testing {

inline constexpr std::size_t small_stack = 512 * 1024;

// False when the thread could not be started.
inline bool run_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  if (pthread_attr_setstacksize(&attr, stack_bytes) != 0) {
    pthread_attr_destroy(&attr);
    return false;
  }
  pthread_t thread;
  auto* job = new std::function<void()>(work);
  const int created = pthread_create(
      &thread, &attr,
      [](void* arg) -> void* {
        auto* fn = static_cast<std::function<void()>*>(arg);
        (*fn)();
        delete fn;
        return nullptr;
      },
      job);
  pthread_attr_destroy(&attr);
  if (created != 0) {
    delete job;
    return false;
  }
  return pthread_join(thread, nullptr) == 0;
}

}  // namespace morvath::testing
