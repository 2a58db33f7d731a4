/*
 * Fetches "http::" locations through ReadStream against a one-connection loopback server, and
 * checks both the request head the server received and the body the stream gives back. HttpServer
 * stores every byte up to the first blank line and answers with a fixed response. Each test calls
 * Join on the server before it reads `http.request`, so the handler thread has finished writing
 * it. Further tests check that control characters are refused before any connection is made, that
 * cut or oversized heads and dropped connections are handled, and that ReadHttpResponseHead parses
 * heads from an in-memory stream.
 */
#include "net/http_stream.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "media/streams.h"
#include "net/net_module.h"
#include "tests/net/loopback_server.h"

namespace {

class HttpStreamTest : public testing::Test {
 protected:
  // Both modules are set up before every test, because each test here goes through ReadStream.
  void SetUp() override {
    InitMedia();
    InitNet();
  }
};

// Every byte the stream gives until it reports its end.
std::string ReadToEnd(TStream* s) {
  std::string body;
  char buf[256];
  while (!s->Eof()) {
    const int n = s->Read(buf, sizeof buf);
    // A zero or negative Read also ends the loop, so a stream that gives nothing but never reports
    // Eof cannot spin forever.
    if (n <= 0) break;
    body.append(buf, size_t(n));
  }
  return body;
}

// A server that records the request head and answers with `response`.
struct HttpServer {
  // `request` is declared before `server`, so it exists before the handler thread starts. Members
  // are destroyed in reverse order, so the server's destructor joins that thread before `request`
  // goes away.
  std::string request;
  LoopbackServer server;
  explicit HttpServer(const std::string& response)
      : server([this, response](int fd) {
          // This runs on the server thread. Reading `request` is only sound after server.Join().
          request = ReceiveUntil(fd, "\r\n\r\n");
          SendAll(fd, response);
        }) {}
  // The same text serves as the location's host part and as the expected Host header.
  std::string Host() const { return "127.0.0.1:" + std::to_string(server.port()); }
};

TEST_F(HttpStreamTest, GetSendsTheRequestAndReadsTheBody) {
  // Content-Length 10 matches the ten bytes of "hello body".
  HttpServer http("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n\r\nhello body");
  Ref<TStream> s = ReadStream("http::" + http.Host() + "/index.html");
  ASSERT_TRUE(s);
  EXPECT_EQ(ReadToEnd(s), "hello body");
  http.server.Join();
  // The whole request is an HTTP/1.0 request line plus one Host header, with nothing else.
  EXPECT_EQ(http.request, "GET /index.html HTTP/1.0\r\nHost: " + http.Host() + "\r\n\r\n");
}

TEST_F(HttpStreamTest, APathWithoutSlashAsksForTheRoot) {
  HttpServer http("HTTP/1.0 200 OK\r\n\r\nroot");
  // An upper-case scheme is accepted, and a location with no path asks for "/".
  Ref<TStream> s = ReadStream("HTTP::" + http.Host());
  ASSERT_TRUE(s);
  EXPECT_EQ(ReadToEnd(s), "root");
  http.server.Join();
  EXPECT_EQ(http.request, "GET / HTTP/1.0\r\nHost: " + http.Host() + "\r\n\r\n");
}

TEST_F(HttpStreamTest, AnErrorStatusStillGivesItsBody) {
  // The head ends its lines with a bare LF while the body uses CRLF, and ReadLine splits both. A
  // 404 status still yields a stream.
  HttpServer http("HTTP/1.0 404 Not Found\nServer: test\n\nmissing\r\nsecond line");
  Ref<TStream> s = ReadStream("http::" + http.Host() + "/nothing/here");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->ReadLine(), "missing");
  EXPECT_EQ(s->ReadLine(), "second line");
  http.server.Join();
  EXPECT_EQ(http.request, "GET /nothing/here HTTP/1.0\r\nHost: " + http.Host() + "\r\n\r\n");
}

TEST_F(HttpStreamTest, ControlCharactersAreRefusedBeforeConnecting) {
  const std::vector<std::string> tails = {
      "/a\r\nX-Injected: 1", "/a\nb", "/\r", "/tab\there", "/nul" + std::string(1, '\0') + "byte",
  };
  for (const std::string& tail : tails) {
    // A 200 wait lets the poll give up quickly, since no client should connect.
    LoopbackServer server([](int) {}, 200);
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_FALSE(ReadStream("http::" + host + tail));
    server.Join();
    // accepted() stays false only if ReadStream rejected the location before it connected.
    EXPECT_FALSE(server.accepted()) << tail;
  }
  LoopbackServer server([](int) {}, 200);
  // Control characters in the host part, and a space before the colon, are refused as well. Both
  // attempts share one server.
  EXPECT_FALSE(ReadStream("http::127.0.0.1:" + std::to_string(server.port()) + "\r\nX: 1/"));
  EXPECT_FALSE(ReadStream("http::127.0.0.1 :" + std::to_string(server.port()) + "/"));
  server.Join();
  EXPECT_FALSE(server.accepted());
}

