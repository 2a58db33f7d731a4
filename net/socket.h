// IPv4 TCP and UDP sockets over the platform's BSD socket calls.
//
// Addresses are ints in host order with the first number of the dotted form in
// the top byte (127.0.0.1 is 0x7F000001); ports are 0 ... 65535, and anything
// outside that range is refused rather than truncated. Every platform failure
// comes back as 0 or null; nothing is raised. Only Connect, Send, Recv and
// Accept with a timeout block.
//
// Send and Recv return 0 both at the end of a connection and on a failure; the
// two are told apart by LastError(), which holds the platform's error number of
// the last failed transfer and 0 after a transfer or an orderly end.
#pragma once

#include "core/object.h"

// The socket layer's exception type ("Internal socket error").
class TSocketException : public Object {
 public:
  std::string ToString() const override;
};

class TSocket : public Object {
 public:
  // Platform descriptor (0 is a valid one); -1 after Close.
  int _socket = -1;
  // 1: Close releases the descriptor.
  int _autoClose = 0;
  int _localIp = -1;
  int _localPort = -1;
  // 0 while there is no peer.
  int _remoteIp = -1;
  int _remotePort = -1;
  // The platform's error number of the last failed Send or Recv, else 0.
  int _lastError = 0;

  // Null for a negative descriptor.
  static Ref<TSocket> Create(int descriptor, int autoClose);
  // New sockets that own their descriptor; null when the platform refuses.
  static Ref<TSocket> CreateTCP();
  static Ref<TSocket> CreateUDP();

  // Releases the descriptor when it is still owned.
  ~TSocket() override;

  // Bytes moved, or 0 at the end of the connection, on failure and once closed.
  virtual int Send(const void* buffer, int count, int flags = 0);
  virtual int Recv(void* buffer, int count, int flags = 0);
  virtual void Close();
  // 1 while the peer may still send. A connected stream socket that is readable
  // with nothing waiting has been closed by its peer: it is closed and 0 comes
  // back. A listening socket with connections waiting, or a datagram socket, is
  // readable for other reasons and stays open.
  virtual int Connected();
  // Binds to `port` of every local address, or of `ip` when it is not 0.
  virtual int Bind(int port, int ip = 0);
  virtual int Connect(int ip, int port);
  virtual int Listen(int backlog);
  // Waits up to timeout_ms (negative: without limit) for a connection; null
  // when none came or the accept failed.
  virtual Ref<TSocket> Accept(int timeout_ms);
  // Bytes waiting to be read; 0 on failure.
  virtual int ReadAvail();
  virtual void SetTCPNoDelay(int flag);
  virtual int Socket() const { return _socket; }
  virtual int LocalIp() const { return _localIp; }
  virtual int LocalPort() const { return _localPort; }
  virtual int RemoteIp() const { return _remoteIp; }
  virtual int RemotePort() const { return _remotePort; }
  virtual void UpdateLocalName();
  virtual void UpdateRemoteName();
  int LastError() const { return _lastError; }

 private:
  // A connected (not listening) stream socket, whose readable-but-empty state
  // means the peer closed.
  bool IsConnectedStream() const;
};

// Free forms; a null socket gives 0 or null.
Ref<TSocket> CreateTCPSocket();
Ref<TSocket> CreateUDPSocket();
void CloseSocket(TSocket* socket);
int BindSocket(TSocket* socket, int port, int ip = 0);
int ConnectSocket(TSocket* socket, int ip, int port);
int SocketListen(TSocket* socket, int backlog);
Ref<TSocket> SocketAccept(TSocket* socket, int timeout_ms);
int SocketConnected(TSocket* socket);
int SocketReadAvail(TSocket* socket);
int SocketLocalIP(TSocket* socket);
int SocketLocalPort(TSocket* socket);
int SocketRemoteIP(TSocket* socket);
int SocketRemotePort(TSocket* socket);
