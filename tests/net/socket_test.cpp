#include "net/socket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "net/host_address.h"

namespace {

constexpr int kLoopback = 0x7F000001;

// Waits until the descriptor has something to read (or its peer is gone).
void WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A result of 1 means the single descriptor is ready. A timeout gives 0 and fails the assertion,
  // which returns from this helper only.
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
}

// A listening TCP socket on an ephemeral loopback port.
Ref<TSocket> Listener() {
  Ref<TSocket> s = TSocket::CreateTCP();
  EXPECT_TRUE(s);
  EXPECT_EQ(s->Bind(0, kLoopback), 1);
  EXPECT_EQ(s->Listen(4), 1);
  return s;
}

struct Pair {
  Ref<TSocket> listener, client, server;
};

Pair ConnectedPair() {
  Pair p;
  p.listener = Listener();
  p.client = TSocket::CreateTCP();
  // Connect can finish before Accept, because the listen backlog lets the kernel complete the
  // handshake first.
  EXPECT_EQ(p.client->Connect(kLoopback, p.listener->LocalPort()), 1);
  p.server = p.listener->Accept(5000);
  EXPECT_TRUE(p.server);
  return p;
}

TEST(HostAddress, DottedFormsAndIntsAgree) {
  const struct {
    uint32_t ip;
    const char* dotted;
  } cases[] = {
      {0x0A010203, "10.1.2.3"},      {0x7F000001, "127.0.0.1"},       {0, "0.0.0.0"},
      {0xC0A800FE, "192.168.0.254"}, {0xFFFFFFFF, "255.255.255.255"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DottedIP(int(c.ip)), c.dotted);
    EXPECT_EQ(HostIp(c.dotted, 0), int(c.ip)) << c.dotted;
    EXPECT_EQ(HostIps(c.dotted), std::vector<int>{int(c.ip)});
  }
}

TEST(HostAddress, MissingEntriesGiveZeroOrNothing) {
  // The second argument picks one of the resolved addresses, and any index besides 0 on a
  // single-address name gives 0.
  EXPECT_EQ(HostIp("10.1.2.3", 1), 0);
  EXPECT_EQ(HostIp("10.1.2.3", -1), 0);
  EXPECT_TRUE(HostIps("no-such-host.invalid").empty());
  EXPECT_TRUE(HostIps("").empty());
  EXPECT_EQ(HostIp("no-such-host.invalid", 0), 0);
}

TEST(HostAddress, LoopbackNamesResolveBothWays) {
  const std::vector<int> ips = HostIps("localhost");
  EXPECT_NE(std::find(ips.begin(), ips.end(), kLoopback), ips.end());
  EXPECT_EQ(HostName(kLoopback), "localhost");
}

TEST(Socket, ConnectsAcceptsAndKnowsBothEnds) {
  Ref<TSocket> listener = Listener();
  EXPECT_EQ(listener->LocalIp(), kLoopback);
  EXPECT_GT(listener->LocalPort(), 0);
  // A listener that never connected reports 0 for the remote end. After a self-close the socket
  // reports -1 instead.
  EXPECT_EQ(listener->RemoteIp(), 0);
  EXPECT_EQ(listener->RemotePort(), 0);
  // Nothing is waiting: no connection, at once.
  EXPECT_FALSE(listener->Accept(0));

  Ref<TSocket> client = TSocket::CreateTCP();
  ASSERT_EQ(client->Connect(kLoopback, listener->LocalPort()), 1);
  EXPECT_EQ(client->RemoteIp(), kLoopback);
  EXPECT_EQ(client->RemotePort(), listener->LocalPort());
  EXPECT_GT(client->LocalPort(), 0);

  // A listening socket that is readable because a connection waits is not a
  // closed connection.
  WaitReadable(listener->Socket());
  // Readable because a connection is pending, the listener still counts as connected and keeps its
  // descriptor.
  EXPECT_EQ(listener->Connected(), 1);
  EXPECT_GE(listener->Socket(), 0);

  Ref<TSocket> server = listener->Accept(5000);
  ASSERT_TRUE(server);
  EXPECT_EQ(server->_autoClose, 1);
  EXPECT_EQ(server->RemotePort(), client->LocalPort());
  EXPECT_EQ(server->LocalPort(), listener->LocalPort());

  EXPECT_EQ(client->Send("hello", 5), 5);
  WaitReadable(server->Socket());
  // ReadAvail counts the five pending bytes and drops to 0 once Recv drains them. `got` is
  // zero-filled so EXPECT_STREQ finds a terminator.
  EXPECT_EQ(server->ReadAvail(), 5);
  char got[8] = {};
  EXPECT_EQ(server->Recv(got, 8), 5);
  EXPECT_STREQ(got, "hello");
  EXPECT_EQ(server->ReadAvail(), 0);
}

