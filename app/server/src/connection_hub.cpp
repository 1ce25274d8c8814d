/*
 * Moves connections between one polling thread and a set of workers. Only the poller touches
 * parked_, the connections waiting for a request head or lingering before their close, each with a
 * deadline. A whole head moves a connection into ready_, a worker serves one request through
 * serve_, and hand_back returns it through incoming_. Both queues and stopping_ are shared under
 * mutex_, and each accepted enqueue writes the eventfd to wake poll. Dropping a connection
 * anywhere destroys its HttpConnection, which closes the socket.
 */
#include "connection_hub.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace app {
namespace {

thread_local bool close_requested = false;

// Content-Length must stay equal to the body's byte count, 25.
constexpr std::string_view head_too_large =
    "HTTP/1.1 431 Request Header Fields Too Large\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 25\r\n"
    "Connection: close\r\n\r\n"
    "request head is too large";

}  // namespace

void end_connection_after_reply() { close_requested = true; }

// At least one worker runs even when limits.workers is 0.
ConnectionHub::ConnectionHub(HubLimits limits, ServeFn serve) : limits_(limits), serve_(std::move(serve)) {
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  poller_ = std::thread([this] { poll_loop(); });
  const std::size_t workers = std::max<std::size_t>(limits_.workers, 1);
  workers_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work_loop(); });
}

ConnectionHub::~ConnectionHub() {
  stop();
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

// A worker still inside serve_ finishes it, and its hand_back then finds stopping_ and drops the
// connection. join_mutex_ and the joinable checks let the destructor and an earlier stop call both
// run.
void ConnectionHub::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_cv_.notify_all();
  wake_poller();
  std::lock_guard join_lock(join_mutex_);
  if (poller_.joinable()) poller_.join();
  for (auto& w : workers_) {
    if (w.joinable()) w.join();
  }
  std::lock_guard lock(mutex_);
  incoming_.clear();
  ready_.clear();
}

void ConnectionHub::wake_poller() {
  const std::uint64_t one = 1;
  (void)!::write(wake_fd_, &one, sizeof one);
}

void ConnectionHub::admit(int fd) {
  Parked parked;
  parked.connection = std::make_unique<HttpConnection>(fd);
  parked.deadline = Clock::now() + limits_.idle_timeout;
  enqueue_parked(std::move(parked));
}

void ConnectionHub::enqueue_parked(Parked parked) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;  // the connection closes here
    incoming_.push_back(std::move(parked));
  }
  wake_poller();
}

// A kept connection with bytes already buffered has a pipelined request starting, so its head
// deadline starts now; an empty one gets the idle wait.
void ConnectionHub::hand_back(std::unique_ptr<HttpConnection> connection, bool keep) {
  const auto now = Clock::now();
  Parked parked;
  parked.connection = std::move(connection);
  if (keep) {
    parked.head_started = parked.connection->pending() > 0;
    parked.deadline = now + (parked.head_started ? limits_.head_timeout : limits_.idle_timeout);
  } else {
    linger(parked, now);
  }
  enqueue_parked(std::move(parked));
}

void ConnectionHub::linger(Parked& p, Clock::time_point now) {
  ::shutdown(p.connection->fd(), SHUT_WR);
  p.phase = Phase::Lingering;
  p.deadline = now + limits_.linger_timeout;
  p.drained = 0;
}

// A peer close or error ends the drain; otherwise it goes on until linger_bytes have been dropped.
bool ConnectionHub::on_readable(Parked& p, Clock::time_point now) {
  if (p.phase == Phase::Lingering) {
    const auto got = p.connection->discard_available();
    if (!got) return false;
    p.drained += *got;
    return p.drained < limits_.linger_bytes;
  }
  // Scanned even when the peer has closed, so a request that arrived together with the close is
  // still served.
  const ReceiveState received = p.connection->receive_available(limits_.max_head_bytes);
  switch (p.connection->scan_head(limits_.max_head_bytes)) {
    case HeadState::Complete: {
      {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(p.connection));
      }
      ready_cv_.notify_one();
      return false;
    }
    case HeadState::TooLarge:
      (void)::send(p.connection->fd(), head_too_large.data(), head_too_large.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      linger(p, now);
      return true;
    case HeadState::Partial:
      break;
  }
  if (received == ReceiveState::Closed) return false;
  // Only a head's first byte switches the deadline from idle_timeout to head_timeout, so more
  // trickling bytes never extend it.
  if (!p.head_started && p.connection->pending() > 0) {
    p.head_started = true;
    p.deadline = now + limits_.head_timeout;
  }
  return true;
}

