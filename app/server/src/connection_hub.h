#pragma once
// The server's connections between requests. Any local process can connect,
// so a connection gets a worker thread only once a whole request head has
// arrived: idle keep-alive connections and heads trickling in wait on one
// polling thread at no more cost than their socket and a capped buffer, and
// cannot hold up the page's requests. Each wait has a deadline, and the
// number of open connections a limit (the longest-waiting one gives way).
//
// A connection the server ends is shut for writing first and then drained
// for a short while, so the client reads the reply instead of a reset even
// when it was still sending a body nobody will read.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

#include "http_connection.h"

namespace app {

struct HubLimits {
  std::size_t workers = 32;                        // requests served at once
  std::size_t max_connections = 256;               // open at once
  std::size_t max_head_bytes = std::size_t{64} << 10;  // request line and headers
  std::chrono::milliseconds idle_timeout{5000};    // keep-alive wait for the next request
  std::chrono::milliseconds head_timeout{10000};   // from a head's first byte to its end
  std::chrono::milliseconds io_timeout{5000};      // one read or write while serving
  std::chrono::milliseconds linger_timeout{2000};  // draining before the close
  std::size_t linger_bytes = std::size_t{16} << 20;
  std::size_t max_requests = 100;                  // per connection
};

// Called from a request handler: the connection ends after this reply, and
// whatever of the request was not read is never read.
void end_connection_after_reply();

class ConnectionHub {
 public:
  // Serves one request; false, or `closed` set, ends the connection. `last`:
  // the reply must announce the close.
  using ServeFn = std::function<bool(httplib::Stream& stream, bool last, bool& closed)>;

  ConnectionHub(HubLimits limits, ServeFn serve);
  ~ConnectionHub();
  ConnectionHub(const ConnectionHub&) = delete;
  ConnectionHub& operator=(const ConnectionHub&) = delete;

  // Takes an accepted socket; never blocks.
  void admit(int fd);
  // Closes every connection and waits for the threads; requests being
  // served are finished first.
  void stop();

  const HubLimits& limits() const { return limits_; }

 private:
  using Clock = std::chrono::steady_clock;
  enum class Phase : std::uint8_t { Waiting, Lingering };
  struct Parked {
    std::unique_ptr<HttpConnection> connection;
    Phase phase = Phase::Waiting;
    Clock::time_point deadline;
    bool head_started = false;
    std::size_t drained = 0;
  };

  void poll_loop();
  void work_loop();
  // Returns a served connection: back to waiting, or to lingering.
  void hand_back(std::unique_ptr<HttpConnection> connection, bool keep);
  void enqueue_parked(Parked parked);
  void wake_poller();
  // Bytes arrived on a parked connection; false when it leaves the set
  // (handed to a worker, or closed).
  bool on_readable(Parked& p, Clock::time_point now);
  void linger(Parked& p, Clock::time_point now);

  const HubLimits limits_;
  const ServeFn serve_;
  int wake_fd_ = -1;

  std::mutex mutex_;
  std::condition_variable ready_cv_;
  std::vector<Parked> incoming_;                          // for the poller
  std::deque<std::unique_ptr<HttpConnection>> ready_;     // whole heads, for the workers
  bool stopping_ = false;
  std::atomic<std::size_t> busy_{0};                      // being served
  std::mutex join_mutex_;

  std::vector<Parked> parked_;  // the poller's own
  std::thread poller_;
  std::vector<std::thread> workers_;
};

}  // namespace app
