// A stream over a socket, and the "tcp" protocol: tcp::host:port opens a
// connected socket stream (port 80 when none is given).
//
// Read and Write are the socket's Recv and Send. Once the peer has closed and
// nothing is left to read, Eof closes the stream; a closed stream reads nothing
// (end of data) and writes nothing (so WriteBytes raises the stream write error).
#pragma once

#include <string>

#include "media/stream.h"
#include "media/stream_factory.h"
#include "net/socket.h"

class TSocketStream : public TStream {
 public:
  Ref<TSocket> _socket;
  // 1: closing the stream closes the socket.
  int _autoClose = 0;

  // Null for a null socket.
  static Ref<TSocketStream> Create(TSocket* socket, int autoClose);
  // A TCP connection to host:port; null when the name does not resolve, the
  // port is out of range or the connection fails.
  static Ref<TSocketStream> CreateClient(const std::string& host, int port);

  ~TSocketStream() override;

  int Read(void* buf, int count) override;
  int Write(const void* buf, int count) override;
  int Eof() const override;
  int Close() override;
  virtual TSocket* Socket() const { return _socket.get(); }
};

Ref<TSocketStream> CreateSocketStream(TSocket* socket, int autoClose);
TSocket* SocketStreamSocket(TSocketStream* stream);

// Splits a "tcp" path into host and port: "host:port" (the port read as a
// number the way text streams read one) or "host" for port 80. False when the
// port lies outside 0 ... 65535.
bool SplitTcpLocation(const std::string& path, std::string& host, int& port);

class TSocketStreamFactory : public TStreamFactory {
 public:
  Ref<TStream> CreateStream(const StreamLocation& url, const std::string& proto, const std::string& path,
                            int readable, int writeable) override;
};
