// Helpers for driving several replication hosts in one test: syncing them in
// turns, gathering what each sync reported, and a bare ENet client that sends
// and receives raw packets.
#pragma once

#include <arpa/inet.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "net/gnet.h"
#include "net/net_module.h"

using Bytes = std::vector<uint8_t>;

// What the syncs of one host reported, gathered over many syncs.
struct Seen {
  GNetObjectList created, modified, closed, messages;
};

class GNetRig {
 public:
  void Add(TGNetHost* host) { seen_[host]; }
  const Seen& seen(TGNetHost* host) { return seen_[host]; }
  void Forget() {
    for (auto& [host, s] : seen_) s = Seen();
  }

  void SyncAll() {
    for (auto& [host, s] : seen_) {
      GNetSync(host);
      Append(s.created, GNetObjects(host, 1));
      Append(s.modified, GNetObjects(host, 2));
      Append(s.closed, GNetObjects(host, 3));
      Append(s.messages, GNetMessages(host));
    }
    for (const auto& extra : extras_) extra();
  }

  // Syncs every host (and runs the extra steps) until `done` or the time is up.
  bool Until(const std::function<bool()>& done, int timeout_ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
      SyncAll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Syncs for a while whatever happens (to show that something does not).
  void Settle(int ms = 150) {
    Until([] { return false; }, ms);
  }

  // Something else to service on every round (a raw client).
  void AddStep(std::function<void()> step) { extras_.push_back(std::move(step)); }

 private:
  static void Append(GNetObjectList& to, const GNetObjectList& from) {
    to.insert(to.end(), from.begin(), from.end());
  }
  std::map<TGNetHost*, Seen> seen_;
  std::vector<std::function<void()>> extras_;
};

// A listening host on an ephemeral loopback port.
inline Ref<TGNetHost> ListeningHost() {
  InitNet();
  Ref<TGNetHost> host = CreateGNetHost();
  if (!GNetListen(host, 0, "127.0.0.1")) return nullptr;
  return host;
}

// Connects `client` while another thread keeps the server syncing (the
// handshake needs both ends serviced). The server's reports are dropped.
inline int ConnectServed(TGNetHost* client, TGNetHost* server, int timeout_ms = 3000) {
  std::atomic<bool> stop{false};
  std::thread serving([&] {
    while (!stop) {
      GNetSync(server);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const int ok = GNetConnect(client, "127.0.0.1", GNetHostPort(server), timeout_ms);
  // Let the server take the connect event before it is handed back.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  serving.join();
  return ok;
}

// A bare ENet client: sends whatever bytes a test gives it and keeps every
// packet it receives.
class RawClient {
 public:
  explicit RawClient(int port) {
    InitNet();
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address;
    address.host = htonl(0x7F000001);
    address.port = enet_uint16(port);
    peer_ = enet_host_connect(host_, &address, 1, 0);
  }
  ~RawClient() {
    if (peer_ && connected_) enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(host_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void Service() {
    ENetEvent e;
    while (enet_host_service(host_, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) connected_ = false;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        received_.emplace_back(e.packet->data, e.packet->data + e.packet->dataLength);
        enet_packet_destroy(e.packet);
      }
    }
  }
  void Send(const Bytes& bytes) {
    enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  bool connected() const { return connected_; }
  std::vector<Bytes>& received() { return received_; }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  std::vector<Bytes> received_;
};
