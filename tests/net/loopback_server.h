// A one-connection TCP server on 127.0.0.1 for the tests, written on the raw
// platform calls so that it does not share code with what it tests. The
// handler runs on its own thread with the accepted descriptor.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(int fd)> handler, int wait_ms = 5000) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 4);
    socklen_t size = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, handler, wait_ms] {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, wait_ms) <= 0) return;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      accepted_ = true;
      handler(fd);
      ::close(fd);
    });
  }
  ~LoopbackServer() {
    Join();
    ::close(listener_);
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  // Set once a connection came in (read after Join).
  bool accepted() const { return accepted_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  bool accepted_ = false;
  std::thread thread_;
};

// Everything the peer sends up to `terminator` (included) or its close.
inline std::string ReceiveUntil(int fd, const std::string& terminator) {
  std::string got;
  char c;
  while (got.size() < 1 << 20 && ::recv(fd, &c, 1, 0) == 1) {
    got += c;
    if (got.size() >= terminator.size() &&
        got.compare(got.size() - terminator.size(), terminator.size(), terminator) == 0)
      break;
  }
  return got;
}

inline void SendAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += size_t(n);
  }
}
