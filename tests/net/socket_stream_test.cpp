/*
 * Tests the "tcp::" stream protocol and TSocketStream against a one-connection loopback server:
 * location splitting, echoing a line, failures to connect, a peer that closes, and whether closing
 * the stream closes a socket it was given. Tests that depend on the peer's close first call Join
 * on the server and then WaitForPeer, so the close has reached the stream's socket before Eof is
 * checked.
 */
#include "net/socket_stream.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <string>
#include <vector>

#include "media/streams.h"
#include "net/http_stream.h"
#include "net/net_module.h"
#include "tests/net/loopback_server.h"

namespace {

class SocketStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    InitMedia();
    InitNet();
  }
};

std::string TcpLocation(int port) { return "tcp::127.0.0.1:" + std::to_string(port); }

// Waits until the peer's close (or data) has reached the stream's socket.
void WaitForPeer(TSocketStream* stream) {
  // POLLRDHUP reports that the peer has shut its sending side, which is what the Eof checks depend
  // on.
  pollfd p{stream->Socket()->Socket(), POLLRDHUP, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
}

TEST_F(SocketStreamTest, FactoriesJoinTheChainOnceTcpFirst) {
  // A second InitNet after SetUp still leaves one entry per factory, so repeated setup adds no
  // duplicates.
  InitNet();
  // Positions in the chain, newest first.
  std::vector<TStreamFactory*> http, tcp;
  for (TStreamFactory* f = StreamFactories(); f; f = f->_succ) {
    if (dynamic_cast<THTTPStreamFactory*>(f)) http.push_back(f);
    if (dynamic_cast<TSocketStreamFactory*>(f)) tcp.push_back(f);
  }
  ASSERT_EQ(http.size(), 1u);
  ASSERT_EQ(tcp.size(), 1u);
  // With the chain newest first, the HTTP factory was added right after the TCP one.
  EXPECT_EQ(http[0]->_succ, tcp[0]);
  // Each ignores the other's protocol.
  EXPECT_FALSE(http[0]->CreateStream(nullptr, "tcp", "127.0.0.1:1", 1, 1));
  EXPECT_FALSE(tcp[0]->CreateStream(nullptr, "http", "127.0.0.1:1/", 1, 1));
}

TEST_F(SocketStreamTest, EchoThroughTheTcpProtocol) {
  // The server echoes back one line, up to and including its newline.
  LoopbackServer server([](int fd) { SendAll(fd, ReceiveUntil(fd, "\n")); });
  Ref<TStream> s = OpenStream(TcpLocation(server.port()), 1, 1);
  ASSERT_TRUE(s);
  // WriteLine reports success as 1.
  EXPECT_EQ(s->WriteLine("hello over tcp"), 1);
  EXPECT_EQ(s->ReadLine(), "hello over tcp");
  s->Close();
  server.Join();
  EXPECT_TRUE(server.accepted());
}

TEST_F(SocketStreamTest, LocationsSplitIntoHostAndPort) {
  // The cases show port text read as decimal, '$' hex or '%' binary. A missing port defaults to
  // 80, and parsing stops at the first non-digit (" 42x" gives 42, "a:1:2" gives host "a", port
  // 1). Values above 65535, negative values and overflowing values fail.
  const struct {
    const char* path;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"localhost:8080", true, "localhost", 8080},
      {"localhost", true, "localhost", 80},
      {"example:$1F90", true, "example", 8080},
      {"example: 42x", true, "example", 42},
      {"example:%101", true, "example", 5},
      {"example:", true, "example", 0},
      {"a:1:2", true, "a", 1},
      {"example:65535", true, "example", 65535},
      {"example:65536", false, "", 0},
      {"example:-1", false, "", 0},
      {"example:99999999999999999999", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string host;
    // A start of -7 shows that a successful split always writes the port, even when it is 0.
    int port = -7;
    EXPECT_EQ(SplitTcpLocation(c.path, host, port), c.ok) << c.path;
    if (!c.ok) continue;
    EXPECT_EQ(host, c.host) << c.path;
    EXPECT_EQ(port, c.port) << c.path;
  }
}

TEST_F(SocketStreamTest, UnreachableLocationsGiveNoStream) {
  EXPECT_FALSE(ReadStream("tcp::no-such-host.invalid:80"));
  EXPECT_FALSE(ReadStream("tcp::127.0.0.1:70000"));
  EXPECT_FALSE(ReadStream("tcp::"));
  EXPECT_FALSE(TSocketStream::CreateClient("127.0.0.1", 65536));
  EXPECT_FALSE(TSocketStream::Create(nullptr, 1));
  // A port nobody listens on: the connection is refused.
  Ref<TSocket> probe = TSocket::CreateTCP();
  probe->Bind(0, 0x7F000001);
  const int unused = probe->LocalPort();
  probe->Close();
  EXPECT_FALSE(ReadStream(TcpLocation(unused)));
}

TEST_F(SocketStreamTest, PeerClosingWithUnreadData) {
  LoopbackServer server([](int fd) { SendAll(fd, "data"); });
  Ref<TSocketStream> s = TSocketStream::CreateClient("127.0.0.1", server.port());
  ASSERT_TRUE(s);
  server.Join();
  WaitForPeer(s);
  // Eof stays 0 while unread data waits, even though the peer has gone.
  EXPECT_EQ(s->Eof(), 0);
  EXPECT_EQ(s->ReadString(4), "data");
  // Nothing left and the peer gone: the stream closes itself.
  EXPECT_EQ(s->Eof(), 1);
  // After the last byte, the stream drops its socket. Plain reads and writes then return 0, and
  // the byte-sized calls throw.
  EXPECT_EQ(s->Socket(), nullptr);
  char c;
  EXPECT_EQ(s->Read(&c, 1), 0);
  EXPECT_EQ(s->Write("x", 1), 0);
  EXPECT_THROW(s->ReadByte(), TStreamReadException);
  EXPECT_THROW(s->WriteByte(1), TStreamWriteException);
  EXPECT_EQ(s->ReadLine(), "");
  EXPECT_EQ(s->WriteLine("late"), 0);
}

TEST_F(SocketStreamTest, PeerClosingWithoutData) {
  LoopbackServer server([](int) {});
  Ref<TSocketStream> s = TSocketStream::CreateClient("127.0.0.1", server.port());
  ASSERT_TRUE(s);
  server.Join();
  WaitForPeer(s);
  EXPECT_EQ(s->Eof(), 1);
  // Eof keeps answering 1 after the stream has closed itself.
  EXPECT_EQ(s->Eof(), 1);
  EXPECT_THROW(s->ReadInt(), TStreamReadException);
}

TEST_F(SocketStreamTest, ClosingKeepsASocketItDoesNotOwn) {
  LoopbackServer server([](int fd) { ReceiveUntil(fd, "!"); });
  Ref<TSocket> socket = TSocket::CreateTCP();
  ASSERT_EQ(socket->Connect(0x7F000001, server.port()), 1);
  // An ownership flag of 0 lends the socket, so closing the stream only detaches it and the
  // descriptor stays open.
  Ref<TSocketStream> borrowed = CreateSocketStream(socket, 0);
  EXPECT_EQ(SocketStreamSocket(borrowed), socket.get());
  borrowed->Close();
  EXPECT_EQ(SocketStreamSocket(borrowed), nullptr);
  EXPECT_GE(socket->Socket(), 0);
  Ref<TSocketStream> owner = CreateSocketStream(socket, 1);
  // The "!" lets the server's ReceiveUntil return, so the server thread can end.
  owner->WriteBytes("!", 1);
  owner = nullptr;  // destroying the stream closes it, and with it the socket
  EXPECT_EQ(socket->Socket(), -1);
  EXPECT_EQ(SocketStreamSocket(nullptr), nullptr);
}

}  // namespace
