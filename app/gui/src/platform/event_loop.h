#pragma once
// The GTK main loop and the one-byte notices that reach it from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace app::platform {

enum class UserEvent : std::uint8_t { DialogReady = 0, WindowStateChanged = 1, FileDropped = 2 };

// Opens the display; false with a message when there is none.
bool init_display(std::string& error);

// Posts notices into the main loop; copies may be used from any thread.
class EventLoopProxy {
 public:
  using Handler = std::function<void(UserEvent)>;
  explicit EventLoopProxy(std::shared_ptr<Handler> handler) : handler_(std::move(handler)) {}
  void post(UserEvent event) const;

 private:
  std::shared_ptr<Handler> handler_;
};

// Runs the main loop until the process ends.
[[noreturn]] void run_event_loop();

}  // namespace app::platform
