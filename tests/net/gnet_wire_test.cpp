/*
 * Tests GNet's wire encoding and object bookkeeping on a single host with no connected peer. The
 * checks cover slot packing by type and index, how an int's value picks its slot type, and
 * half-float conversion. They also cover all-or-nothing decoding, the split of a packet into
 * header and data, the bound on message size, state changes from writes, closes and syncs, slot
 * index checks, and id allocation and reuse.
 */
#include "net/gnet_wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/runtime_error.h"
#include "net/gnet.h"
#include "net/net_module.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The packed bytes of one object whose slots the setup wrote.
template <class Setup>
Bytes Packed(Setup setup) {
  // Passing the object's _modified mask packs only the slots the setup wrote.
  Ref<TGNetHost> host = CreateGNetHost();
  Ref<TGNetObject> o = CreateGNetObject(host);
  setup(o.get());
  return o->PackSlots(o->_modified);
}

// Returns an empty string when f throws no RuntimeError.
std::string ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Text();
  }
  return "";
}

TEST(GNetWire, SlotsPackByTypeAndValue) {
  // A slot's first byte holds the type in the top 3 bits and the index in the low 5. 0x83 is type
  // 4, slot 3, one byte. 0xA3 is type 5, two bytes big-endian (0x012C = 300). 0x23 is type 1, four
  // bytes.
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetInt(o, 3, 200); }), (Bytes{0x83, 0xC8}));
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetInt(o, 3, 300); }), (Bytes{0xA3, 0x01, 0x2C}));
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetInt(o, 3, -1); }), (Bytes{0x23, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetInt(o, 0, 0); }), (Bytes{0x80, 0x00}));
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetInt(o, 1, 255); }), (Bytes{0x81, 0xFF}));
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetInt(o, 1, 256); }), (Bytes{0xA1, 0x01, 0x00}));
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetInt(o, 1, 65535); }), (Bytes{0xA1, 0xFF, 0xFF}));
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetInt(o, 1, 65536); }), (Bytes{0x21, 0x00, 0x01, 0x00, 0x00}));
  // 0xC0 is type 6, slot 0, followed by the IEEE bits 0x3F800000.
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetFloat(o, 0, 1.0f); }), (Bytes{0xC0, 0x3F, 0x80, 0x00, 0x00}));
  // 0x7F is type 3, slot 31, with a 2-byte big-endian length before the characters.
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetString(o, 31, "abc"); }),
            (Bytes{0x7F, 0x00, 0x03, 'a', 'b', 'c'}));
  // Characters go out as their low 8 bits: U+00E9 is one byte.
  EXPECT_EQ(Packed([](TGNetObject* o) { SetGNetString(o, 2, "\xC3\xA9"); }), (Bytes{0x62, 0x00, 0x01, 0xE9}));
  // Ascending slot order whatever the order of writing.
  EXPECT_EQ(Packed([](TGNetObject* o) {
              SetGNetInt(o, 5, 7);
              SetGNetInt(o, 0, 9);
            }),
            (Bytes{0x80, 9, 0x85, 7}));
}

TEST(GNetWire, SlotTypesFollowTheValue) {
  const struct {
    int value, type;
  } cases[] = {{-5, 1}, {0, 4}, {255, 4}, {256, 5}, {65535, 5}, {65536, 1}, {INT32_MIN, 1}, {INT32_MAX, 1}};
  for (const auto& c : cases) {
    TGNetSlot slot;
    slot.SetInt(c.value);
    EXPECT_EQ(slot._type, c.type) << c.value;
    EXPECT_EQ(slot.GetInt(), c.value);
  }
  TGNetSlot slot;
  slot.SetFloat(2.5f);
  EXPECT_EQ(slot._type, 6);
  slot.SetString("x");
  EXPECT_EQ(slot._type, 3);
}

