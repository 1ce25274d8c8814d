#include "platform/event_loop.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace app::platform {
namespace {

// Notices posted from worker threads are all handled, on the thread that runs the loop.
TEST(EventLoopProxy, DeliversFromAnyThreadOnTheLoopThread) {
  int handled = 0;
  bool all_on_loop_thread = true;
  int dialogs = 0;
  const auto loop_thread = std::this_thread::get_id();
  EventLoopProxy proxy(std::make_shared<EventLoopProxy::Handler>([&](UserEvent e) {
    ++handled;
    if (e == UserEvent::DialogReady) ++dialogs;
    if (std::this_thread::get_id() != loop_thread) all_on_loop_thread = false;
  }));

  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([proxy, t] {
      for (int i = 0; i < 50; ++i) proxy.post(t == 0 ? UserEvent::DialogReady : UserEvent::FileDropped);
    });
  }
  for (auto& p : posters) p.join();
  EXPECT_EQ(handled, 0);  // nothing runs before the loop does
  for (int spins = 0; handled < 200 && spins < 10000; ++spins) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(handled, 200);
  EXPECT_EQ(dialogs, 50);
  EXPECT_TRUE(all_on_loop_thread);
}

}  // namespace
}  // namespace app::platform
