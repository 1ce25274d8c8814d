#pragma once
// Runs work on a thread of its own with a chosen stack size, so that tests
// can show a conversion fits the stack the callers give it.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "support/stack_runner.h"

namespace converter::testing {

inline constexpr std::size_t small_stack = morvath::testing::small_stack;

inline void run_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  ASSERT_TRUE(morvath::testing::run_with_stack(stack_bytes, work)) << "the thread could not be started";
}

}  // namespace converter::testing
