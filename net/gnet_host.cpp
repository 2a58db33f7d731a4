#include "net/gnet_host.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "core/runtime_error.h"
#include "net/net_errors.h"

namespace {

bool ValidPort(int port) { return port >= 0 && port <= 65535; }

// Bounds what a peer can make ENet hold: no packet beyond the largest message,
// and a few megabytes of undelivered data.
void BoundHost(ENetHost* host) {
  host->maximumPacketSize = size_t(kGNetHeaderSize + kGNetMaxData);
  host->maximumWaitingData = size_t(4) << 20;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Ref<TGNetHost> TGNetHost::Create() { return MakeRef<TGNetHost>(); }

TGNetHost::~TGNetHost() {
  Close();
  DropEvents();
}

void TGNetHost::DropEvents() {
  for (ENetEvent& e : _enetEvents)
    if (e.type == ENET_EVENT_TYPE_RECEIVE && e.packet) enet_packet_destroy(e.packet);
  _enetEvents.clear();
}

bool TGNetHost::Service(int wait_ms) {
  ENetEvent event;
  if (enet_host_service(_enetHost, &event, enet_uint32(wait_ms)) <= 0) return false;
  _enetEvents.push_back(event);
  return true;
}

void TGNetHost::UpdateENetEvents() {
  if (!_enetHost) return;
  while (_enetEvents.size() < size_t(kGNetMaxEventsPerSync) && Service(0)) {
  }
}

int TGNetHost::Port() const { return _enetHost ? _enetHost->address.port : 0; }

void TGNetHost::Sync() {
  _created.clear();
  _modified.clear();
  _closed.clear();
  _messages.clear();

  // Objects that are done leave the list in place, keeping the others' order.
  size_t kept = 0;
  for (size_t i = 0; i < _objects.size(); ++i) {
    TGNetObject* o = _objects[i];
    if (Ref<TGNetMsg> m = o->Sync()) BroadCast(*m, o->_peer);
    if (o->_state != -1) {
      if (kept != i) _objects[kept] = std::move(_objects[i]);
      ++kept;
    } else if (IdObject(o->_id) == o) {
      // Still mapped: a local object, or a remote one the application closed.
      // Either way its id is free again.
      if (o->_peer) o->_peer->UnmapLocalId(o->_id);
      UnmapObject(o);
    }
  }
  _objects.resize(kept);

  for (int handled = 0; handled < kGNetMaxEventsPerSync; ++handled) {
    if (_enetEvents.empty()) UpdateENetEvents();
    if (_enetEvents.empty()) break;
    const ENetEvent event = _enetEvents.front();
    _enetEvents.pop_front();
    HandleEvent(event);
  }
  if (_enetHost) enet_host_flush(_enetHost);
}

void TGNetHost::HandleEvent(const ENetEvent& event) {
  TGNetPeer* peer = nullptr;
  for (const Ref<TGNetPeer>& p : _peers) {
    if (p->_enetPeer == event.peer) {
      peer = p;
      break;
    }
  }
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      AddPeer(event.peer);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (peer) PeerGone(peer);
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      if (peer) Receive(peer, event.packet->data, event.packet->dataLength);
      enet_packet_destroy(event.packet);
      break;
    default:
      throw RuntimeError(net_errors::kGNetError);
  }
}

void TGNetHost::PeerGone(TGNetPeer* gone) {
  const Ref<TGNetPeer> peer = gone;
  // ENet has already let go of the peer: nothing more is sent to it.
  peer->_enetPeer = nullptr;
  for (const Ref<TGNetObject>& o : _objects) {
    // Objects their owner closed earlier are already unmapped and listed.
    if (o->_peer != peer || o->_state == 3 || o->_state == -1) continue;
    BroadCast(*o->ClosedMsg(), peer);
    peer->UnmapLocalId(o->_id);
    UnmapObject(o);
    _closed.push_back(o);
    o->Close();
  }
  _peers.erase(std::remove(_peers.begin(), _peers.end(), peer), _peers.end());
}

namespace {

// Whether the object's slots, with the values applied, still fit one message
// (so that a late joiner can be sent the object whole).
bool FitsOneMessage(const GNetSlots& slots, const std::vector<GNetSlotValue>& values) {
  std::array<size_t, kGNetSlotCount> sizes;
  for (int i = 0; i < kGNetSlotCount; ++i) sizes[size_t(i)] = PackedGNetSlotSize(slots[size_t(i)]);
  for (const GNetSlotValue& v : values) sizes[size_t(v.index)] = PackedGNetValueSize(v);
  size_t total = 0;
  for (const size_t size : sizes) total += size;
  return total <= size_t(kGNetMaxData);
}

}  // namespace

void TGNetHost::Receive(TGNetPeer* peer, const uint8_t* bytes, size_t size) {
  const Ref<TGNetMsg> m = peer->RecvMsg(bytes, size);
  if (!m) return;
  std::vector<GNetSlotValue> values;
  if (DecodeGNetSlots(m->data.data(), m->data.size(), values) != GNetDecodeResult::kOk) return;

  if (m->state == 5) {
    TGNetObject* target = IdObject(m->id);
    if (!target) return;
    if (target->_peer) {
      target->_peer->SendMsg(*m);
    } else {
      Ref<TGNetObject> delivered = TGNetObject::Create(m->id, 5, this, nullptr);
      delivered->ApplySlots(values);
      _messages.push_back(delivered);
    }
    return;
  }

  Ref<TGNetObject> o;
  if (m->state == 1) {
    const int remote = m->id;
    // A second creation under a live id, or beyond the peer's share: dropped.
    if (remote == 0 || peer->_remoteToLocal[size_t(remote)] != 0 || peer->_objectCount >= _peerObjectLimit)
      return;
    // Nor may the peers together take the ids kept for the host's own objects.
    int remote_objects = 0;
    for (const Ref<TGNetPeer>& p : _peers) remote_objects += p->_objectCount;
    if (remote_objects >= kGNetIdCount - 1 - kGNetHostReservedIds) return;
    const int id = FreeId();
    if (id == 0 || !FitsOneMessage(GNetSlots(), values)) return;
    o = TGNetObject::Create(id, 1, this, peer);
    MapObject(o);
    peer->MapLocalId(id, remote);
    m->id = id;
    _objects.push_back(o);
    _created.push_back(o);
  } else if (m->state == 2 || m->state == 3) {
    // RecvMsg gave 0 unless this very peer created the object.
    o = IdObject(m->id);
    if (!o || o->_peer != peer || !FitsOneMessage(o->_slots, values)) return;
    if (m->state == 2) {
      _modified.push_back(o);
    } else {
      peer->UnmapLocalId(o->_id);
      UnmapObject(o);
      _closed.push_back(o);
    }
  } else {
    return;
  }
  BroadCast(*m, peer);
  o->ApplySlots(values);
  o->_state = m->state;
}

void TGNetHost::Close() {
  for (const Ref<TGNetPeer>& p : _peers) p->Close();
  _peers.clear();
  if (_enetHost) {
    enet_host_flush(_enetHost);
    DropEvents();
    enet_host_destroy(_enetHost);
    _enetHost = nullptr;
  }
}

void TGNetHost::BroadCast(const TGNetMsg& msg, const TGNetPeer* except) {
  if (msg.state == 5) {
    // Each peer knows the target by its own id.
    for (const Ref<TGNetPeer>& p : _peers)
      if (p.get() != except) p->SendMsg(msg);
    return;
  }
  // The same bytes for everyone: one packet, shared.
  ENetPacket* packet = nullptr;
  for (const Ref<TGNetPeer>& p : _peers) {
    if (p.get() == except || !p->_enetPeer) continue;
    if (!packet && !(packet = CreateGNetENetPacket(msg.state, msg.id, msg.data))) return;
    enet_peer_send(p->_enetPeer, 0, packet);
  }
  if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
}

TGNetPeer* TGNetHost::AddPeer(ENetPeer* enet_peer) {
  const Ref<TGNetPeer> peer = TGNetPeer::Create(enet_peer);
  _peers.push_back(peer);
  for (const Ref<TGNetObject>& o : _objects) {
    // Remote objects that arrived during this sync were relayed before this
    // peer was here; local ones in state 1 go to everyone at the next sync.
    const bool announced = o->_state == 4 || o->_state == 2 || (o->_state == 1 && o->_peer);
    if (announced) peer->SendMsg(*o->CreatedMsg());
  }
  return peer;
}

Ref<TGNetObject> TGNetHost::CreateObject() {
  Ref<TGNetObject> o = TGNetObject::Create(AllocId(), 1, this, nullptr);
  MapObject(o);
  _objects.push_back(o);
  return o;
}

Ref<TGNetObject> TGNetHost::CreateMessage() { return TGNetObject::Create(0, 5, this, nullptr); }

void TGNetHost::SendGNetMessage(TGNetObject* msg, TGNetObject* to) {
  if (!msg || !to || !to->_peer) return;
  // A target its owner has closed has no id there any more.
  if (to->_peer->_localToRemote[size_t(to->_id & 0xFFF)] == 0) return;
  if (!to->_peer->SendMsg(*msg->MessageMsg(to->_id))) throw RuntimeError(net_errors::kENetError);
}

int TGNetHost::FreeId() const {
  for (int id = 1; id < kGNetIdCount; ++id)
    if (!_idMap[size_t(id)]) return id;
  return 0;
}

int TGNetHost::AllocId() {
  const int id = FreeId();
  if (id == 0) throw RuntimeError(net_errors::kOutOfIds);
  return id;
}

TGNetObject* TGNetHost::IdObject(int id) const {
  return id > 0 && id < kGNetIdCount ? _idMap[size_t(id)].get() : nullptr;
}

void TGNetHost::MapObject(TGNetObject* o) {
  if (o && o->_id > 0 && o->_id < kGNetIdCount) _idMap[size_t(o->_id)] = o;
}

void TGNetHost::UnmapObject(TGNetObject* o) {
  if (o && IdObject(o->_id) == o) _idMap[size_t(o->_id)] = nullptr;
}

int TGNetHost::Listen(int port, int ip) {
  if (_enetHost || !ValidPort(port)) return 0;
  ENetAddress address;
  address.host = ip ? ENET_HOST_TO_NET_32(uint32_t(ip)) : ENET_HOST_ANY;
  address.port = enet_uint16(port);
  _enetHost = enet_host_create(&address, kGNetMaxPeers, 1, 0, 0);
  if (!_enetHost) return 0;
  BoundHost(_enetHost);
  return 1;
}

int TGNetHost::Connect(int ip, int port, int timeout_ms) {
  if (_enetHost || ip == 0 || !ValidPort(port)) return 0;
  _enetHost = enet_host_create(nullptr, kGNetMaxPeers, 1, 0, 0);
  if (!_enetHost) return 0;
  BoundHost(_enetHost);
  ENetAddress address;
  address.host = ENET_HOST_TO_NET_32(uint32_t(ip));
  address.port = enet_uint16(port);
  if (ENetPeer* peer = enet_host_connect(_enetHost, &address, 1, 0)) {
    const int64_t deadline = NowMs() + timeout_ms;
    for (int64_t now = NowMs(); deadline - now > 0; now = NowMs()) {
      // Wait in small steps for the first event, then take what else is there.
      if (Service(int(std::min<int64_t>(deadline - now, 10)))) UpdateENetEvents();
      for (auto e = _enetEvents.begin(); e != _enetEvents.end(); ++e) {
        if (e->type == ENET_EVENT_TYPE_CONNECT && e->peer == peer) {
          _enetEvents.erase(e);
          AddPeer(peer);
          return 1;
        }
      }
    }
  }
  DropEvents();
  enet_host_destroy(_enetHost);
  _enetHost = nullptr;
  return 0;
}
