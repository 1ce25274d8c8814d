/*
 * Keeps a connection's received bytes in buffer_. consumed_ marks what the HTTP library has
 * already read, and scanned_ marks where the head search resumes. The poller side fills and scans
 * the buffer without blocking. The worker side reads it through read and ConnectionStream, which
 * block on the socket and wait with poll up to the stream's timeout.
 */
#include "http_connection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace app {
namespace {

constexpr std::size_t receive_piece = 16384;
constexpr std::string_view head_end = "\r\n\r\n";

// EINTR restarts the full timeout; any revents, errors included, gives true, so the caller's next
// read or write reports them.
bool wait_for(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, static_cast<int>(timeout.count()));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

// ip and port are left untouched when either call fails.
void name_of(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                      : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  if (rc != 0) return;
  char host[NI_MAXHOST];
  char serv[NI_MAXSERV];
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(serv);
  }
}

}  // namespace

HttpConnection::~HttpConnection() { ::close(fd_); }

void HttpConnection::compact() {
  if (consumed_ == 0) return;
  buffer_.erase(0, consumed_);
  // Example: 100 bytes with consumed 40 and scanned 97 become 60 bytes with scanned at 57.
  scanned_ = scanned_ > consumed_ ? scanned_ - consumed_ : 0;
  consumed_ = 0;
}

ReceiveState HttpConnection::receive_available(std::size_t limit) {
  compact();
  char piece[receive_piece];
  while (buffer_.size() < limit) {
    // Never asks for more than the room left, so pending bytes never exceed limit.
    const ssize_t n = ::recv(fd_, piece, std::min(sizeof piece, limit - buffer_.size()), MSG_DONTWAIT);
    if (n > 0) {
      buffer_.append(piece, static_cast<std::size_t>(n));
      continue;
    }
    // Bytes appended earlier in this call stay buffered for the caller to scan.
    if (n == 0) return ReceiveState::Closed;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? ReceiveState::Open : ReceiveState::Closed;
  }
  return ReceiveState::Open;
}

HeadState HttpConnection::scan_head(std::size_t limit) {
  const std::size_t from = std::max(scanned_, consumed_);
  const auto end = buffer_.find(head_end, from);
  if (end != std::string::npos) {
    // The size is counted from consumed_: with consumed 0 and the blank line at offset 100, the
    // head is 104 bytes.
    return end + head_end.size() - consumed_ <= limit ? HeadState::Complete : HeadState::TooLarge;
  }
  // The next search starts where a head end could still begin.
  scanned_ = std::max(from, buffer_.size() >= head_end.size() ? buffer_.size() - (head_end.size() - 1) : 0);
  // receive_available stops at limit, so a head still unfinished there could never complete.
  return pending() >= limit ? HeadState::TooLarge : HeadState::Partial;
}

std::optional<std::size_t> HttpConnection::discard_available() {
  // Bytes already buffered are dropped too; a lingering connection is never read again.
  buffer_.clear();
  consumed_ = scanned_ = 0;
  char piece[receive_piece];
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = ::recv(fd_, piece, sizeof piece, MSG_DONTWAIT);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      if (total >= (std::size_t{1} << 20)) return total;  // let the caller weigh its budget
      continue;
    }
    if (n == 0) return std::nullopt;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return total;
    return std::nullopt;
  }
}

ssize_t HttpConnection::read(char* out, std::size_t size) {
  if (size == 0) return 0;
  if (pending() == 0 && size < receive_piece) {
    // Small reads (the library reads lines a byte at a time) come from a
    // buffer filled in one call.
    consumed_ = scanned_ = 0;
    buffer_.resize(receive_piece);
    ssize_t n;
    do n = ::recv(fd_, buffer_.data(), receive_piece, 0);
    while (n < 0 && errno == EINTR);
    buffer_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (n <= 0) return n;
  }
  if (pending() > 0) {
    const std::size_t n = std::min(size, pending());
    std::memcpy(out, buffer_.data() + consumed_, n);
    consumed_ += n;
    return static_cast<ssize_t>(n);
  }
  // Larger reads with nothing pending go straight into the caller's memory.
  ssize_t n;
  do n = ::recv(fd_, out, size, 0);
  while (n < 0 && errno == EINTR);
  return n;
}

bool ConnectionStream::is_readable() const {
  // Buffered bytes count as readable, since poll sees only the kernel's queue.
  return connection_.pending() > 0 || wait_for(connection_.fd(), POLLIN, timeout_);
}

bool ConnectionStream::is_writable() const { return wait_for(connection_.fd(), POLLOUT, timeout_); }

ssize_t ConnectionStream::read(char* ptr, size_t size) { return connection_.read(ptr, size); }

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  ssize_t n;
  // MSG_NOSIGNAL gives EPIPE instead of SIGPIPE on a closed peer.
  do n = ::send(connection_.fd(), ptr, size, MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return n;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  name_of(connection_.fd(), true, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  name_of(connection_.fd(), false, ip, port);
}

}  // namespace app