TEST(GNetWire, HalfFloatsDecodeByTheStandard) {
  const struct {
    uint16_t half;
    float value;
  } cases[] = {
      {0x0000, 0.0f},     {0x3C00, 1.0f},          {0xC000, -2.0f},         {0x3555, 0.333251953125f},
      {0x7BFF, 65504.0f}, {0x0001, 5.9604645e-8f}, {0x0400, 6.1035156e-5f}, {0x03FF, 6.0975552e-5f},
      {0x7C00, INFINITY}, {0xFC00, -INFINITY},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HalfToFloat(c.half), c.value) << std::hex << c.half;
    EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
  }
  EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
  EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(NAN))));
  EXPECT_EQ(FloatToHalf(1e6f), 0x7C00);            // too large: infinity
  EXPECT_EQ(FloatToHalf(1e-9f), 0x0000);           // too small: zero
  // 1.00048828125 is 1 + 2^-11, exactly between 0x3C00 and 0x3C01. 1.00146484375 is 1 + 3·2^-11,
  // between 0x3C01 and 0x3C02.
  EXPECT_EQ(FloatToHalf(1.00048828125f), 0x3C00);  // halfway: to even
  EXPECT_EQ(FloatToHalf(1.00146484375f), 0x3C02);  // halfway: to even (up)
  // A half float from a peer is stored as a float slot.
  Ref<TGNetHost> host = CreateGNetHost();
  Ref<TGNetObject> o = CreateGNetObject(host);
  // 0x44 is type 2 (half float), slot 4, and 0x3C00 is 1.0.
  o->UnpackSlots({0x44, 0x3C, 0x00});
  EXPECT_EQ(o->_slots[4]._type, 6);
  EXPECT_EQ(GetGNetFloat(o, 4), 1.0f);
}

TEST(GNetWire, DecodingIsAllOrNothing) {
  const struct {
    Bytes data;
    GNetDecodeResult result;
  } cases[] = {
      {{}, GNetDecodeResult::kOk},
      {{0x83, 0xC8, 0xA3, 0x01, 0x2C}, GNetDecodeResult::kOk},
      {{0x03}, GNetDecodeResult::kInvalidType},
      {{0x83, 0xC8, 0xE0, 0x00}, GNetDecodeResult::kInvalidType},
      {{0x83}, GNetDecodeResult::kCorrupt},
      {{0x83, 0xC8, 0x23, 0xFF, 0xFF, 0xFF}, GNetDecodeResult::kCorrupt},
      {{0x7F, 0x00}, GNetDecodeResult::kCorrupt},
      {{0x7F, 0x00, 0x03, 'a', 'b'}, GNetDecodeResult::kCorrupt},
      {{0x7F, 0xFF, 0xFF, 'a'}, GNetDecodeResult::kCorrupt},
      {{0xC0, 0x3F, 0x80, 0x00}, GNetDecodeResult::kCorrupt},
  };
  for (const auto& c : cases) {
    // values starts with one element, so the test can see that any failure empties it.
    std::vector<GNetSlotValue> values(1);
    EXPECT_EQ(DecodeGNetSlots(c.data.data(), c.data.size(), values), c.result);
    if (c.result != GNetDecodeResult::kOk) {
      EXPECT_TRUE(values.empty());
    }
  }
  Ref<TGNetHost> host = CreateGNetHost();
  Ref<TGNetObject> o = CreateGNetObject(host);
  // UnpackSlots reports each failure as a RuntimeError with the matching text.
  EXPECT_EQ(ErrorText([&] { o->UnpackSlots({0x83, 0xC8, 0x23, 0xFF}); }), "Corrupt GNet message");
  EXPECT_EQ(ErrorText([&] { o->UnpackSlots({0x83, 0xC8, 0xE0}); }), "Invalid GNet data type");
  // The slot decoded before the bad one is not applied either.
  EXPECT_EQ(o->_slots[3]._type, 0);
  // 0x83 0xC8 sets slot 3 to 200. 0x7F 0x00 0x02 sets slot 31 to "hi". 0x21 sets slot 1 to the
  // int32 0x80000000, which is INT32_MIN.
  o->UnpackSlots({0x83, 0xC8, 0x7F, 0x00, 0x02, 'h', 'i', 0x21, 0x80, 0x00, 0x00, 0x00});
  EXPECT_EQ(GetGNetInt(o, 3), 200);
  EXPECT_EQ(GetGNetString(o, 31), "hi");
  EXPECT_EQ(GetGNetInt(o, 1), INT32_MIN);
}

