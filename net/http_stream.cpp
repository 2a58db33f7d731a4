/*
 * Sends an HTTP/1.0 GET over a TSocketStream and consumes the response head, leaving the stream at
 * the body. CreateStream splits host from resource, checks them, connects, writes three request
 * lines, then calls ReadHttpResponseHead.
 */
#include "net/http_stream.h"

#include "core/text.h"
#include "net/socket_stream.h"

namespace {

bool HasControlCharacter(const std::string& text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

// The code of "HTTP/x.y NNN reason"; 0 for anything else.
int StatusCode(const std::string& line) {
  const size_t space = line.find(' ');
  // "HTTP/1.0 404 Not Found" has its first space at 8, so the code comes from the characters at 9
  // through 11.
  if (line.compare(0, 5, "HTTP/") != 0 || space == std::string::npos || line.size() < space + 4) return 0;
  int code = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    code = code * 10 + (line[i] - '0');
  }
  // A fourth digit makes it 0: "HTTP/1.1 2000" is rejected.
  return line.size() == space + 4 || line[space + 4] == ' ' ? code : 0;
}

}  // namespace

HttpResponseHead ReadHttpResponseHead(TStream& stream) {
  HttpResponseHead head;
  std::string line;
  bool first = true;
  // Every byte read counts toward the bound, CR and LF included.
  for (int used = 0; used < kMaxHttpHeadBytes; ++used) {
    unsigned char c;
    if (stream.Read(&c, 1) != 1) break;
    if (c == 13) continue;
    if (c != 10 && c != 0) {
      line += char(c);
      continue;
    }
    // A line holding only CR arrives here empty, since CR is dropped, and ends the head.
    if (line.empty()) {
      head.complete = true;
      break;
    }
    if (first) {
      head.status_line = Latin1ToUtf8(line);
      head.status = StatusCode(line);
      first = false;
    } else {
      ++head.header_lines;
    }
    line.clear();
  }
  return head;
}

Ref<TStream> THTTPStreamFactory::CreateStream(const StreamLocation&, const std::string& proto,
                                              const std::string& path, int, int) {
  if (proto != "http") return nullptr;
  const size_t slash = path.find('/');
  const std::string host = path.substr(0, slash);
  // "h:8080/a/b" gives host "h:8080" and resource "/a/b"; with no slash the resource is "/".
  const std::string resource = slash == std::string::npos ? "/" : path.substr(slash);
  if (host.empty() || host.find(' ') != std::string::npos || HasControlCharacter(host) ||
      HasControlCharacter(resource))
    return nullptr;
  std::string name;
  int port = 80;
  // Removes any port for the connection; the Host header keeps it.
  if (!SplitTcpLocation(host, name, port)) return nullptr;
  Ref<TSocketStream> stream = TSocketStream::CreateClient(name, port);
  if (!stream) return nullptr;
  if (!stream->WriteLine("GET " + resource + " HTTP/1.0") || !stream->WriteLine("Host: " + host) ||
      !stream->WriteLine(""))
    return nullptr;
  if (!ReadHttpResponseHead(*stream).complete) return nullptr;
  return stream;
}
