// The connection hub on its own, over socket pairs, with short limits.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "connection_hub.h"

namespace app {
namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Serves a head by echoing its first line; "close" in it ends the connection.
bool echo_first_line(httplib::Stream& stream, bool, bool& closed) {
  // Reads one byte at a time so that it never takes bytes from the next head; pipelined heads stay
  // in the stream for the next call.
  std::string head;
  char c;
  while (!head.ends_with("\r\n\r\n")) {
    // A short read means the peer closed or the read timed out; returning false reports the
    // request as not served.
    if (stream.read(&c, 1) != 1) return false;
    head += c;
  }
  const std::string reply = "served " + head.substr(0, head.find("\r\n")) + "\n";
  // Setting closed asks the hub to end the connection after this reply.
  closed = head.find("close") != std::string::npos;
  return stream.write(reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
}

class Hub {
 public:
  // The handler counts each call before serving it, so served tells how many heads the hub handed
  // on.
  explicit Hub(HubLimits limits) : hub_(limits, [this](httplib::Stream& s, bool last, bool& closed) {
    ++served;
    return echo_first_line(s, last, closed);
  }) {}

  // The client's end of a new connection.
  int connect() {
    int ends[2];
    // The hub gets one end and the test keeps the other; -1 if no pair could be made.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    hub_.admit(ends[1]);
    return ends[0];
  }

  std::atomic<int> served{0};

 private:
  ConnectionHub hub_;
};

// MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE; errors are ignored because the
// tests check only what comes back.
void send_text(int fd, const std::string& text) { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// What arrives until the hub closes the connection or `limit` passes; the
// time taken.
std::pair<std::string, Clock::duration> read_until_closed(int fd, Clock::duration limit = 5s) {
  const auto start = Clock::now();
  std::string out;
  for (;;) {
    // The remaining time is recomputed on each round, so the whole wait is bounded by limit, not
    // each poll; a poll timeout, the peer closing or a receive error ends the loop.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(start + limit - Clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return {out, Clock::now() - start};
}

// Blocks until a newline arrives or the peer closes, so it is used only where a reply is known to
// come.
std::string read_line(int fd) {
  std::string out;
  char c;
  while (::recv(fd, &c, 1, 0) == 1) {
    out += c;
    if (c == '\n') break;
  }
  return out;
}

// Limits short enough that every deadline fires within about a second; with max_requests at 3, a
// test can see a connection closed after its third request.
HubLimits short_limits() {
  HubLimits limits;
  limits.workers = 2;
  limits.max_connections = 8;
  limits.max_head_bytes = 1024;
  limits.idle_timeout = 300ms;
  limits.head_timeout = 600ms;
  limits.io_timeout = 1s;
  limits.linger_timeout = 200ms;
  limits.max_requests = 3;
  return limits;
}

TEST(ConnectionHub, KeepsAConnectionForItsRequestsThenEndsIt) {
  Hub hub(short_limits());
  const int fd = hub.connect();
  send_text(fd, "A\r\n\r\n");
  EXPECT_EQ(read_line(fd), "served A\n");
  // Two heads in one send, and one split across two.
  send_text(fd, "B\r\n\r\nC\r\n");
  // The pause makes C's head arrive in two pieces.
  std::this_thread::sleep_for(50ms);
  send_text(fd, "\r\n");
  EXPECT_EQ(read_line(fd), "served B\n");
  EXPECT_EQ(read_line(fd), "served C\n");
  // The third request was the last one allowed.
  EXPECT_EQ(read_until_closed(fd).first, "");
  EXPECT_EQ(hub.served, 3);
  ::close(fd);

  const int asks_close = hub.connect();
  // The second head is never served, because the first one asked for the connection to close.
  send_text(asks_close, "close\r\n\r\nnever\r\n\r\n");
  EXPECT_EQ(read_until_closed(asks_close).first, "served close\n");
  EXPECT_EQ(hub.served, 4);
  ::close(asks_close);
}

// One connection never sends anything; the other sends a head that never ends. Each must be closed
// by a deadline: the idle timeout for the first, and a limit on the whole head for the second,
// even though each byte arrives within the io timeout.
TEST(ConnectionHub, WaitsHaveDeadlines) {
  Hub hub(short_limits());
  const int idle = hub.connect();
  const int trickle = hub.connect();
  std::atomic<bool> stop{false};
  // A byte every 100 ms: each comes well within any read timeout.
  std::thread sender([&] {
    send_text(trickle, "G");
    while (!stop) {
      std::this_thread::sleep_for(100ms);
      send_text(trickle, "x");
    }
  });
  const auto [idle_text, idle_time] = read_until_closed(idle);
  const auto [trickle_text, trickle_time] = read_until_closed(trickle);
  stop = true;
  sender.join();
  EXPECT_EQ(idle_text, "");
  // The idle connection lasts at least about the 300 ms idle timeout, less some slack.
  EXPECT_GE(idle_time, 250ms);
  EXPECT_LT(idle_time, 3s);
  EXPECT_EQ(trickle_text, "");
  // The trickle is closed well under 3 s while bytes keep coming, so the head deadline covers the
  // whole head rather than the gap between bytes.
  EXPECT_LT(trickle_time, 3s);
  EXPECT_EQ(hub.served, 0);
  ::close(idle);
  ::close(trickle);
}

TEST(ConnectionHub, OversizedHeadIsAnsweredAndNeverServed) {
  Hub hub(short_limits());
  // The first head has no end and passes the 1024-byte limit; the second has an end, but its total
  // size is over the limit. Both get a 431 reply, and the handler never runs.
  for (const std::string& head : {std::string(2000, 'h'), "X\r\n" + std::string(1100, 'h') + "\r\n\r\n"}) {
    const int fd = hub.connect();
    send_text(fd, head);
    const auto reply = read_until_closed(fd).first;
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 431 ")) << reply;
    ::close(fd);
  }
  EXPECT_EQ(hub.served, 0);
}

TEST(ConnectionHub, NewConnectionsPushOutTheLongestWaiting) {
  HubLimits limits = short_limits();
  limits.idle_timeout = 30s;
  // With room for 4 connections, the fifth and sixth make the hub close the two that have waited
  // longest, well before the 30 s idle timeout.
  limits.max_connections = 4;
  Hub hub(limits);
  std::vector<int> fds;
  for (int i = 0; i < 6; ++i) {
    fds.push_back(hub.connect());
    // Spacing the connects fixes which connections are the oldest.
    std::this_thread::sleep_for(20ms);  // a known order
  }
  // .second is the time until the hub closed the connection.
  for (int i = 0; i < 2; ++i) EXPECT_LT(read_until_closed(fds[i]).second, 2s) << i;
  // The newest still get served.
  send_text(fds[5], "late\r\n\r\n");
  EXPECT_EQ(read_line(fds[5]), "served late\n");
  for (int fd : fds) ::close(fd);
}

}  // namespace
}  // namespace app