// The bytes of the ENet packet a message goes out as.
Bytes Encoded(int state, int id, const Bytes& data) {
  InitNet();
  ENetPacket* packet = CreateGNetENetPacket(state, id, data);
  Bytes bytes(packet->data, packet->data + packet->dataLength);
  // Every packet must be reliable.
  EXPECT_EQ(packet->flags & ENET_PACKET_FLAG_RELIABLE, ENET_PACKET_FLAG_RELIABLE);
  enet_packet_destroy(packet);
  return bytes;
}

TEST(GNetWire, PacketsSplitIntoHeaderAndData) {
  TGNetMsg m;
  const Bytes created = Encoded(1, 7, {0x83, 0xC8});
  // 0x10 0x07 encodes state 1 and id 7, followed by the data unchanged.
  EXPECT_EQ(created, (Bytes{0x10, 0x07, 0x83, 0xC8}));
  ASSERT_TRUE(ParseGNetPacket(created.data(), created.size(), m));
  EXPECT_EQ(m.state, 1);
  EXPECT_EQ(m.id, 7);
  EXPECT_EQ(m.data, (Bytes{0x83, 0xC8}));
  const Bytes closed = Encoded(3, 4095, {});
  // 0x3F 0xFF encodes state 3 and id 4095, the largest 12-bit id.
  EXPECT_EQ(closed, (Bytes{0x3F, 0xFF}));
  ASSERT_TRUE(ParseGNetPacket(closed.data(), closed.size(), m));
  EXPECT_EQ(m.state, 3);
  EXPECT_EQ(m.id, 4095);
  EXPECT_TRUE(m.data.empty());
  // Anything shorter than the 2-byte header is rejected.
  EXPECT_FALSE(ParseGNetPacket(closed.data(), 1, m));
  EXPECT_FALSE(ParseGNetPacket(closed.data(), 0, m));
  const Bytes huge(kGNetHeaderSize + kGNetMaxData + 1, 0x80);
  // One byte over header plus kGNetMaxData is rejected; exactly that size is accepted.
  EXPECT_FALSE(ParseGNetPacket(huge.data(), huge.size(), m));
  EXPECT_TRUE(ParseGNetPacket(huge.data(), huge.size() - 1, m));
}

TEST(GNetWire, MessagesHaveABoundedSize) {
  Ref<TGNetHost> host = CreateGNetHost();
  Ref<TGNetObject> o = CreateGNetObject(host);
  // One type byte, two length bytes and kGNetMaxData-3 characters make exactly kGNetMaxData. A
  // mask of -1 packs every slot.
  SetGNetString(o, 0, std::string(kGNetMaxData - 3, 'x'));
  EXPECT_EQ(o->PackSlots(-1).size(), size_t(kGNetMaxData));
  // The two bytes of this byte-type slot push the packed size past the bound.
  SetGNetInt(o, 1, 1);
  EXPECT_EQ(ErrorText([&] { o->PackSlots(-1); }), "GNet message data too large");
  o->_slots[2]._type = 7;
  // Mask 4 is 1 << 2, selecting slot 2, whose type was forced to 7.
  EXPECT_EQ(ErrorText([&] { o->PackSlots(4); }), "Invalid GNet data type");
}

