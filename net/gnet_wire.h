// The wire form of replicated objects.
//
// One message is one packet: a 16-bit big-endian header (bits 15-12 the state:
// 1 created, 2 modified, 3 closed, 5 message; bits 11-0 an object id), then the
// packed slots. Each packed slot is a header byte (type << 5 | index) and its
// value, big-endian: type 1 four bytes, 2 a half float, 3 a 16-bit length and
// that many one-byte characters, 4 one byte, 5 two bytes unsigned, 6 the
// float's four bytes. Packed data holds at most kGNetMaxData bytes.
//
// Everything here works on plain bytes, so that packets from the network can be
// checked (and fuzzed) without a network.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/object.h"
#include "net/gnet_slot.h"

inline constexpr int kGNetSlotCount = 32;
// Ids are 12-bit: 1 ... 4095 are handed out, 0 means none.
inline constexpr int kGNetIdCount = 4096;
inline constexpr int kGNetMaxData = 65520;
inline constexpr int kGNetHeaderSize = 2;

using GNetSlots = std::array<TGNetSlot, kGNetSlotCount>;

// One wire message in memory.
class TGNetMsg : public Object {
 public:
  int id = 0;
  int state = 0;
  std::vector<uint8_t> data;

  TGNetMsg() = default;
  TGNetMsg(int id_, int state_, std::vector<uint8_t> data_)
      : id(id_), state(state_), data(std::move(data_)) {}
};

// Bytes one slot takes packed (0 when unset); a type outside 1 ... 6 raises
// "Invalid GNet data type".
size_t PackedGNetSlotSize(const TGNetSlot& slot);

// Bytes the packed form of the slots in `mask` takes; types outside 1 ... 6
// raise "Invalid GNet data type".
size_t PackedGNetSize(const GNetSlots& slots, uint32_t mask);

// The packed form of the slots whose bit is set in `mask` and whose type is not
// 0, in ascending order. Raises "GNet message data too large" above
// kGNetMaxData and "Invalid GNet data type" for a type outside 1 ... 6.
std::vector<uint8_t> PackGNetSlots(const GNetSlots& slots, uint32_t mask);

// Splits a packet into state, id (as sent) and data. False for a packet shorter
// than its header or with more data than kGNetMaxData.
bool ParseGNetPacket(const uint8_t* bytes, size_t size, TGNetMsg& msg);

// One decoded slot value: `type` as on the wire, ints in `i`, floats in `f`,
// strings (one character per byte) in `s`.
struct GNetSlotValue {
  int index = 0;
  int type = 0;
  int i = 0;
  float f = 0;
  std::string s;
};

// Bytes a decoded value will take packed once it is stored in a slot.
size_t PackedGNetValueSize(const GNetSlotValue& value);

enum class GNetDecodeResult { kOk, kInvalidType, kCorrupt };

// Decodes packed slots completely or not at all: `out` holds every value only
// when the result is kOk. kInvalidType for a type 0 or 7 header byte, kCorrupt
// for a value running past the end.
GNetDecodeResult DecodeGNetSlots(const uint8_t* data, size_t size, std::vector<GNetSlotValue>& out);

// IEEE 754 binary16 conversions (round to nearest even on the way in).
float HalfToFloat(uint16_t half);
uint16_t FloatToHalf(float value);
