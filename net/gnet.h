// The application's interface to replicated objects: free functions over hosts
// and objects (see gnet_host.h for how a sync works).
//
//   host = CreateGNetHost(); GNetListen(host, port) or GNetConnect(host, ...);
//   each frame: write slots of local objects, GNetSync(host), read
//   GNetObjects(host, 1 / 2 / 3) and GNetMessages(host).
#pragma once

#include <string>

#include "net/gnet_host.h"

Ref<TGNetHost> CreateGNetHost();
void CloseGNetHost(TGNetHost* host);
// Listens on `port` of every local address, or only of `address` when given.
// 1 on success; 0 when the host is already on the network, the port is out of
// range or the address does not resolve.
int GNetListen(TGNetHost* host, int port, const std::string& address = "");
// 0 when the address does not resolve (nothing reaches ENet) or no connection
// is made within timeout_ms.
int GNetConnect(TGNetHost* host, const std::string& address, int port, int timeout_ms);
// The port the host listens on (useful after listening on port 0).
int GNetHostPort(TGNetHost* host);
// How many objects one peer may hold on this host (new ones beyond it are
// dropped).
void SetGNetPeerLimit(TGNetHost* host, int limit);
void GNetSync(TGNetHost* host);
// 0 every object, 1 created, 2 modified, 3 closed during the last sync; other
// values raise "Unknown object state". The host's own lists.
const GNetObjectList& GNetObjects(TGNetHost* host, int state = 0);
const GNetObjectList& GNetMessages(TGNetHost* host);
Ref<TGNetObject> CreateGNetObject(TGNetHost* host);
Ref<TGNetObject> CreateGNetMessage(TGNetHost* host);
void SendGNetMessage(TGNetObject* message, TGNetObject* to_object);
// The object a delivered message was addressed to, or null.
TGNetObject* GNetMessageObject(TGNetObject* message);
int GNetObjectState(TGNetObject* object);
int GNetObjectLocal(TGNetObject* object);
int GNetObjectRemote(TGNetObject* object);
void SetGNetInt(TGNetObject* object, int index, int value);
void SetGNetFloat(TGNetObject* object, int index, float value);
void SetGNetString(TGNetObject* object, int index, const std::string& value);
int GetGNetInt(TGNetObject* object, int index);
float GetGNetFloat(TGNetObject* object, int index);
std::string GetGNetString(TGNetObject* object, int index);
void SetGNetTarget(TGNetObject* object, Object* target);
Object* GetGNetTarget(TGNetObject* object);
void CloseGNetObject(TGNetObject* object);
