/*
 * Holds one replicated object's slots and moves it through its states. Each write sets a bit in
 * the _modified mask and turns state 4 into 2. The host's sync calls Sync, which packs the marked
 * slots into a message for a local object and then settles the state. Close only records the
 * change (state 3 or -1), and the close is announced at the next sync. Incoming data is decoded in
 * full before ApplySlots writes anything, so bad data leaves the slots unchanged.
 */
#include "net/gnet_object.h"

#include "core/runtime_error.h"
#include "net/gnet_peer.h"
#include "net/net_errors.h"

Ref<TGNetObject> TGNetObject::Create(int id, int state, TGNetHost* host, TGNetPeer* peer) {
  Ref<TGNetObject> o = MakeRef<TGNetObject>();
  o->_id = id;
  o->_state = state;
  o->_host = host;
  o->_peer = peer;
  return o;
}

void TGNetObject::Close() {
  switch (_state) {
    case 1:
      // The peers never heard of this object, so it goes straight to -1: Sync gives no message for
      // it, and the host unmaps and drops it.
      _state = -1;
      break;
    case 2:
    case 4:
      _state = 3;
      break;
    case 3:
      break;
    default:
      throw RuntimeError(net_errors::kIllegalObjectState);
  }
}

const TGNetSlot& TGNetObject::Slot(int index) const {
  if (index < 0 || index >= kGNetSlotCount) throw RuntimeError(net_errors::kSlotIndexOutOfRange);
  return _slots[size_t(index)];
}

TGNetSlot& TGNetObject::WriteSlot(int index) {
  TGNetSlot& slot = const_cast<TGNetSlot&>(Slot(index));
  // Writing slot 3 sets bit 8. The unsigned shift lets slot 31 set the top bit without a signed
  // overflow.
  _modified = int(uint32_t(_modified) | 1u << index);
  if (_state == 4) _state = 2;
  return slot;
}

void TGNetObject::SetInt(int index, int value) { WriteSlot(index).SetInt(value); }
void TGNetObject::SetFloat(int index, float value) { WriteSlot(index).SetFloat(value); }
void TGNetObject::SetString(int index, const std::string& value) { WriteSlot(index).SetString(value); }
int TGNetObject::GetInt(int index) const { return Slot(index).GetInt(); }
float TGNetObject::GetFloat(int index) const { return Slot(index).GetFloat(); }
std::string TGNetObject::GetString(int index) const { return Slot(index).GetString(); }

Ref<TGNetMsg> TGNetObject::Sync() {
  if (_state == 4 || _state == -1) return nullptr;
  Ref<TGNetMsg> msg;
  // Only a local object yields a message. A remote object still clears its mask and moves on, so
  // its created, modified or closed state lasts a single sync.
  if (!_peer) msg = MakeRef<TGNetMsg>(_id, _state, PackSlots(_modified));
  _modified = 0;
  if (_state == 1 || _state == 2) {
    _state = 4;
  } else if (_state == 3) {
    _target = nullptr;
    _state = -1;
  }
  return msg;
}

void TGNetObject::Update(const TGNetMsg& msg) {
  UnpackSlots(msg.data);
  _state = msg.state;
}

// Mask -1 sets every bit, so a creation or a message carries all 32 slots (a late joiner gets the
// whole object), while a close carries none.
Ref<TGNetMsg> TGNetObject::CreatedMsg() const { return MakeRef<TGNetMsg>(_id, 1, PackSlots(-1)); }
Ref<TGNetMsg> TGNetObject::ClosedMsg() const { return MakeRef<TGNetMsg>(_id, 3, PackSlots(0)); }
Ref<TGNetMsg> TGNetObject::MessageMsg(int id) const { return MakeRef<TGNetMsg>(id, 5, PackSlots(-1)); }

std::vector<uint8_t> TGNetObject::PackSlots(int mask) const { return PackGNetSlots(_slots, uint32_t(mask)); }

void TGNetObject::UnpackSlots(const std::vector<uint8_t>& data) {
  std::vector<GNetSlotValue> values;
  switch (DecodeGNetSlots(data.data(), data.size(), values)) {
    case GNetDecodeResult::kOk:
      break;
    case GNetDecodeResult::kInvalidType:
      throw RuntimeError(net_errors::kInvalidDataType);
    case GNetDecodeResult::kCorrupt:
      throw RuntimeError(net_errors::kCorruptMessage);
  }
  ApplySlots(values);
}

void TGNetObject::ApplySlots(const std::vector<GNetSlotValue>& values) {
  for (const GNetSlotValue& v : values) {
    // Type 3 goes to a string slot, 2 and 6 to a float slot, and any other type to an int slot.
    // Because this goes through the setters, it also marks slots modified and turns state 4 into
    // 2; callers set _state afterwards.
    if (v.type == 3)
      SetString(v.index, v.s);
    else if (v.type == 2 || v.type == 6)
      SetFloat(v.index, v.f);
    else
      SetInt(v.index, v.i);
  }
}