void ConnectionHub::poll_loop() {
  std::vector<pollfd> fds;
  const auto drop_at = [this](std::size_t i) {
    parked_.erase(parked_.begin() + static_cast<std::ptrdiff_t>(i));
  };
  for (;;) {
    auto now = Clock::now();
    std::vector<Parked> arrived;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      arrived.swap(incoming_);
    }
    // Bytes already buffered (a pipelined request) are looked at at once.
    for (auto& p : arrived) {
      // poll sees only bytes still in the socket, so a buffered pipelined request is scanned here
      // at once.
      if (p.phase == Phase::Waiting && p.connection->pending() > 0 && !on_readable(p, now)) continue;
      parked_.push_back(std::move(p));
    }
    // Over the limit, lingering connections go first, then those waiting longest.
    std::size_t held = parked_.size();
    {
      std::lock_guard lock(mutex_);
      held += ready_.size();
    }
    const std::size_t busy = busy_.load();
    // Example: a limit of 256 with 250 parked, 4 ready and 5 busy drops three. Index 0 has been
    // parked longest, as entries are appended and compaction keeps their order.
    while (!parked_.empty() && held + busy > limits_.max_connections) {
      const auto lingering = std::find_if(parked_.begin(), parked_.end(),
                                          [](const Parked& p) { return p.phase == Phase::Lingering; });
      drop_at(lingering != parked_.end() ? static_cast<std::size_t>(lingering - parked_.begin()) : 0);
      --held;
    }

    fds.clear();
    fds.push_back({wake_fd_, POLLIN, 0});
    auto next = now + std::chrono::minutes(1);
    for (const auto& p : parked_) {
      fds.push_back({p.connection->fd(), POLLIN, 0});
      next = std::min(next, p.deadline);
    }
    // Zero for a passed deadline; rounding up keeps poll from waking just before the nearest
    // deadline and spinning.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(next - now, Clock::duration::zero()));
    if (::poll(fds.data(), fds.size(), static_cast<int>(wait.count())) < 0 && errno != EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (fds[0].revents != 0) {
      std::uint64_t count = 0;
      (void)!::read(wake_fd_, &count, sizeof count);
    }
    now = Clock::now();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < parked_.size(); ++i) {
      Parked& p = parked_[i];
      // POLLHUP and POLLERR go through on_readable too, whose receive reports the close; a passed
      // deadline drops even a connection that just got bytes.
      bool stays = fds[i + 1].revents == 0 || on_readable(p, now);
      if (stays && now >= p.deadline) stays = false;
      if (!stays) continue;
      // A dropped entry is overwritten by a later kept one or erased below, closing its socket
      // either way.
      if (kept != i) parked_[kept] = std::move(p);
      ++kept;
    }
    parked_.erase(parked_.begin() + static_cast<std::ptrdiff_t>(kept), parked_.end());
  }
  parked_.clear();
}

void ConnectionHub::work_loop() {
  for (;;) {
    std::unique_ptr<HttpConnection> connection;
    {
      std::unique_lock lock(mutex_);
      ready_cv_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
      if (stopping_) return;
      connection = std::move(ready_.front());
      ready_.pop_front();
      ++busy_;
    }
    ConnectionStream stream(*connection, limits_.io_timeout);
    close_requested = false;
    bool closed = false;
    bool ok = false;
    // Example: with max_requests 100, the request served while requests_served is 99 is the last.
    const bool last = connection->requests_served + 1 >= limits_.max_requests;
    try {
      ok = serve_(stream, last, closed);
    } catch (...) {
      ok = false;
    }
    ++connection->requests_served;
    hand_back(std::move(connection), ok && !closed && !last && !close_requested);
    --busy_;
  }
}

}  // namespace app
