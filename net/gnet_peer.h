// A connected host as seen from this one: its ENet peer and the translation
// between this host's object ids and the peer's ids of the same objects.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/object.h"
#include "net/gnet_wire.h"

// A reliable ENet packet holding the header and `data`; null when ENet cannot
// make one. ENet counts its users, so one packet may go to several peers.
ENetPacket* CreateGNetENetPacket(int state, int id, const std::vector<uint8_t>& data);

class TGNetPeer : public Object {
 public:
  // None after Close.
  ENetPeer* _enetPeer = nullptr;
  // This host's id -> the peer's id, and back; 0 where nothing is mapped.
  std::vector<int> _localToRemote = std::vector<int>(kGNetIdCount, 0);
  std::vector<int> _remoteToLocal = std::vector<int>(kGNetIdCount, 0);
  // How many of the peer's objects are mapped here (bounded by the host).
  int _objectCount = 0;

  static Ref<TGNetPeer> Create(ENetPeer* peer);

  // Asks ENet to disconnect and forgets the ENet peer.
  virtual void Close();
  virtual void MapLocalId(int local, int remote);
  virtual void UnmapLocalId(int local);
  // The message in a packet, or null when the packet is malformed. For a
  // modify or close the id is translated to this host's id, 0 when the peer
  // owns no such object; a creation keeps the peer's id, a message (5) the
  // target's id on this host.
  virtual Ref<TGNetMsg> RecvMsg(const uint8_t* bytes, size_t size);
  // Sends reliably on channel 0; a message (5) travels with the peer's id of
  // its target. 0 when ENet refuses the packet (or there is no ENet peer).
  virtual int SendMsg(const TGNetMsg& msg);
};
