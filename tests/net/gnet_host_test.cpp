/*
 * Drives real GNet hosts over loopback ENet to check replication end to end. Slots written on one
 * host appear on its peers. Messages reach the host that owns the target. A late joiner gets every
 * open object with all its slots, and a host that leaves has its objects closed everywhere. A
 * RawClient speaks the wire format byte for byte, both to pin the encoding and to feed malformed
 * or over-quota packets to a server. GNetRig syncs every host in turns and keeps what each sync
 * reported, so the checks read accumulated lists. The last test forks a child process to act as
 * the client.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/net/gnet_fixture.h"

namespace {

// Linear search by pointer, used where a list may hold more than the one object a test waits for.
bool Has(const GNetObjectList& list, const TGNetObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

// Packs a 4-bit state into the high nibble and a 12-bit id across the rest. For example, Header(2,
// 300) gives 0x20 | 0x1 = 0x21, then 0x2C.
Bytes Header(int state, int id) { return {uint8_t(state << 4 | id >> 8), uint8_t(id & 255)}; }

// Takes the first operand by value so it can append to its own copy and return it.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GNetHost, TwoHostsReplicateEverySlotType) {
  Ref<TGNetHost> server = ListeningHost();
  ASSERT_TRUE(server);
  EXPECT_GT(GNetHostPort(server), 0);
  Ref<TGNetHost> client = CreateGNetHost();
  // ConnectServed returns 1 on success; the server must be serviced on another thread while the
  // client handshakes.
  ASSERT_EQ(ConnectServed(client, server), 1);
  EXPECT_EQ(client->Peers().size(), 1u);
  GNetRig rig;
  rig.Add(server);
  rig.Add(client);

  Ref<TGNetObject> c = CreateGNetObject(client);
  SetGNetInt(c, 0, 200);
  SetGNetInt(c, 1, 300);
  // The int type follows the value. 200 fits a byte (type 4), 300 a short (type 5), and -1 and
  // 70000 need the 32-bit type 1, as the table below checks.
  SetGNetInt(c, 2, -1);
  SetGNetInt(c, 3, 70000);
  SetGNetFloat(c, 4, 1.5f);
  SetGNetFloat(c, 5, -1e20f);
  SetGNetString(c, 6, "abc");
  // An empty string still makes slot 7 a string slot, which is checked as type 3 below.
  SetGNetString(c, 7, "");
  // Slot 31 is the highest index. Each character goes out as its low 8 bits, and the server's copy
  // reads back as the same UTF-8 text.
  SetGNetString(c, 31, "\xC3\xA9t\xC3\xA9");
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).created.size() == 1; }));
  TGNetObject* s = rig.seen(server).created[0];
  EXPECT_EQ(GNetObjectRemote(s), 1);
  EXPECT_EQ(GNetObjects(server, 0).size(), 1u);
  // Each row holds a slot index, the slot type the server's copy must have and the value it must
  // read.
  const struct { int index, type, value; } ints[] = {{0, 4, 200}, {1, 5, 300}, {2, 1, -1}, {3, 1, 70000}};
  for (const auto& i : ints) {
    EXPECT_EQ(s->_slots[size_t(i.index)]._type, i.type);
    EXPECT_EQ(GetGNetInt(s, i.index), i.value);
  }
  EXPECT_EQ(GetGNetFloat(s, 4), 1.5f);
  EXPECT_EQ(GetGNetFloat(s, 5), -1e20f);
  EXPECT_EQ(GetGNetString(s, 6), "abc");
  EXPECT_EQ(s->_slots[7]._type, 3);
  EXPECT_EQ(GetGNetString(s, 31), "\xC3\xA9t\xC3\xA9");
  // A slot that was never written stays type 0 on the copy.
  EXPECT_EQ(s->_slots[8]._type, 0);

  // Only slot 1 changes, so the modify must leave slot 0's 200 in place on the server.
  SetGNetInt(c, 1, 5);
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).modified.size() == 1; }));
  EXPECT_EQ(rig.seen(server).modified[0], s);
  EXPECT_EQ(GetGNetInt(s, 1), 5);
  EXPECT_EQ(GetGNetInt(s, 0), 200);

  // The other way: the server's own object reaches the client.
  Ref<TGNetObject> own = CreateGNetObject(server);
  SetGNetFloat(own, 9, 0.25f);
  ASSERT_TRUE(rig.Until([&] { return rig.seen(client).created.size() == 1; }));
  EXPECT_EQ(GetGNetFloat(rig.seen(client).created[0], 9), 0.25f);

  // Closing the owner's object closes the server's copy. After settling, the copy's state is -1,
  // and each host lists only one object: the server its own, the client its copy of the server's.
  CloseGNetObject(c);
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).closed.size() == 1; }));
  EXPECT_EQ(rig.seen(server).closed[0], s);
  rig.Settle(50);
  EXPECT_EQ(GNetObjects(server, 0).size(), 1u);
  EXPECT_EQ(GNetObjects(client, 0).size(), 1u);
  EXPECT_EQ(GNetObjectState(s), -1);
}

TEST(GNetHost, ThreeHostsRelayMessagesLateJoinersAndDisconnects) {
  Ref<TGNetHost> server = ListeningHost();
  ASSERT_TRUE(server);
  Ref<TGNetHost> a = CreateGNetHost(), b = CreateGNetHost();
  ASSERT_EQ(ConnectServed(a, server), 1);
  ASSERT_EQ(ConnectServed(b, server), 1);
  GNetRig rig;
  rig.Add(server);
  rig.Add(a);
  rig.Add(b);

  Ref<TGNetObject> ao = CreateGNetObject(a);
  SetGNetInt(ao, 0, 11);
  Ref<TGNetObject> so = CreateGNetObject(server);
  SetGNetInt(so, 0, 22);
  // a's object reaches b only through the server, so b must see two creations and a must see one.
  ASSERT_TRUE(rig.Until([&] { return rig.seen(b).created.size() == 2 && rig.seen(a).created.size() == 1; }));
  TGNetObject *b_ao = nullptr, *b_so = nullptr;
  // b's two copies are told apart by slot 0: 11 marks a's object and anything else the server's.
  for (TGNetObject* o : rig.seen(b).created) (GetGNetInt(o, 0) == 11 ? b_ao : b_so) = o;
  ASSERT_TRUE(b_ao && b_so);
  EXPECT_EQ(GetGNetInt(b_so, 0), 22);

  // A message to another client's object travels through the server.
  Ref<TGNetObject> msg = CreateGNetMessage(b);
  SetGNetString(msg, 2, "hello");
  SetGNetInt(msg, 0, 5);
  SendGNetMessage(msg, b_ao);
  ASSERT_TRUE(rig.Until([&] { return rig.seen(a).messages.size() == 1; }));
  TGNetObject* got = rig.seen(a).messages[0];
  // On a, the message points at a's own object, not a copy. State 5 is the message state, and slot
  // 0 happens to hold 5 as well.
  EXPECT_EQ(GNetMessageObject(got), ao.get());
  EXPECT_EQ(GNetObjectState(got), 5);
  EXPECT_EQ(GetGNetString(got, 2), "hello");
  EXPECT_EQ(GetGNetInt(got, 0), 5);
  // Relaying a message through the server does not report it in the server's own message list.
  EXPECT_TRUE(rig.seen(server).messages.empty());
  // And one to the server's own object stops there.
  SendGNetMessage(msg, b_so);
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).messages.size() == 1; }));
  EXPECT_EQ(GNetMessageObject(rig.seen(server).messages[0]), so.get());
  // A message to a local object goes nowhere.
  SendGNetMessage(msg, ao);

  // A late joiner is told of every open object, with all its slots.
  SetGNetInt(ao, 1, 300);
  // Waiting until b sees the modify means the server has applied slot 1 = 300 before the late host
  // joins. The result is not asserted.
  rig.Until([&] { return !rig.seen(b).modified.empty(); });
  Ref<TGNetHost> late = CreateGNetHost();
  ASSERT_EQ(ConnectServed(late, server), 1);
  rig.Add(late);
  ASSERT_TRUE(rig.Until([&] { return rig.seen(late).created.size() == 2; }));
  TGNetObject* late_ao = nullptr;
  for (TGNetObject* o : rig.seen(late).created)
    if (GetGNetInt(o, 0) == 11) late_ao = o;
  ASSERT_TRUE(late_ao);
  // Slot 1 was written after creation, so finding 300 here shows a joiner receives every slot.
  EXPECT_EQ(GetGNetInt(late_ao, 1), 300);

  // When a client goes, its objects close everywhere.
  rig.Forget();
  // Closing a drops its connection; the server must close a's objects on its own side and tell the
  // remaining peers.
  CloseGNetHost(a);
  ASSERT_TRUE(rig.Until(
      [&] {
        return rig.seen(server).closed.size() == 1 && rig.seen(b).closed.size() == 1 &&
               rig.seen(late).closed.size() == 1;
      },
      5000));
  EXPECT_EQ(rig.seen(b).closed[0], b_ao);
  EXPECT_EQ(rig.seen(late).closed[0], late_ao);
  // Only b and the late joiner remain connected to the server.
  EXPECT_EQ(server->Peers().size(), 2u);
  rig.Settle(50);
  // b is left with just its copy of the server's object.
  EXPECT_EQ(GNetObjects(b, 0).size(), 1u);
}

TEST(GNetHost, WireBytesMatchTheFormat) {
  Ref<TGNetHost> server = ListeningHost();
  ASSERT_TRUE(server);
  RawClient raw(GNetHostPort(server));
  GNetRig rig;
  rig.Add(server);
  rig.AddStep([&] { raw.Service(); });
  // Both ends must see the connection before the server has anyone to send to.
  ASSERT_TRUE(rig.Until([&] { return raw.connected() && server->Peers().size() == 1; }));

  Ref<TGNetObject> o = CreateGNetObject(server);
  SetGNetString(o, 5, "abc");
  SetGNetInt(o, 0, 200);
  ASSERT_TRUE(rig.Until([&] { return raw.received().size() == 1; }));
  // Decoded: 0x10 0x01 is state 1 (created), id 1. 0x80 0xC8 is slot 0, byte type, value 200. 0x65
  // 0x00 0x03 is slot 5, string type, length 3. Slot 0 comes first though it was written second.
  EXPECT_EQ(raw.received()[0], (Bytes{0x10, 0x01, 0x80, 0xC8, 0x65, 0x00, 0x03, 'a', 'b', 'c'}));
  SetGNetInt(o, 5, 300);
  ASSERT_TRUE(rig.Until([&] { return raw.received().size() == 2; }));
  // State 2 (modified) carries only the changed slot. 0xA5 is slot 5, now short type, and 0x01
  // 0x2C is 300.
  EXPECT_EQ(raw.received()[1], (Bytes{0x20, 0x01, 0xA5, 0x01, 0x2C}));
  // Created and closed between two syncs: nothing is sent.
  Ref<TGNetObject> brief = CreateGNetObject(server);
  SetGNetInt(brief, 0, 1);
  CloseGNetObject(brief);
  CloseGNetObject(o);
  ASSERT_TRUE(rig.Until([&] { return raw.received().size() == 3; }));
  // State 3 closes id 1. brief was created and closed within one sync, so it never appears on the
  // wire.
  EXPECT_EQ(raw.received()[2], (Bytes{0x30, 0x01}));
  rig.Settle(50);
  EXPECT_EQ(raw.received().size(), 3u);
  EXPECT_TRUE(GNetObjects(server, 0).empty());

  // The raw client as an owner: create, modify, message, close.
  raw.Send({0x10, 0x07, 0x83, 0xC8, 0xC0, 0x3F, 0x80, 0x00, 0x00});
  // Raw's create for id 7: 0x83 0xC8 sets slot 3 to the byte 200, and 0xC0 plus 0x3F800000 sets
  // slot 0 to the float 1.0.
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).created.size() == 1; }));
  TGNetObject* r = rig.seen(server).created[0];
  EXPECT_EQ(GetGNetInt(r, 3), 200);
  EXPECT_EQ(GetGNetFloat(r, 0), 1.0f);
  // 0x23 sets slot 3 to the int32 0xFFFFFFFF, which is -1. 0x41 sets slot 1 to the half float
  // 0xC000, which the server stores as the float -2.0.
  raw.Send({0x20, 0x07, 0x23, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0xC0, 0x00});
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).modified.size() == 1; }));
  EXPECT_EQ(GetGNetInt(r, 3), -1);
  EXPECT_EQ(GetGNetFloat(r, 1), -2.0f);
  // A message from the server to the raw client's object carries the raw
  // client's own id.
  Ref<TGNetObject> msg = CreateGNetMessage(server);
  SetGNetInt(msg, 2, 9);
  SendGNetMessage(msg, r);
  ASSERT_TRUE(rig.Until([&] { return raw.received().size() == 4; }));
  // 0x50 is state 5 (message) to id 7, raw's own id for the object rather than the server's. 0x82
  // 0x09 is slot 2 = 9.
  EXPECT_EQ(raw.received()[3], (Bytes{0x50, 0x07, 0x82, 0x09}));
  raw.Send({0x30, 0x07});
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).closed.size() == 1; }));
  EXPECT_EQ(rig.seen(server).closed[0], r);
}

TEST(GNetHost, HostilePacketsLeaveTheHostServingOthers) {
  Ref<TGNetHost> server = ListeningHost();
  ASSERT_TRUE(server);
  // Each peer may own at most three objects here; the quota is exercised further down.
  SetGNetPeerLimit(server, 3);
  Ref<TGNetHost> legit = CreateGNetHost();
  ASSERT_EQ(ConnectServed(legit, server), 1);
  auto raw = std::make_unique<RawClient>(GNetHostPort(server));
  GNetRig rig;
  rig.Add(server);
  rig.Add(legit);
  rig.AddStep([&] {
    if (raw) raw->Service();
  });
  ASSERT_TRUE(rig.Until([&] { return raw->connected() && server->Peers().size() == 2; }));

  Ref<TGNetObject> so = CreateGNetObject(server);
  SetGNetInt(so, 0, 1);
  Ref<TGNetObject> lo = CreateGNetObject(legit);
  SetGNetInt(lo, 0, 2);
  ASSERT_TRUE(rig.Until([&] {
    return rig.seen(server).created.size() == 1 && rig.seen(legit).created.size() == 1 &&
           raw->received().size() == 2;
  }));
  TGNetObject* server_lo = rig.seen(server).created[0];
  TGNetObject* legit_so = rig.seen(legit).created[0];
  // These are the server's ids. Peer ids live in each peer's own space, so raw sending them names
  // nothing it owns.
  const int so_id = so->_id, lo_id = server_lo->_id;

  // The list opens with an empty packet, a one-byte packet and headers with states 4, 15 and 0,
  // which a peer may not send. {0x5F, 0xFF} is a message to id 4095, which raw never created.
  const std::vector<Bytes> hostile = {
      {},
      {0x01},
      {0x40, 0x01, 0x80, 9},
      {0xF0, 0x01},
      {0x00, 0x01},
      Concat(Header(2, so_id), {0x80, 99}),  // someone else's object, by raw id
      Header(3, so_id),
      Concat(Header(2, lo_id), {0x80, 99}),
      Header(3, lo_id),
      {0x10, 0x00, 0x80, 1},                // creation without an id
      {0x10, 0x21, 0x83},                   // value cut short
      {0x10, 0x22, 0x80, 1, 0xE0, 0},       // type 7
      {0x10, 0x23, 0x60, 0xFF, 0xFF, 'a'},  // string longer than the packet
      {0x20, 0x23, 0x80, 1},                // modify of an object never created
      {0x50, 0x00, 0x80, 1},                // message to no object
      {0x5F, 0xFF, 0x80, 1},
      Concat(Header(5, so_id), {0x83}),  // message with a cut value
  };
  // All are sent back to back; none may change what the server reports or holds.
  for (const Bytes& packet : hostile) raw->Send(packet);
  rig.Settle(200);
  EXPECT_TRUE(rig.seen(server).created.size() == 1);
  EXPECT_TRUE(rig.seen(server).modified.empty());
  EXPECT_TRUE(rig.seen(server).closed.empty());
  EXPECT_TRUE(rig.seen(server).messages.empty());
  EXPECT_EQ(GetGNetInt(so, 0), 1);
  // State 4 is open with nothing pending, so neither object was touched.
  EXPECT_EQ(GNetObjectState(so), 4);
  EXPECT_EQ(GetGNetInt(server_lo, 0), 2);
  EXPECT_EQ(GNetObjectState(server_lo), 4);

  // At most three objects per peer here; a second creation under a live id
  // changes nothing.
  for (uint8_t id = 1; id <= 5; ++id) raw->Send({0x10, id, 0x80, id});
  // This repeats the creation of id 1 with value 50. It is ignored, so r1 still reads 1 below.
  raw->Send({0x10, 0x01, 0x80, 50});
  // legit sees the server's object plus raw's ids 1 to 3, making four; ids 4 and 5 exceed the
  // quota. The server reports legit's object and raw's three, and holds five in all with its own.
  ASSERT_TRUE(rig.Until([&] { return rig.seen(legit).created.size() == 4; }));
  rig.Settle(100);
  EXPECT_EQ(rig.seen(server).created.size(), 4u);
  EXPECT_EQ(rig.seen(legit).created.size(), 4u);
  EXPECT_EQ(GNetObjects(server, 0).size(), 5u);
  // created[0] is legit's object, so index 1 is raw's id 1.
  TGNetObject* r1 = rig.seen(server).created[1];
  EXPECT_EQ(GetGNetInt(r1, 0), 1);

  // An object may not grow past what one message can carry.
  const Bytes big_string = Concat({0x60, 0xEA, 0x60}, Bytes(60000, 'x'));
  // 0x60 is string slot 0, and 0xEA 0x60 is the length 60000.
  raw->Send(Concat({0x20, 0x01}, big_string));
  // A second 60000-byte string in slot 1 must be refused as a whole, leaving slot 1 at type 0 and
  // only one modify reported.
  raw->Send(Concat({0x20, 0x01, 0x61, 0xEA, 0x60}, Bytes(60000, 'y')));
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).modified.size() == 1; }));
  rig.Settle(100);
  EXPECT_EQ(rig.seen(server).modified.size(), 1u);
  EXPECT_EQ(GetGNetString(r1, 0).size(), 60000u);
  EXPECT_EQ(r1->_slots[1]._type, 0);

  // Closing its own object frees the share and the id for a new one.
  raw->Send({0x30, 0x02});
  // Closing id 2 just before freed a share of the quota, so this creation under id 9 is accepted.
  raw->Send({0x10, 0x09, 0x80, 9});
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).created.size() == 5; }));
  EXPECT_EQ(rig.seen(server).closed.size(), 1u);

  // A packet over the largest message is refused by the transport (which
  // stalls only that peer's own channel).
  raw->Send(Bytes(kGNetHeaderSize + kGNetMaxData + 100, 0x80));
  // Only this peer's channel stalls, which the next checks rely on.
  rig.Settle(100);

  // The others are still served, both ways.
  rig.Forget();
  SetGNetInt(lo, 0, 77);
  SetGNetInt(so, 0, 55);
  // Both directions still flow: legit to server, and server to legit.
  ASSERT_TRUE(rig.Until([&] { return GetGNetInt(server_lo, 0) == 77 && GetGNetInt(legit_so, 0) == 55; }));

  // The hostile peer leaving closes what it still owned, for everyone.
  raw.reset();
  // Raw still owned ids 1, 3 and 9, so three closes reach legit and, since Forget, the server.
  ASSERT_TRUE(rig.Until([&] { return rig.seen(legit).closed.size() == 3; }, 5000));
  EXPECT_EQ(rig.seen(server).closed.size(), 3u);
  rig.Settle(50);
  // Each host is back to its own object and its copy of the other's.
  EXPECT_EQ(GNetObjects(server, 0).size(), 2u);
  EXPECT_EQ(GNetObjects(legit, 0).size(), 2u);
}

// However generous the per-peer share, the peers together leave the host the
// ids it keeps for its own objects.
TEST(GNetHost, PeersNeverTakeTheIdsKeptForTheHost) {
  Ref<TGNetHost> server = ListeningHost();
  ASSERT_TRUE(server);
  // The per-peer share is as large as the id space, so only the host's reservation can stop raw.
  SetGNetPeerLimit(server, kGNetIdCount);
  auto raw = std::make_unique<RawClient>(GNetHostPort(server));
  GNetRig rig;
  rig.Add(server);
  rig.AddStep([&] { raw->Service(); });
  ASSERT_TRUE(rig.Until([&] { return raw->connected() && server->Peers().size() == 1; }));

  // This creates ids 1 to kGNetIdCount-1. The top bits of the id go into the low nibble of the
  // first byte.
  for (int id = 1; id < kGNetIdCount; ++id)
    raw->Send({uint8_t(0x10 | (id >> 8)), uint8_t(id & 0xFF), 0x80, 1});
  // The server assigns each peer object an id from its own pool of kGNetIdCount-1, minus the ids
  // it keeps for itself.
  const size_t most = size_t(kGNetIdCount - 1 - kGNetHostReservedIds);
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).created.size() == most; }, 10000));
  rig.Settle(200);
  EXPECT_EQ(rig.seen(server).created.size(), most);
  // Every reserved id must still be available to the server's own objects.
  for (int i = 0; i < kGNetHostReservedIds; ++i) ASSERT_TRUE(CreateGNetObject(server)) << i;
}

TEST(GNetHost, RemoteObjectsClosedHereFreeTheirIds) {
  Ref<TGNetHost> server = ListeningHost();
  ASSERT_TRUE(server);
  Ref<TGNetHost> client = CreateGNetHost();
  ASSERT_EQ(ConnectServed(client, server), 1);
  GNetRig rig;
  rig.Add(server);
  rig.Add(client);
  Ref<TGNetObject> c = CreateGNetObject(client);
  SetGNetInt(c, 0, 1);
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).created.size() == 1; }));
  TGNetObject* copy = rig.seen(server).created[0];
  const int id = copy->_id;
  // The server closes its copy of an object that the client owns.
  CloseGNetObject(copy);
  rig.SyncAll();
  EXPECT_TRUE(GNetObjects(server, 0).empty());
  // Later writes by the owner reach no object here, and the id is free.
  SetGNetInt(c, 0, 2);
  rig.Settle(100);
  EXPECT_TRUE(rig.seen(server).modified.empty());
  // The next local object takes the freed id, and the peer's object count has dropped back to
  // zero.
  EXPECT_EQ(CreateGNetObject(server)->_id, id);
  EXPECT_EQ(server->Peers()[0]->_objectCount, 0);
}

TEST(GNetHost, ConnectAndListenFailCleanly) {
  InitNet();
  Ref<TGNetHost> host = CreateGNetHost();
  // An unresolvable name fails and leaves no ENet host behind.
  EXPECT_EQ(GNetConnect(host, "no-such-host.invalid", 1234, 100), 0);
  EXPECT_EQ(host->_enetHost, nullptr);
  // 70000 is outside the 16-bit port range.
  EXPECT_EQ(GNetConnect(host, "127.0.0.1", 70000, 100), 0);
  EXPECT_EQ(GNetListen(host, -1), 0);
  EXPECT_EQ(GNetListen(host, 0, "no-such-host.invalid"), 0);
  Ref<TGNetHost> server = ListeningHost();
  ASSERT_TRUE(server);
  // A host that is already listening cannot listen again.
  EXPECT_EQ(GNetListen(server, 0), 0);
  // A zero timeout fails at once and leaves the host free to try again.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GNetConnect(host, "127.0.0.1", GNetHostPort(server), 0), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(host->_enetHost, nullptr);
  EXPECT_EQ(ConnectServed(host, server), 1);
  // A host that is already connected refuses a second connect.
  EXPECT_EQ(GNetConnect(host, "127.0.0.1", GNetHostPort(server), 100), 0);
  // Closing twice and then syncing a closed host must be tolerated.
  CloseGNetHost(host);
  CloseGNetHost(host);
  GNetSync(host);
}

// The client half of the two-process test: announce an object, wait for a
// message to it, answer by writing a slot, then leave.
int RunChildClient(int port) {
  // Exit codes: 2 if the connect fails, 3 if a message targets any other object, 4 on timeout, 0
  // on success.
  Ref<TGNetHost> client = CreateGNetHost();
  if (GNetConnect(client, "127.0.0.1", port, 5000) != 1) return 2;
  Ref<TGNetObject> o = CreateGNetObject(client);
  SetGNetInt(o, 0, 42);
  SetGNetString(o, 1, "child");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    GNetSync(client);
    for (TGNetObject* m : GNetMessages(client)) {
      if (GNetMessageObject(m) != o.get()) return 3;
      SetGNetInt(o, 0, GetGNetInt(m, 0) + 1);
      // Syncing for about 100 ms lets the write reach the server before the host closes.
      for (int i = 0; i < 50; ++i) {
        GNetSync(client);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      CloseGNetHost(client);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 4;
}

TEST(GNetHost, HostsInSeparateProcesses) {
  Ref<TGNetHost> server = ListeningHost();
  ASSERT_TRUE(server);
  const int port = GNetHostPort(server);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which skips atexit handlers and static destructors inherited
  // from the test process.
  if (child == 0) _exit(RunChildClient(port));
  GNetRig rig;
  rig.Add(server);
  ASSERT_TRUE(rig.Until([&] { return rig.seen(server).created.size() == 1; }, 10000));
  TGNetObject* o = rig.seen(server).created[0];
  EXPECT_EQ(GetGNetInt(o, 0), 42);
  EXPECT_EQ(GetGNetString(o, 1), "child");
  Ref<TGNetObject> msg = CreateGNetMessage(server);
  SetGNetInt(msg, 0, 1000);
  SendGNetMessage(msg, o);
  // The child answers with the message's value plus one: 1000 + 1.
  ASSERT_TRUE(rig.Until([&] { return GetGNetInt(o, 0) == 1001; }, 10000));
  ASSERT_TRUE(rig.Until([&] { return Has(rig.seen(server).closed, o); }, 10000));
  int status = -1;
  // The child's exit code tells which step failed.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
