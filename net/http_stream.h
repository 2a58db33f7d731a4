// The "http" protocol: http::host/path sends an HTTP/1.0 GET for /path with a
// Host header and returns the connection positioned at the response body. The
// status is not judged: an error response's body reads like any other.
//
// The host part may carry a port (host:port, else 80). The response head is
// read with a bound: a head that does not end within kMaxHttpHeadBytes, or a
// connection that closes before the head ends, gives no stream. A location
// whose host or path holds a control character (CR, LF, ...) is refused before
// anything is sent, so nothing can be slipped into the request.
#pragma once

#include <string>

#include "media/stream.h"
#include "media/stream_factory.h"

// Bytes a response's status line and headers may take, line ends included.
inline constexpr int kMaxHttpHeadBytes = 64 * 1024;

struct HttpResponseHead {
  // The empty line that ends the head arrived within the bound.
  bool complete = false;
  std::string status_line;
  // The three-digit code of the status line; 0 when it has none.
  int status = 0;
  int header_lines = 0;
};

// Reads the status line and headers from `stream`, leaving it at the body.
// Lines end at LF (or a NUL byte); CR bytes are dropped.
HttpResponseHead ReadHttpResponseHead(TStream& stream);

class THTTPStreamFactory : public TStreamFactory {
 public:
  Ref<TStream> CreateStream(const StreamLocation& url, const std::string& proto, const std::string& path,
                            int readable, int writeable) override;
};
