/*
 * Wraps a BSD descriptor in TSocket. Create takes any descriptor and caches the local and remote
 * addresses, and Bind and Connect refresh them. Send and Recv retry on EINTR and record errno in
 * _lastError. Close clears the cached names and releases the descriptor only when owned. The free
 * functions forward with a null check.
 */
#include "net/socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "net/net_errors.h"

namespace {

bool ValidPort(int port) { return port >= 0 && port <= 65535; }

// Converts the host-order ip and port to network order.
sockaddr_in Ipv4Address(int ip, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(uint32_t(ip));
  a.sin_port = htons(uint16_t(port));
  return a;
}

Ref<TSocket> NewSocket(int type) {
  // SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  return TSocket::Create(fd, 1);
}

int SocketOption(int fd, int level, int name) {
  int value = 0;
  socklen_t size = sizeof value;
  // -1 on failure matches neither SOCK_STREAM nor 0, so IsConnectedStream is false for a bad
  // descriptor.
  if (getsockopt(fd, level, name, &value, &size) != 0) return -1;
  return value;
}

}  // namespace

std::string TSocketException::ToString() const { return net_errors::kInternalSocketError; }

Ref<TSocket> TSocket::Create(int descriptor, int autoClose) {
  if (descriptor < 0) return nullptr;
  Ref<TSocket> s = MakeRef<TSocket>();
  s->_socket = descriptor;
  s->_autoClose = autoClose;
  // An unconnected socket gets remote ip and port 0 here, which tells it apart from the -1 that
  // Close sets.
  s->UpdateLocalName();
  s->UpdateRemoteName();
  return s;
}

Ref<TSocket> TSocket::CreateTCP() { return NewSocket(SOCK_STREAM); }
Ref<TSocket> TSocket::CreateUDP() { return NewSocket(SOCK_DGRAM); }

TSocket::~TSocket() { Close(); }

int TSocket::Send(const void* buffer, int count, int flags) {
  // Nothing is transferred, and _lastError keeps its old value.
  if (_socket < 0 || count <= 0) return 0;
  for (;;) {
    // A peer that has gone raises no signal here: the failure comes back as 0.
    const ssize_t n = ::send(_socket, buffer, size_t(count), flags | MSG_NOSIGNAL);
    if (n >= 0) {
      _lastError = 0;
      return int(n);
    }
    // A call interrupted by a signal before moving data is simply retried.
    if (errno != EINTR) {
      _lastError = errno;
      return 0;
    }
  }
}

int TSocket::Recv(void* buffer, int count, int flags) {
  if (_socket < 0 || count <= 0) return 0;
  for (;;) {
    const ssize_t n = ::recv(_socket, buffer, size_t(count), flags);
    if (n >= 0) {
      _lastError = 0;
      return int(n);
    }
    if (errno != EINTR) {
      _lastError = errno;
      return 0;
    }
  }
}

void TSocket::Close() {
  if (_socket < 0) return;
  // A borrowed descriptor (autoClose 0) is forgotten but left open for its owner.
  if (_autoClose) ::close(_socket);
  _socket = -1;
  _localIp = _localPort = _remoteIp = _remotePort = -1;
}

bool TSocket::IsConnectedStream() const {
  return SocketOption(_socket, SOL_SOCKET, SO_TYPE) == SOCK_STREAM &&
         SocketOption(_socket, SOL_SOCKET, SO_ACCEPTCONN) == 0;
}

int TSocket::Connected() {
  if (_socket < 0) return 0;
  pollfd p{_socket, POLLIN, 0};
  // A zero timeout makes this a check that never blocks; not readable, or a poll error, counts as
  // still connected.
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return 1;
  // Data waiting, or a socket that is not a connected stream, is readable for reasons other than a
  // closed peer.
  if (ReadAvail() != 0 || !IsConnectedStream()) return 1;
  Close();
  return 0;
}

int TSocket::Bind(int port, int ip) {
  if (_socket < 0 || !ValidPort(port)) return 0;
  const sockaddr_in a = Ipv4Address(ip, port);
  if (::bind(_socket, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return 0;
  // Refreshing picks up the port the system assigned when binding to port 0.
  UpdateLocalName();
  return 1;
}

int TSocket::Connect(int ip, int port) {
  if (_socket < 0 || !ValidPort(port)) return 0;
  const sockaddr_in a = Ipv4Address(ip, port);
  if (::connect(_socket, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return 0;
  UpdateLocalName();
  UpdateRemoteName();
  return 1;
}

int TSocket::Listen(int backlog) {
  if (_socket < 0) return 0;
  return ::listen(_socket, backlog) == 0 ? 1 : 0;
}

Ref<TSocket> TSocket::Accept(int timeout_ms) {
  if (_socket < 0) return nullptr;
  pollfd p{_socket, POLLIN, 0};
  int ready;
  // A negative timeout becomes poll's -1, which waits without limit.
  do ready = ::poll(&p, 1, timeout_ms < 0 ? -1 : timeout_ms);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0 || !(p.revents & POLLIN)) return nullptr;
  // A failed accept4 returns -1, which Create turns into null.
  return Create(::accept4(_socket, nullptr, nullptr, SOCK_CLOEXEC), 1);
}

int TSocket::ReadAvail() {
  int n = 0;
  // FIONREAD gives the count of unread bytes.
  if (_socket < 0 || ::ioctl(_socket, FIONREAD, &n) != 0) return 0;
  return n;
}

void TSocket::SetTCPNoDelay(int flag) {
  if (_socket < 0) return;
  const int value = flag ? 1 : 0;
  ::setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value);
}

void TSocket::UpdateLocalName() {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (_socket >= 0 && ::getsockname(_socket, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
    _localIp = int(ntohl(a.sin_addr.s_addr));
    _localPort = ntohs(a.sin_port);
  } else {
    // Zeroes on failure, unlike the -1 that Close sets.
    _localIp = _localPort = 0;
  }
}

void TSocket::UpdateRemoteName() {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (_socket >= 0 && ::getpeername(_socket, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
    _remoteIp = int(ntohl(a.sin_addr.s_addr));
    _remotePort = ntohs(a.sin_port);
  } else {
    _remoteIp = _remotePort = 0;
  }
}

Ref<TSocket> CreateTCPSocket() { return TSocket::CreateTCP(); }
Ref<TSocket> CreateUDPSocket() { return TSocket::CreateUDP(); }
void CloseSocket(TSocket* socket) {
  if (socket) socket->Close();
}
int BindSocket(TSocket* socket, int port, int ip) { return socket ? socket->Bind(port, ip) : 0; }
int ConnectSocket(TSocket* socket, int ip, int port) { return socket ? socket->Connect(ip, port) : 0; }
int SocketListen(TSocket* socket, int backlog) { return socket ? socket->Listen(backlog) : 0; }
Ref<TSocket> SocketAccept(TSocket* socket, int timeout_ms) {
  return socket ? socket->Accept(timeout_ms) : nullptr;
}
int SocketConnected(TSocket* socket) { return socket ? socket->Connected() : 0; }
int SocketReadAvail(TSocket* socket) { return socket ? socket->ReadAvail() : 0; }
int SocketLocalIP(TSocket* socket) { return socket ? socket->LocalIp() : 0; }
int SocketLocalPort(TSocket* socket) { return socket ? socket->LocalPort() : 0; }
int SocketRemoteIP(TSocket* socket) { return socket ? socket->RemoteIp() : 0; }
int SocketRemotePort(TSocket* socket) { return socket ? socket->RemotePort() : 0; }