TEST(GNetObjectState, WritesAndClosesMoveTheState) {
  Ref<TGNetHost> host = CreateGNetHost();
  Ref<TGNetObject> o = CreateGNetObject(host);
  // A new local object starts in state 1 (created).
  EXPECT_EQ(GNetObjectState(o), 1);
  EXPECT_EQ(GNetObjectLocal(o), 1);
  EXPECT_EQ(GNetObjectRemote(o), 0);
  SetGNetInt(o, 0, 1);
  // A write before the first sync leaves it in the created state.
  EXPECT_EQ(GNetObjectState(o), 1);
  GNetSync(host);
  // Sync sends the creation, moves the object to state 4 and clears the mask.
  EXPECT_EQ(GNetObjectState(o), 4);
  EXPECT_EQ(o->_modified, 0);
  SetGNetInt(o, 31, 1);
  EXPECT_EQ(GNetObjectState(o), 2);
  // Writing slot 31 sets bit 31 of the mask and moves the object to state 2.
  EXPECT_EQ(uint32_t(o->_modified), 0x80000000u);
  CloseGNetObject(o);
  EXPECT_EQ(GNetObjectState(o), 3);
  CloseGNetObject(o);
  EXPECT_EQ(GNetObjectState(o), 3);
  Ref<Object> target = MakeRef<Object>();
  SetGNetTarget(o, target);
  EXPECT_EQ(GetGNetTarget(o), target.get());
  GNetSync(host);
  // The sync that completes a close takes the state to -1, drops the target and removes the object
  // from the host's list.
  EXPECT_EQ(GNetObjectState(o), -1);
  EXPECT_EQ(GetGNetTarget(o), nullptr);
  EXPECT_TRUE(GNetObjects(host, 0).empty());
  EXPECT_EQ(ErrorText([&] { CloseGNetObject(o); }), "Illegal object state");
  Ref<TGNetObject> message = CreateGNetMessage(host);
  // A message gets no id and stays in state 5, which cannot be closed.
  EXPECT_EQ(message->_id, 0);
  EXPECT_EQ(GNetObjectState(message), 5);
  EXPECT_EQ(ErrorText([&] { CloseGNetObject(message); }), "Illegal object state");
  // Created and closed before any sync: gone without a word.
  Ref<TGNetObject> brief = CreateGNetObject(host);
  CloseGNetObject(brief);
  EXPECT_EQ(GNetObjectState(brief), -1);
  GNetSync(host);
  EXPECT_TRUE(GNetObjects(host, 0).empty());
}

TEST(GNetObjectState, SlotIndexesAreChecked) {
  Ref<TGNetHost> host = CreateGNetHost();
  Ref<TGNetObject> o = CreateGNetObject(host);
  // Valid indexes are 0 to 31; each of these falls outside.
  for (const int index : {-1, 32, 1000, INT32_MIN}) {
    EXPECT_EQ(ErrorText([&] { SetGNetInt(o, index, 1); }), "GNet slot index out of range");
    EXPECT_EQ(ErrorText([&] { SetGNetFloat(o, index, 1); }), "GNet slot index out of range");
    EXPECT_EQ(ErrorText([&] { SetGNetString(o, index, "a"); }), "GNet slot index out of range");
    EXPECT_EQ(ErrorText([&] { GetGNetInt(o, index); }), "GNet slot index out of range");
    EXPECT_EQ(ErrorText([&] { GetGNetFloat(o, index); }), "GNet slot index out of range");
    EXPECT_EQ(ErrorText([&] { GetGNetString(o, index); }), "GNet slot index out of range");
  }
  // The failed writes left no bit set in the mask.
  EXPECT_EQ(o->_modified, 0);
}

TEST(GNetObjectState, IdsAreReusedLowestFirstAndRunOut) {
  Ref<TGNetHost> host = CreateGNetHost();
  std::vector<Ref<TGNetObject>> objects;
  // This takes every id from 1 to 4095.
  for (int i = 1; i < kGNetIdCount; ++i) objects.push_back(CreateGNetObject(host));
  EXPECT_EQ(objects.front()->_id, 1);
  EXPECT_EQ(objects.back()->_id, 4095);
  EXPECT_EQ(ErrorText([&] { CreateGNetObject(host); }), "Out of GNet object IDs");
  // objects[9] holds id 10 and objects[4] holds id 5. After the sync, new objects take the lowest
  // free id first: 5, then 10.
  CloseGNetObject(objects[9]);
  CloseGNetObject(objects[4]);
  GNetSync(host);
  EXPECT_EQ(CreateGNetObject(host)->_id, 5);
  EXPECT_EQ(CreateGNetObject(host)->_id, 10);
  // GNetObjects accepts only states 0 to 3.
  EXPECT_EQ(ErrorText([&] { GNetObjects(host, 4); }), "Unknown object state");
  EXPECT_EQ(ErrorText([&] { GNetObjects(host, -1); }), "Unknown object state");
}

}  // namespace
