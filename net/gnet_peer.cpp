/*
 * Turns messages into ENet packets with a two-byte header, and keeps per-peer id tables so that
 * each side names objects by its own ids. Modify and close ids are translated to local ids on
 * receipt, and messages (state 5) to the peer's ids on send; MapLocalId and UnmapLocalId keep both
 * tables and _objectCount in step.
 */
#include "net/gnet_peer.h"

#include <cstring>

ENetPacket* CreateGNetENetPacket(int state, int id, const std::vector<uint8_t>& data) {
  ENetPacket* packet = enet_packet_create(nullptr, kGNetHeaderSize + data.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return nullptr;
  // The state sits above the low 12 bits, which hold the id: state 2 with id 5 gives 0x2005,
  // written high byte first as 0x20 then 0x05.
  const uint32_t header = uint32_t(state) << 12 | (uint32_t(id) & 0xFFF);
  packet->data[0] = uint8_t(header >> 8);
  packet->data[1] = uint8_t(header);
  if (!data.empty()) std::memcpy(packet->data + kGNetHeaderSize, data.data(), data.size());
  return packet;
}

Ref<TGNetPeer> TGNetPeer::Create(ENetPeer* peer) {
  Ref<TGNetPeer> p = MakeRef<TGNetPeer>();
  p->_enetPeer = peer;
  return p;
}

void TGNetPeer::Close() {
  if (_enetPeer) enet_peer_disconnect(_enetPeer, 0);
  _enetPeer = nullptr;
}

void TGNetPeer::MapLocalId(int local, int remote) {
  if (local <= 0 || local >= kGNetIdCount || remote <= 0 || remote >= kGNetIdCount) return;
  // Clearing any earlier mapping first keeps _objectCount from counting a remapped local id twice.
  UnmapLocalId(local);
  _localToRemote[size_t(local)] = remote;
  _remoteToLocal[size_t(remote)] = local;
  ++_objectCount;
}

void TGNetPeer::UnmapLocalId(int local) {
  if (local <= 0 || local >= kGNetIdCount) return;
  const int remote = _localToRemote[size_t(local)];
  if (remote == 0) return;
  _localToRemote[size_t(local)] = 0;
  _remoteToLocal[size_t(remote)] = 0;
  --_objectCount;
}

Ref<TGNetMsg> TGNetPeer::RecvMsg(const uint8_t* bytes, size_t size) {
  Ref<TGNetMsg> msg = MakeRef<TGNetMsg>();
  if (!ParseGNetPacket(bytes, size, *msg)) return nullptr;
  if (msg->state == 2 || msg->state == 3) msg->id = _remoteToLocal[size_t(msg->id)];
  return msg;
}

int TGNetPeer::SendMsg(const TGNetMsg& msg) {
  if (!_enetPeer) return 0;
  const int id = msg.state == 5 ? _localToRemote[size_t(msg.id & 0xFFF)] : msg.id;
  ENetPacket* packet = CreateGNetENetPacket(msg.state, id, msg.data);
  if (!packet) return 0;
  if (enet_peer_send(_enetPeer, 0, packet) < 0) {
    enet_packet_destroy(packet);
    return 0;
  }
  return 1;
}
