/*
 * Thin wrappers that forward to TGNetHost and TGNetObject, giving the application an interface of
 * ints, floats and strings. Addresses are resolved with HostIp before any network call, so a name
 * that does not resolve returns 0 without touching the host. Messages are objects in state 5:
 * CreateGNetMessage makes them with id 0, SendGNetMessage sends them through the message's own
 * host to the owner of the target, and after a sync the delivered ones are read back from
 * GNetMessages.
 */
#include "net/gnet.h"

#include "core/runtime_error.h"
#include "net/host_address.h"
#include "net/net_errors.h"

Ref<TGNetHost> CreateGNetHost() { return TGNetHost::Create(); }
void CloseGNetHost(TGNetHost* host) { host->Close(); }

int GNetListen(TGNetHost* host, int port, const std::string& address) {
  // An empty address means every local address (ip 0); a given address that HostIp turns into 0
  // counts as a failure, so a failed lookup never falls back to listening on every address.
  const int ip = address.empty() ? 0 : HostIp(address, 0);
  if (!address.empty() && ip == 0) return 0;
  return host->Listen(port, ip);
}

int GNetConnect(TGNetHost* host, const std::string& address, int port, int timeout_ms) {
  const int ip = HostIp(address, 0);
  return ip == 0 ? 0 : host->Connect(ip, port, timeout_ms);
}

int GNetHostPort(TGNetHost* host) { return host->Port(); }
void SetGNetPeerLimit(TGNetHost* host, int limit) { host->_peerObjectLimit = limit; }
void GNetSync(TGNetHost* host) { host->Sync(); }

const GNetObjectList& GNetObjects(TGNetHost* host, int state) {
  switch (state) {
    case 0:
      return host->Objects();
    case 1:
      return host->ObjectsCreated();
    case 2:
      return host->ObjectsModified();
    case 3:
      return host->ObjectsClosed();
    default:
      throw RuntimeError(net_errors::kUnknownObjectState);
  }
}

const GNetObjectList& GNetMessages(TGNetHost* host) { return host->_messages; }
Ref<TGNetObject> CreateGNetObject(TGNetHost* host) { return host->CreateObject(); }
Ref<TGNetObject> CreateGNetMessage(TGNetHost* host) { return host->CreateMessage(); }

void SendGNetMessage(TGNetObject* message, TGNetObject* to_object) {
  if (message && message->_host) message->_host->SendGNetMessage(message, to_object);
}

TGNetObject* GNetMessageObject(TGNetObject* message) {
  const int id = message->_id;
  // For a delivered message, _id is the target's id on this host; a message made by
  // CreateGNetMessage has id 0, and it gets null here instead of an _idMap lookup.
  if (!message->_host || id <= 0 || id >= kGNetIdCount) return nullptr;
  return message->_host->_idMap[size_t(id)].get();
}

int GNetObjectState(TGNetObject* object) { return object->State(); }
// Local and remote depend only on whether an owning peer is set, so for any object exactly one of
// these two gives 1.
int GNetObjectLocal(TGNetObject* object) { return object->_peer ? 0 : 1; }
int GNetObjectRemote(TGNetObject* object) { return object->_peer ? 1 : 0; }
void SetGNetInt(TGNetObject* object, int index, int value) { object->SetInt(index, value); }
void SetGNetFloat(TGNetObject* object, int index, float value) { object->SetFloat(index, value); }
void SetGNetString(TGNetObject* object, int index, const std::string& value) {
  object->SetString(index, value);
}
int GetGNetInt(TGNetObject* object, int index) { return object->GetInt(index); }
float GetGNetFloat(TGNetObject* object, int index) { return object->GetFloat(index); }
std::string GetGNetString(TGNetObject* object, int index) { return object->GetString(index); }
void SetGNetTarget(TGNetObject* object, Object* target) { object->_target = target; }
Object* GetGNetTarget(TGNetObject* object) { return object->_target.get(); }
void CloseGNetObject(TGNetObject* object) { object->Close(); }