TEST(Socket, StaysConnectedWhileUnreadDataWaits) {
  Pair p = ConnectedPair();
  EXPECT_EQ(p.server->Connected(), 1);
  ASSERT_EQ(p.client->Send("abc", 3), 3);
  p.client->Close();
  WaitReadable(p.server->Socket());
  // Wait for the close to arrive behind the data.
  pollfd probe{p.server->Socket(), POLLRDHUP, 0};
  ASSERT_EQ(::poll(&probe, 1, 5000), 1);
  // With unread data, the socket reports connected even though the peer's close has arrived.
  EXPECT_EQ(p.server->Connected(), 1);
  char got[3];
  EXPECT_EQ(p.server->Recv(got, 3), 3);
  // Draining the last byte after the peer's close makes the socket close itself, so every address
  // query then gives -1.
  EXPECT_EQ(p.server->Connected(), 0);
  EXPECT_EQ(p.server->Socket(), -1);
  EXPECT_EQ(p.server->LocalIp(), -1);
  EXPECT_EQ(p.server->LocalPort(), -1);
  EXPECT_EQ(p.server->RemoteIp(), -1);
  EXPECT_EQ(p.server->RemotePort(), -1);
  // A closed socket fails harmlessly.
  EXPECT_EQ(p.server->Send("x", 1), 0);
  EXPECT_EQ(p.server->Recv(got, 1), 0);
  EXPECT_EQ(p.server->Connected(), 0);
  EXPECT_EQ(p.server->ReadAvail(), 0);
  p.server->Close();
}

