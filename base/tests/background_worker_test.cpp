#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/background_worker.h"

namespace {

using kolvex::BackgroundWorker;

// Tasks run one at a time in the order given, off the caller's thread, and
// hand back their results and what they throw.
TEST(BackgroundWorker, RunsTasksInOrderAndHandsBackResults) {
  BackgroundWorker worker;
  std::vector<int> order;
  std::vector<std::future<int>> results;
  for (int i = 0; i < 100; ++i) {
    results.push_back(worker.run([&order, i] {
      order.push_back(i);
      return i * i;
    }));
  }
  for (int i = 0; i < 100; ++i) EXPECT_EQ(results[i].get(), i * i);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);

  auto thread = worker.run([] { return std::this_thread::get_id(); });
  EXPECT_NE(thread.get(), std::this_thread::get_id());

  auto failing = worker.run([]() -> std::string { throw std::runtime_error("no page"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_EQ(worker.run([] { return 7; }).get(), 7);
}

// Work still queued when the worker goes runs before it is gone.
TEST(BackgroundWorker, FinishesQueuedWorkWhenDestroyed) {
  int done = 0;
  {
    BackgroundWorker worker;
    for (int i = 0; i < 50; ++i) worker.run([&done] { ++done; });
  }
  EXPECT_EQ(done, 50);
}

}  // namespace
