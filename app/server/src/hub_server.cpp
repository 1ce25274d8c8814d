#include "hub_server.h"

#include <sys/socket.h>

namespace app {
namespace {

// The accept loop's task queue: handing a socket to the hub never blocks,
// so it runs on the accepting thread.
class HubQueue : public httplib::TaskQueue {
 public:
  explicit HubQueue(ConnectionHub& hub) : hub_(hub) {}
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override { hub_.stop(); }

 private:
  ConnectionHub& hub_;
};

time_t whole_seconds(std::chrono::milliseconds d) {
  return static_cast<time_t>(std::chrono::ceil<std::chrono::seconds>(d).count());
}

}  // namespace

HubServer::HubServer(HubLimits limits) {
  hub_ = std::make_unique<ConnectionHub>(limits, [this](httplib::Stream& stream, bool last, bool& closed) {
    return process_request(stream, last, closed, {});
  });
  new_task_queue = [this] { return new HubQueue(*hub_); };
  // What the library announces in Keep-Alive and sets as the socket timeouts.
  set_keep_alive_max_count(limits.max_requests);
  set_keep_alive_timeout(whole_seconds(limits.idle_timeout));
  const auto io = limits.io_timeout.count();
  set_read_timeout(static_cast<time_t>(io / 1000), static_cast<time_t>(io % 1000 * 1000));
  set_write_timeout(static_cast<time_t>(io / 1000), static_cast<time_t>(io % 1000 * 1000));
}

// The hub's workers call into this object: they end before it does.
HubServer::~HubServer() { hub_->stop(); }

bool HubServer::deepen_listen_backlog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }

bool HubServer::process_and_close_socket(socket_t sock) {
  hub_->admit(sock);
  return true;
}

}  // namespace app
