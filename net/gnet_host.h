// A host of replicated objects, on ENet's reliable UDP.
//
// Hosts form a star: a server listens, clients connect, and the server relays
// what each client announces to the others under its own ids. Nothing travels
// except inside Sync (and Connect while it waits), which never blocks: it sends
// the local objects' changes, then handles every event ENet has, and leaves in
// the created / modified / closed / message lists what the peers did.
//
// Everything a peer sends is checked before use: a packet that is too short,
// has an unknown state, or whose slots do not decode is dropped whole; a modify
// or close only reaches an object that very peer created; a peer holds at most
// `_peerObjectLimit` objects here, and the peers together never take the last
// kGNetHostReservedIds free ids, which stay for the host's own objects; the sync handles at most kGNetMaxEventsPerSync events and goes on for
// the other peers whatever one of them sends.
#pragma once

#include <enet/enet.h>

#include <deque>
#include <vector>

#include "core/object.h"
#include "net/gnet_object.h"
#include "net/gnet_peer.h"

// A host serves at most this many peers.
inline constexpr int kGNetMaxPeers = 32;
// Objects one peer may hold on a host unless the application sets another bound.
inline constexpr int kGNetDefaultPeerObjectLimit = 1024;
// Ids that remote peers together can never take: they stay free for the
// host's own objects however many peers fill their shares.
inline constexpr int kGNetHostReservedIds = 512;
// Events one sync handles; the rest waits in ENet for the next sync.
inline constexpr int kGNetMaxEventsPerSync = 65536;

using GNetObjectList = std::vector<Ref<TGNetObject>>;

class TGNetHost : public Object {
 public:
  ENetHost* _enetHost = nullptr;
  std::deque<ENetEvent> _enetEvents;
  std::vector<Ref<TGNetPeer>> _peers;
  // Every local and remote object, in the order they were added.
  GNetObjectList _objects;
  GNetObjectList _created, _modified, _closed, _messages;
  std::vector<Ref<TGNetObject>> _idMap = std::vector<Ref<TGNetObject>>(kGNetIdCount);
  int _peerObjectLimit = kGNetDefaultPeerObjectLimit;

  static Ref<TGNetHost> Create();
  ~TGNetHost() override;

  // Collects what ENet has without waiting (up to the per-sync bound).
  virtual void UpdateENetEvents();
  virtual void Sync();
  // Disconnects every peer, then flushes and destroys the ENet host.
  virtual void Close();
  // Sends to every peer but `except`; a peer that refuses (it is going away) is
  // skipped.
  virtual void BroadCast(const TGNetMsg& msg, const TGNetPeer* except);
  virtual TGNetPeer* AddPeer(ENetPeer* peer);
  virtual const GNetObjectList& Objects() const { return _objects; }
  virtual const std::vector<Ref<TGNetPeer>>& Peers() const { return _peers; }
  virtual const GNetObjectList& ObjectsCreated() const { return _created; }
  virtual const GNetObjectList& ObjectsModified() const { return _modified; }
  virtual const GNetObjectList& ObjectsClosed() const { return _closed; }
  // A local object with the lowest free id; "Out of GNet object IDs" when none.
  virtual Ref<TGNetObject> CreateObject();
  virtual Ref<TGNetObject> CreateMessage();
  // Sends the message's slots to the owner of `to`; nothing for a local target.
  // "ENet errror" when ENet refuses.
  virtual void SendGNetMessage(TGNetObject* msg, TGNetObject* to);
  virtual int AllocId();
  virtual void MapObject(TGNetObject* o);
  virtual void UnmapObject(TGNetObject* o);
  // An ENet host on `port` of every local address (or of `ip`), for at most
  // kGNetMaxPeers peers. 0 when there already is one or it cannot be made.
  virtual int Listen(int port, int ip = 0);
  // Connects to ip:port, waiting up to timeout_ms; 1 once connected. On
  // failure the host is left without an ENet host, so it may try again.
  virtual int Connect(int ip, int port, int timeout_ms);

  // Handles one packet from `peer` (what a receive event does).
  void Receive(TGNetPeer* peer, const uint8_t* bytes, size_t size);
  // The port the ENet host is bound to; 0 without one.
  int Port() const;

 private:
  // The lowest free id, or 0.
  int FreeId() const;
  TGNetObject* IdObject(int id) const;
  void HandleEvent(const ENetEvent& event);
  void PeerGone(TGNetPeer* peer);
  bool Service(int wait_ms);
  void DropEvents();
};