TEST(Socket, EndOfDataAndResetAreToldApart) {
  Pair orderly = ConnectedPair();
  orderly.client->Close();
  char c;
  // An orderly close reads as 0 bytes with LastError 0. A reset reads as 0 bytes with ECONNRESET,
  // which tells the two apart.
  EXPECT_EQ(orderly.server->Recv(&c, 1), 0);
  EXPECT_EQ(orderly.server->LastError(), 0);

  Pair reset = ConnectedPair();
  // Closing with a zero linger time sends a reset instead of an orderly end.
  const linger hard{1, 0};
  ASSERT_EQ(::setsockopt(reset.client->Socket(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  reset.client->Close();
  WaitReadable(reset.server->Socket());
  EXPECT_EQ(reset.server->Recv(&c, 1), 0);
  EXPECT_EQ(reset.server->LastError(), ECONNRESET);
  // The failed peer also refuses sends, without a signal.
  EXPECT_EQ(reset.server->Send("x", 1), 0);
  EXPECT_NE(reset.server->LastError(), 0);
}

TEST(Socket, PortsOutsideTheRangeAreRefused) {
  Ref<TSocket> s = TSocket::CreateTCP();
  // Each of these ports is outside 0–65535, so Bind and Connect both refuse it. The socket is
  // never bound, so LocalPort stays 0.
  for (const int port : {-1, 65536, 70000, 1 << 30}) {
    EXPECT_EQ(s->Bind(port), 0) << port;
    EXPECT_EQ(s->Connect(kLoopback, port), 0) << port;
  }
  EXPECT_EQ(s->LocalPort(), 0);
}

TEST(Socket, DescriptorZeroIsAValidDescriptor) {
  // -1 is rejected as a descriptor, while 0 must be accepted.
  EXPECT_FALSE(TSocket::Create(-1, 1));
  Ref<TSocket> listener = Listener();
  Ref<TSocket> client = TSocket::CreateTCP();
  ASSERT_EQ(client->Connect(kLoopback, listener->LocalPort()), 1);
  // Free descriptor 0 so that the accepted connection lands on it.
  const int saved = ::dup(0);
  ASSERT_GE(saved, 0);
  ::close(0);
  Ref<TSocket> server = listener->Accept(5000);
  const int fd = server ? server->Socket() : -2;
  if (server) server->Close();
  ::dup2(saved, 0);
  ::close(saved);
  EXPECT_EQ(fd, 0);
}

TEST(Socket, UdpDatagramsAndEmptyDatagrams) {
  Ref<TSocket> a = TSocket::CreateUDP(), b = TSocket::CreateUDP();
  ASSERT_TRUE(a && b);
  ASSERT_EQ(b->Bind(0, kLoopback), 1);
  ASSERT_EQ(a->Connect(kLoopback, b->LocalPort()), 1);
  EXPECT_EQ(a->Send("ping", 4), 4);
  WaitReadable(b->Socket());
  char got[8] = {};
  EXPECT_EQ(b->Recv(got, 8), 4);
  EXPECT_STREQ(got, "ping");
  // An empty datagram makes the socket readable with nothing counted; a
  // datagram socket has no peer that could have closed.
  ASSERT_EQ(::send(a->Socket(), "", 0, 0), 0);
  WaitReadable(b->Socket());
  EXPECT_EQ(b->Connected(), 1);
  EXPECT_GE(b->Socket(), 0);
}

TEST(Socket, TcpNoDelayIsSet) {
  Ref<TSocket> s = TSocket::CreateTCP();
  int value = -1;
  socklen_t size = sizeof value;
  // Each setting is read back through getsockopt, where any nonzero value means the option is on.
  s->SetTCPNoDelay(1);
  ::getsockopt(s->Socket(), IPPROTO_TCP, TCP_NODELAY, &value, &size);
  EXPECT_NE(value, 0);
  s->SetTCPNoDelay(0);
  ::getsockopt(s->Socket(), IPPROTO_TCP, TCP_NODELAY, &value, &size);
  EXPECT_EQ(value, 0);
}

TEST(Socket, FreeFunctionsForwardAndTakeNull) {
  // The wrappers forward to the TSocket methods. Given null, they return 0 or an empty Ref, and
  // CloseSocket(nullptr) does nothing.
  Ref<TSocket> s = CreateTCPSocket();
  ASSERT_TRUE(s);
  EXPECT_EQ(BindSocket(s, 0, kLoopback), 1);
  EXPECT_EQ(SocketListen(s, 2), 1);
  EXPECT_EQ(SocketLocalIP(s), kLoopback);
  EXPECT_EQ(SocketLocalPort(s), s->LocalPort());
  EXPECT_FALSE(SocketAccept(s, 0));
  EXPECT_EQ(SocketConnected(s), 1);
  CloseSocket(s);
  EXPECT_EQ(SocketConnected(s), 0);
  EXPECT_TRUE(CreateUDPSocket());
  EXPECT_EQ(BindSocket(nullptr, 0), 0);
  EXPECT_EQ(ConnectSocket(nullptr, kLoopback, 1), 0);
  EXPECT_EQ(SocketListen(nullptr, 1), 0);
  EXPECT_FALSE(SocketAccept(nullptr, 0));
  EXPECT_EQ(SocketReadAvail(nullptr), 0);
  EXPECT_EQ(SocketRemoteIP(nullptr), 0);
  EXPECT_EQ(SocketRemotePort(nullptr), 0);
  CloseSocket(nullptr);
  EXPECT_EQ(TSocketException().ToString(), "Internal socket error");
}

}  // namespace
