// What another local process can make the server spend: bodies refused on
// their head, capped heads, and connections that send nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>

#include <fstream>
#include <vector>

#include "test_support.h"

namespace app {
namespace {
using testing::TestServer;

// One MiB, the unit for the pieces, the totals and the memory bounds below.
constexpr std::size_t mib = std::size_t{1} << 20;

// Reads the test process's own resident set: the second field of /proc/self/statm counts pages,
// which is multiplied by the page size.
std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// status stays 0 when no connection or reply was made.
struct Exchange {
  int status = 0;
  std::size_t sent = 0;         // bytes out when the reply came
  std::size_t rss_growth = 0;  // the most seen while sending
};

// Sends `head`, then `piece` over and over until `total` bytes follow it,
// watching for the reply all the while, as a client that reads early
// replies does.
Exchange send_until_answered(std::uint16_t port, const std::string& head, const std::string& piece, std::size_t total) {
  Exchange out;
  const int fd = testing::connect_loopback(port);
  // A failed connect returns a zeroed Exchange, so the caller's status check fails.
  if (fd < 0) return out;
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  const std::size_t rss_before = resident_bytes();
  std::size_t head_sent = 0;
  std::string reply;
  for (;;) {
    // Once the head and all total bytes are out, poll waits only for reading.
    const bool more = head_sent < head.size() || out.sent < total;
    pollfd p{fd, static_cast<short>(POLLIN | (more ? POLLOUT : 0)), 0};
    // A 30-second silence or a poll error ends the exchange.
    if (::poll(&p, 1, 30000) <= 0) break;
    // Reading comes first: hang-up and error also go to recv, which then returns 0 or -1 and ends
    // the loop. A CRLF means the status line is complete, enough for raw_status.
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      reply.append(buf, static_cast<std::size_t>(n));
      if (reply.find("\r\n") != std::string::npos) break;
      continue;
    }
    ssize_t n;
    if (head_sent < head.size()) {
      n = ::send(fd, head.data() + head_sent, head.size() - head_sent, MSG_NOSIGNAL);
      if (n > 0) head_sent += static_cast<std::size_t>(n);
    } else {
      // at keeps the piece repeating across partial sends: with a 1 MiB piece and 1.5 MiB sent, at
      // is 0.5 MiB and at most the remaining half MiB goes next.
      const std::size_t at = out.sent % piece.size();
      // The min stops sent from ever passing total.
      n = ::send(fd, piece.data() + at, std::min(piece.size() - at, total - out.sent), MSG_NOSIGNAL);
      if (n > 0) {
        // Memory is sampled each time sent crosses a 4 MiB boundary, e.g. from 3.9 to 4.1 MiB the
        // quotient goes from 0 to 1; a shrinking RSS counts as zero growth.
        const std::size_t before = out.sent / (4 * mib);
        out.sent += static_cast<std::size_t>(n);
        if (out.sent / (4 * mib) != before) {
          const std::size_t now = resident_bytes();
          out.rss_growth = std::max(out.rss_growth, now > rss_before ? now - rss_before : 0);
        }
      }
    }
    // EAGAIN means the socket buffer is full, so poll again; any other send error, such as a
    // reset, ends the loop, and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    if (n < 0 && errno != EAGAIN) break;
  }
  ::close(fd);
  // The status comes from whatever part of the reply was read.
  out.status = testing::raw_status(reply);
  return out;
}

TEST(ApiLimits, BodiesAreRefusedOnTheHeadBeforeAnyIsRead) {
  TestServer s;
  const std::string host = "Host: 127.0.0.1:" + std::to_string(s.server->port()) + "\r\n";
  const std::string secret = std::string("X-Kolvex-Secret: ") + s.server->secret() + "\r\n";
  const std::string post = "POST /convert HTTP/1.1\r\n" + host + "Content-Type: application/json\r\n";
  const std::string save = "POST /save HTTP/1.1\r\n" + host + "Content-Type: application/json\r\n";
  // The chunk size line is hex, so 100000 announces exactly the 1 MiB of data that follows it.
  const std::string chunk = "100000\r\n" + std::string(mib, 'x') + "\r\n";
  const std::string plain(mib, 'x');
  const std::size_t hundred_mb = 100 * mib;
  struct Case {
    const char* what;
    std::string head, piece;
    std::size_t total;
    int status;
  } cases[] = {
      {"chunked, no secret", post + "Transfer-Encoding: chunked\r\n\r\n", chunk, hundred_mb, 403},
      {"chunked, with the secret", post + secret + "Transfer-Encoding: chunked\r\n\r\n", chunk, hundred_mb, 411},
      {"length, no secret", post + "Content-Length: 104857600\r\n\r\n", plain, hundred_mb, 403},
      {"length past the cap", post + secret + "Content-Length: 104857600\r\n\r\n", plain, hundred_mb, 413},
      {"waiting for 100 Continue, no secret", post + "Expect: 100-continue\r\nContent-Length: 104857600\r\n\r\n",
       plain, hundred_mb, 403},
      {"compressed", post + secret + "Content-Encoding: gzip\r\nContent-Length: 104857600\r\n\r\n", plain,
       hundred_mb, 415},
      {"two lengths", post + secret + "Content-Length: 2\r\nContent-Length: 104857600\r\n\r\n", plain, hundred_mb,
       400},
      {"unknown path", "POST /nothing/here HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n", chunk,
       hundred_mb, 404},
      {"save, no secret", save + "Content-Length: 104857600\r\n\r\n", plain, hundred_mb, 403},
      {"save from another origin", save + secret + "Origin: http://evil.example\r\nContent-Length: 104857600\r\n\r\n",
       plain, hundred_mb, 403},
      {"save, chunked", save + secret + "Transfer-Encoding: chunked\r\n\r\n", chunk, hundred_mb, 411},
      {"save past its cap", save + secret + "Content-Length: " + std::to_string(max_save_body_bytes + 1) + "\r\n\r\n",
       plain, max_save_body_bytes + 1, 413},
  };
  // The expected statuses show the order of checks: the path before the secret (404), the secret
  // or Origin before any body rule (403), then chunked 411, Content-Length past the cap 413, gzip
  // 415 and duplicate lengths 400.
  for (const auto& c : cases) {
    const Exchange e = send_until_answered(s.server->port(), c.head, c.piece, c.total);
    EXPECT_EQ(e.status, c.status) << c.what;
    // Fewer than half the bytes may be out when the reply arrives, so each refusal must come from
    // the head alone.
    EXPECT_LT(e.sent, c.total / 2) << c.what << ": answered only after the body";
    // Less than 48 MiB of growth while up to 100 MiB is offered shows the body is not buffered.
    EXPECT_LT(e.rss_growth, 48 * mib) << c.what;
  }
  // The server still serves.
  EXPECT_EQ(s.get("/version")->status, 200);
}

// Three ways to send an endless head, a long header line, endless short lines and a long request
// line, must each get 431 early.
TEST(ApiLimits, RequestHeadsAreCapped) {
  TestServer s;
  const std::string start = "GET /version HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.server->port()) + "\r\n";
  std::string lines;
  while (lines.size() < mib) lines += "X-Pad: y\r\n";
  const std::size_t total = 256 * mib;
  struct Case {
    const char* what;
    std::string head, piece;
  } cases[] = {
      {"one long header line", start + "X-Pad: ", std::string(mib, 'y')},
      {"many header lines", start, lines},
      {"a long request line", "GET /", std::string(mib, 'a')},
  };
  for (const auto& c : cases) {
    const Exchange e = send_until_answered(s.server->port(), c.head, c.piece, total);
    EXPECT_EQ(e.status, 431) << c.what;
    EXPECT_LT(e.sent, total / 2) << c.what;
    EXPECT_LT(e.rss_growth, 48 * mib) << c.what;
  }
  // A head of ordinary size still passes.
  httplib::Headers big;
  // 200 headers of about 110 bytes each, some 22 KB, is still an ordinary head and must pass.
  for (int i = 0; i < 200; ++i) big.emplace("X-Pad-" + std::to_string(i), std::string(100, 'y'));
  EXPECT_EQ(s.client()->Get("/version", big)->status, 200);
}

// 300 silent connections and 64 that stall mid-head must not stop five fresh requests from being
// answered.
TEST(ApiLimits, IdleAndSlowConnectionsDoNotDelayThePage) {
  TestServer s;
  const std::uint16_t port = s.server->port();
  std::vector<int> held;
  // More idle connections than the server keeps, and heads that never end.
  for (int i = 0; i < 300; ++i) held.push_back(testing::connect_loopback(port));
  const std::string partial = "GET /version HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  for (int i = 0; i < 64; ++i) {
    const int fd = testing::connect_loopback(port);
    (void)::send(fd, partial.data(), partial.size(), MSG_NOSIGNAL);
    held.push_back(fd);
  }
  for (int i = 0; i < 5; ++i) {
    const auto r = s.get("/version");
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(r->status, 200);
  }
  for (int fd : held) ::close(fd);
}

