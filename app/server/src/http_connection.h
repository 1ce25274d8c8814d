#pragma once
// One client connection of the local server: its socket and the bytes
// received but not yet read by the HTTP library. The bytes carry over from
// the wait for a request's head (done without a thread of its own) to the
// worker that serves it, and back for the next request.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <httplib.h>

namespace app {

enum class HeadState : std::uint8_t { Partial, Complete, TooLarge };
enum class ReceiveState : std::uint8_t { Open, Closed };

class HttpConnection {
 public:
  explicit HttpConnection(int fd) : fd_(fd) {}
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  int fd() const { return fd_; }
  std::size_t pending() const { return buffer_.size() - consumed_; }

  // Appends what has arrived without waiting, while fewer than `limit`
  // bytes are pending; Closed at the peer's end or on an error.
  ReceiveState receive_available(std::size_t limit);
  // Whether the pending bytes start with a whole request head (request line
  // and headers up to the blank line) of at most `limit` bytes. Resumes
  // where the last call stopped, so a head trickling in costs linear time.
  HeadState scan_head(std::size_t limit);
  // Reads and drops what has arrived without waiting; how many bytes, or
  // nullopt at the peer's end or on an error.
  std::optional<std::size_t> discard_available();

  // Hands pending bytes out first, then reads the socket (blocking, up to
  // the socket's receive timeout).
  ssize_t read(char* out, std::size_t size);

  std::size_t requests_served = 0;

 private:
  void compact();

  int fd_;
  std::string buffer_;
  std::size_t consumed_ = 0;
  std::size_t scanned_ = 0;  // no head end starts before this offset
};

// The HTTP library's view of a connection while a worker serves it.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(HttpConnection& connection, std::chrono::milliseconds timeout)
      : connection_(connection), timeout_(timeout) {}

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return connection_.fd(); }

 private:
  HttpConnection& connection_;
  std::chrono::milliseconds timeout_;
};

}  // namespace app
