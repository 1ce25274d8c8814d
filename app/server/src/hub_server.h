#pragma once
// The HTTP library's server with its connections kept by a ConnectionHub
// instead of one pool thread each: the library still accepts, parses and
// routes, but reads a request only once its whole head is in, through a
// stream that cannot run past the head limit.

#include <memory>

#include <httplib.h>

#include "connection_hub.h"

namespace app {

class HubServer : public httplib::Server {
 public:
  explicit HubServer(HubLimits limits);
  ~HubServer() override;

  // After bind_to_port: the library listens with a backlog of 5, so a burst
  // of connections (another process's among them) would make the page's
  // connection wait a second for its handshake to be sent again.
  bool deepen_listen_backlog();

 private:
  // Called by the library's accept loop for each connection.
  bool process_and_close_socket(socket_t sock) override;

  std::unique_ptr<ConnectionHub> hub_;
};

}  // namespace app