TEST(ApiLimits, PipelinedRequestsOnOneConnectionAreEachAnswered) {
  TestServer s;
  const std::string host = "Host: 127.0.0.1:" + std::to_string(s.server->port()) + "\r\n";
  const std::string secret = std::string("X-Kolvex-Secret: ") + s.server->secret() + "\r\n";
  const std::string one = "GET /version HTTP/1.1\r\n" + host + secret + "\r\n";
  // Content-Length 15 is the exact byte size of the JSON body that follows.
  const std::string post = "POST /_prefs HTTP/1.1\r\n" + host + secret + "Content-Length: 15\r\n\r\n{\"theme\":\"red\"}";
  const std::string last = "GET /_prefs HTTP/1.1\r\n" + host + secret + "Connection: close\r\n\r\n";
  // All four requests go out in one write; the final Connection: close lets the server end the
  // connection after the last reply.
  const std::string reply = testing::raw_exchange(s.server->port(), one + post + one + last);
  std::size_t answers = 0;
  for (auto at = reply.find("HTTP/1.1 200 OK"); at != std::string::npos; at = reply.find("HTTP/1.1 200 OK", at + 1)) {
    ++answers;
  }
  // Counting status lines shows each pipelined request got its own answer.
  EXPECT_EQ(answers, 4u) << reply;
  // The final GET sees the earlier POST, so requests on one connection run in order.
  EXPECT_TRUE(reply.ends_with(R"({"theme":"red"})")) << reply;
}

}  // namespace
}  // namespace app
