#pragma once
// Runs work on a thread of its own with a chosen stack size, so that tests
// can show a conversion fits the stack the callers give it.

#include <pthread.h>

#include <cstddef>
#include <functional>

#include <gtest/gtest.h>

namespace converter::testing {

inline constexpr std::size_t small_stack = 512 * 1024;

inline void run_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, stack_bytes), 0);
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
    FAIL() << "pthread_create failed";
  }
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

}  // namespace converter::testing
