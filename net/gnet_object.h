// A replicated object: 32 typed slots, an id on its host and a state.
//
// States: 1 created (local: not yet announced; remote: announced during the
// last sync), 2 written since the last sync / updated by its owner, 3 closed
// and not yet announced / closed by its owner, 4 open and in step, -1 closed
// and announced (dropped at the next sync), 5 a message object.
//
// A local object (`_peer` null) is this host's own; its creation, every write
// and its close go to the peers at the next sync. A remote object mirrors one
// that `_peer` owns; writing it changes the local copy only.
//
// The object keeps a plain pointer to its host: it must not be used after the
// host is gone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/object.h"
#include "net/gnet_wire.h"

class TGNetHost;
class TGNetPeer;

class TGNetObject : public Object {
 public:
  int _id = 0;
  int _state = 0;
  TGNetHost* _host = nullptr;
  Ref<TGNetPeer> _peer;
  Ref<Object> _target;
  GNetSlots _slots;
  // Bit i: slot i written since the last sync.
  int _modified = 0;

  static Ref<TGNetObject> Create(int id, int state, TGNetHost* host, TGNetPeer* peer);

  virtual int State() const { return _state; }
  // 1 -> -1 (never announced), 2 or 4 -> 3, 3 stays; other states raise
  // "Illegal object state".
  virtual void Close();
  // Slot indexes are 0 ... 31; others raise "GNet slot index out of range".
  virtual void SetInt(int index, int value);
  virtual void SetFloat(int index, float value);
  virtual void SetString(int index, const std::string& value);
  virtual int GetInt(int index) const;
  virtual float GetFloat(int index) const;
  virtual std::string GetString(int index) const;
  // Marks slot `index` written (state 4 becomes 2) and returns it.
  virtual TGNetSlot& WriteSlot(int index);
  // This object's part of the host's sync: the message to send (local objects
  // only) or null; moves the state on (1, 2 -> 4; 3 -> -1).
  virtual Ref<TGNetMsg> Sync();
  // Applies a message's slots, then takes its state.
  virtual void Update(const TGNetMsg& msg);
  virtual Ref<TGNetMsg> CreatedMsg() const;
  virtual Ref<TGNetMsg> ClosedMsg() const;
  virtual Ref<TGNetMsg> MessageMsg(int id) const;
  virtual std::vector<uint8_t> PackSlots(int mask) const;
  // Applies packed slots all together: bad data raises "Invalid GNet data type"
  // or "Corrupt GNet message" and changes nothing.
  virtual void UnpackSlots(const std::vector<uint8_t>& data);
  // Applies values that DecodeGNetSlots accepted.
  void ApplySlots(const std::vector<GNetSlotValue>& values);

 private:
  const TGNetSlot& Slot(int index) const;
};
