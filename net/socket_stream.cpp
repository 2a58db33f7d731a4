/*
 * Adapts a TSocket to TStream and registers the "tcp" protocol. CreateClient resolves the host,
 * connects an owned TCP socket and wraps it. Read and Write forward to Recv and Send. Eof asks the
 * socket's Connected, which may close it, and then closes the stream too. SplitTcpLocation also
 * serves the http factory.
 */
#include "net/socket_stream.h"

#include <cctype>
#include <cstdint>

#include "net/host_address.h"

Ref<TSocketStream> TSocketStream::Create(TSocket* socket, int autoClose) {
  if (!socket) return nullptr;
  Ref<TSocketStream> s = MakeRef<TSocketStream>();
  s->_socket = socket;
  s->_autoClose = autoClose;
  return s;
}

Ref<TSocketStream> TSocketStream::CreateClient(const std::string& host, int port) {
  const int ip = HostIp(host, 0);
  // HostIp gives 0 when the name does not resolve, so 0 is taken as failure.
  if (ip == 0) return nullptr;
  Ref<TSocket> socket = TSocket::CreateTCP();
  if (!socket) return nullptr;
  if (!socket->Connect(ip, port)) {
    // Releases the descriptor now rather than when the last reference goes.
    socket->Close();
    return nullptr;
  }
  return Create(socket, 1);
}

TSocketStream::~TSocketStream() { Close(); }

// 0 means end or failure; the socket's LastError tells them apart.
int TSocketStream::Read(void* buf, int count) { return _socket ? _socket->Recv(buf, count, 0) : 0; }

int TSocketStream::Write(const void* buf, int count) { return _socket ? _socket->Send(buf, count, 0) : 0; }

int TSocketStream::Eof() const {
  if (!_socket) return 1;
  if (_socket->Connected()) return 0;
  // The peer is gone and nothing is left: the stream closes itself, as the
  // socket already did.
  const_cast<TSocketStream*>(this)->Close();
  return 1;
}

int TSocketStream::Close() {
  if (_socket) {
    // A socket passed in with autoClose 0 stays open; the stream only lets go of it.
    if (_autoClose) _socket->Close();
    _socket = nullptr;
  }
  return 0;
}

Ref<TSocketStream> CreateSocketStream(TSocket* socket, int autoClose) {
  return TSocketStream::Create(socket, autoClose);
}

TSocket* SocketStreamSocket(TSocketStream* stream) { return stream ? stream->Socket() : nullptr; }

namespace {

// Leading blanks, a sign, then "$" hexadecimal, "%" binary or decimal digits up
// to the first other character; no digits is 0. The value saturates so that a
// long run of digits cannot overflow.
int64_t NumberFromText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$')
    base = 16, ++i;
  else if (i < text.size() && text[i] == '%')
    base = 2, ++i;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int c = std::tolower(static_cast<unsigned char>(text[i]));
    // Any other character maps to `base` and ends the number, so "80x" reads as 80, "$1F" as 31
    // and "%101" as 5.
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : base;
    if (digit >= base) break;
    // Past 2^40 further digits are dropped, far below the int64 limit yet still above any valid
    // port.
    value = value > (int64_t(1) << 40) ? value : value * base + digit;
  }
  return negative ? -value : value;
}

}  // namespace

bool SplitTcpLocation(const std::string& path, std::string& host, int& port) {
  const size_t colon = path.find(':');
  host = path.substr(0, colon);
  if (colon == std::string::npos) {
    // No colon: the whole path is the host, on port 80.
    port = 80;
    return true;
  }
  const int64_t value = NumberFromText(path.substr(colon + 1));
  // "h:99999" is refused; "h:8080" gives host "h" and port 8080.
  if (value < 0 || value > 65535) return false;
  port = int(value);
  return true;
}

Ref<TStream> TSocketStreamFactory::CreateStream(const StreamLocation&, const std::string& proto,
                                                const std::string& path, int, int) {
  if (proto != "tcp") return nullptr;
  std::string host;
  int port = 0;
  if (!SplitTcpLocation(path, host, port)) return nullptr;
  // The port may be 0 when the text after the colon has no digits.
  return TSocketStream::CreateClient(host, port);
}