TEST_F(HttpStreamTest, AHeadThatNeverEndsGivesNoStream) {
  // The server closes without ever sending the blank line, so the head is never complete.
  HttpServer cut("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n");
  EXPECT_FALSE(ReadStream("http::" + cut.Host() + "/"));

  std::string endless = "HTTP/1.0 200 OK\r\n";
  while (endless.size() < size_t(2 * kMaxHttpHeadBytes)) endless += "X-Padding: aaaaaaaaaaaaaaaaaaaaaaaa\r\n";
  HttpServer huge(endless + "\r\nbody");
  EXPECT_FALSE(ReadStream("http::" + huge.Host() + "/"));

  // An unresolvable host, an empty host and port 99999 (above 65535) each give no stream.
  EXPECT_FALSE(ReadStream("http::no-such-host.invalid/"));
  EXPECT_FALSE(ReadStream("http::/path"));
  EXPECT_FALSE(ReadStream("http::127.0.0.1:99999/"));
}

TEST_F(HttpStreamTest, AConnectionDroppedMidBodyEndsTheStream) {
  LoopbackServer server([](int fd) {
    ReceiveUntil(fd, "\r\n\r\n");
    // Only 10 of the promised 100 body bytes are sent before the reset.
    SendAll(fd, "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
    // A reset rather than an orderly end.
    const linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  });
  Ref<TStream> s = ReadStream("http::127.0.0.1:" + std::to_string(server.port()) + "/big");
  ASSERT_TRUE(s);
  server.Join();
  const std::string body = ReadToEnd(s);
  // The body must be a prefix of the 10 bytes sent. It may be shorter, since data that was not yet
  // read can be lost to a reset.
  EXPECT_EQ(body, std::string("0123456789").substr(0, body.size()));
  EXPECT_EQ(s->Eof(), 1);
  // Once at its end, the stream throws on a byte read instead of returning one.
  EXPECT_THROW(s->ReadByte(), TStreamReadException);
}

TEST(HttpResponseHead, ParsesHeadsFromBytes) {
  // `complete` records whether the blank line was reached. `headers` counts header lines, and
  // `body` is whatever the stream still holds after the head.
  const struct {
    std::string bytes;
    bool complete;
    const char* status_line;
    int status;
    int headers;
    const char* body;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nA: 1\r\nB: 2\r\n\r\nbody", true, "HTTP/1.0 200 OK", 200, 2, "body"},
      {"HTTP/1.1 404 Not Found\n\n", true, "HTTP/1.1 404 Not Found", 404, 0, ""},
      {"HTTP/1.0 301\r\n\r\nx", true, "HTTP/1.0 301", 301, 0, "x"},
      {std::string("HTTP/1.0 204 Empty\0\0rest", 24), true, "HTTP/1.0 204 Empty", 204, 0, "rest"},
      {"\r\nbody", true, "", 0, 0, "body"},
      {"HTTP/1.0 2x0 Odd\r\n\r\n", true, "HTTP/1.0 2x0 Odd", 0, 0, ""},
      {"HTTP/1.0 2000 Long\r\n\r\n", true, "HTTP/1.0 2000 Long", 0, 0, ""},
      {"FTP/1.0 200 OK\r\n\r\n", true, "FTP/1.0 200 OK", 0, 0, ""},
      {"HTTP/1.0 200 OK\r\nA: 1", false, "HTTP/1.0 200 OK", 200, 0, ""},
      {"", false, "", 0, 0, ""},
  };
  // The cases show that NUL bytes end lines like CR or LF. Status is 0 when the code is not three
  // digits or the line does not start with "HTTP/". An unfinished head still reports its status
  // but counts no partial header line.
  for (const auto& c : cases) {
    Ref<TRamStream> s = TRamStream::Create(c.bytes.data(), int(c.bytes.size()));
    const HttpResponseHead head = ReadHttpResponseHead(*s);
    EXPECT_EQ(head.complete, c.complete) << c.bytes;
    EXPECT_EQ(head.status_line, c.status_line) << c.bytes;
    EXPECT_EQ(head.status, c.status) << c.bytes;
    EXPECT_EQ(head.header_lines, c.headers) << c.bytes;
    // Reading the rest shows exactly where ReadHttpResponseHead left the stream.
    EXPECT_EQ(ReadToEnd(s), c.body) << c.bytes;
  }
}

TEST(HttpResponseHead, StopsAtTheBound) {
  std::string bytes = "HTTP/1.0 200 OK\r\n" + std::string(kMaxHttpHeadBytes, 'a') + "\r\n\r\n";
  Ref<TRamStream> s = TRamStream::Create(bytes.data(), int(bytes.size()));
  // The 17-byte status line plus kMaxHttpHeadBytes 'a's passes the bound before the line ends, and
  // reading stops exactly at the bound.
  EXPECT_FALSE(ReadHttpResponseHead(*s).complete);
  EXPECT_EQ(s->Pos(), kMaxHttpHeadBytes);
  // Right at the bound still counts.
  bytes = "HTTP/1.0 200 OK\r\n" + std::string(kMaxHttpHeadBytes - 21, 'a') + "\r\n\r\n";
  s = TRamStream::Create(bytes.data(), int(bytes.size()));
  EXPECT_TRUE(ReadHttpResponseHead(*s).complete);
  EXPECT_EQ(s->Pos(), kMaxHttpHeadBytes);
}

}  // namespace
