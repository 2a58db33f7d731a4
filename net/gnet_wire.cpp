/*
 * Packs slots into wire bytes and decodes them back. Sizes are computed first so that
 * PackGNetSlots can refuse oversized data before writing anything. The half-float conversions
 * serve type 2. ParseGNetPacket only splits off the 16-bit header. DecodeGNetSlots builds every
 * value in a local vector and moves it into `out` only at the end, so a failure leaves `out`
 * empty.
 */
#include "net/gnet_wire.h"

#include <cmath>
#include <cstring>

#include "core/runtime_error.h"
#include "core/text.h"
#include "net/net_errors.h"

namespace {

// Writes the low `bytes` bytes of `value`, most significant first; for example 0x1234 with 2 gives
// 0x12, 0x34.
void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int b = bytes - 1; b >= 0; --b) out.push_back(uint8_t(value >> (8 * b)));
}

// The inverse of PutBig: bytes 0x12, 0x34 read back as 0x1234.
uint32_t GetBig(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int b = 0; b < bytes; ++b) value = value << 8 | p[b];
  return value;
}

// Value bytes after the header byte for the fixed-size types; 0 for others.
int FixedSize(int type) {
  switch (type) {
    case 1:
      return 4;
    case 2:
      return 2;
    case 4:
      return 1;
    case 5:
      return 2;
    case 6:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

float HalfToFloat(uint16_t half) {
  const int exponent = (half >> 10) & 31;
  const int fraction = half & 1023;
  float value;
  // A zero exponent is subnormal (fraction times 2^-24); otherwise the hidden bit is added, so
  // 0x3C00 (exponent 15, fraction 0) gives 1024 * 2^-10 = 1.
  if (exponent == 0)
    value = std::ldexp(float(fraction), -24);
  else if (exponent == 31)
    value = fraction ? NAN : INFINITY;
  else
    value = std::ldexp(float(fraction + 1024), exponent - 25);
  return half & 0x8000 ? -value : value;
}

uint16_t FloatToHalf(float value) {
  uint32_t x;
  std::memcpy(&x, &value, sizeof x);
  const uint32_t sign = (x >> 16) & 0x8000;
  const int exponent = int((x >> 23) & 255);
  uint32_t mantissa = x & 0x7FFFFF;
  // Infinity keeps a zero fraction, and any NaN gets bit 0x200 so it stays a NaN in 10 bits.
  if (exponent == 255) return uint16_t(sign | 0x7C00 | (mantissa ? 0x200 : 0));
  // Rebiases from 127 to 15; 1.0f has exponent 127, so e is 15 and the result is 0x3C00.
  const int e = exponent - 127 + 15;
  if (e >= 31) return uint16_t(sign | 0x7C00);
  uint32_t half, rest, middle;
  // A result below the smallest normal half becomes subnormal: the hidden bit is made explicit and
  // shifted so that one unit is 2^-24. Below 2^-25 the result rounds to a signed zero.
  if (e <= 0) {
    if (e < -10) return uint16_t(sign);
    mantissa |= 0x800000;
    const int shift = 14 - e;
    half = mantissa >> shift;
    rest = mantissa & ((1u << shift) - 1);
    middle = 1u << (shift - 1);
  } else {
    half = uint32_t(e) << 10 | mantissa >> 13;
    rest = mantissa & 0x1FFF;
    middle = 0x1000;
  }
  // A carry out of the fraction correctly moves to the next exponent.
  if (rest > middle || (rest == middle && (half & 1))) ++half;
  return uint16_t(sign | half);
}

size_t PackedGNetSlotSize(const TGNetSlot& slot) {
  if (slot._type == 0) return 0;
  // The header byte and the 16-bit length, then one byte per Latin-1 character.
  if (slot._type == 3) return 3 + Utf8ToLatin1(slot._string).size();
  if (const int size = FixedSize(slot._type)) return 1 + size_t(size);
  throw RuntimeError(net_errors::kInvalidDataType);
}

size_t PackedGNetSize(const GNetSlots& slots, uint32_t mask) {
  size_t total = 0;
  for (int i = 0; i < kGNetSlotCount; ++i)
    if (mask >> i & 1) total += PackedGNetSlotSize(slots[size_t(i)]);
  return total;
}

size_t PackedGNetValueSize(const GNetSlotValue& value) {
  switch (value.type) {
    case 3: {
      // One byte per character: count the bytes that start one.
      size_t characters = 0;
      // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), giving one per
      // character.
      for (const char c : value.s) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      return 3 + characters;
    }
    case 2:
    case 6:
      // A type 2 value is stored as 6, so it packs as four bytes.
      return 1 + size_t(FixedSize(6));
    default:
      // Ints are sized by the type SetInt would give: -1 or 70000 take 4 bytes, 300 takes 2.
      return 1 + size_t(FixedSize(GNetIntType(value.i)));
  }
}

std::vector<uint8_t> PackGNetSlots(const GNetSlots& slots, uint32_t mask) {
  const size_t total = PackedGNetSize(slots, mask);
  // Checked before any byte is written; because the total is at most 65520, every string length
  // fits the 16-bit field.
  if (total > size_t(kGNetMaxData)) throw RuntimeError(net_errors::kMessageTooLarge);
  std::vector<uint8_t> out;
  out.reserve(total);
  for (int i = 0; i < kGNetSlotCount; ++i) {
    const TGNetSlot& slot = slots[size_t(i)];
    if (!(mask >> i & 1) || slot._type == 0) continue;
    // Type in the top three bits, index in the low five; type 4 at index 1 gives 0x81.
    out.push_back(uint8_t(slot._type << 5 | i));
    uint32_t bits;
    std::string text;
    switch (slot._type) {
      case 1:
        // A negative int goes out as its two's-complement bits, and the int(raw) cast in
        // DecodeGNetSlots turns it back.
        PutBig(out, uint32_t(slot._int), 4);
        break;
      case 2:
        PutBig(out, FloatToHalf(slot._float), 2);
        break;
      case 3:
        text = Utf8ToLatin1(slot._string);
        PutBig(out, uint32_t(text.size()), 2);
        out.insert(out.end(), text.begin(), text.end());
        break;
      case 4:
        PutBig(out, uint32_t(slot._int), 1);
        break;
      case 5:
        PutBig(out, uint32_t(slot._int), 2);
        break;
      case 6:
        std::memcpy(&bits, &slot._float, sizeof bits);
        PutBig(out, bits, 4);
        break;
    }
  }
  return out;
}

bool ParseGNetPacket(const uint8_t* bytes, size_t size, TGNetMsg& msg) {
  if (size < size_t(kGNetHeaderSize) || size - kGNetHeaderSize > size_t(kGNetMaxData)) return false;
  const uint32_t header = GetBig(bytes, 2);
  // Header 0x2005 gives state 2 and id 5; neither is checked here.
  msg.state = int(header >> 12);
  msg.id = int(header & 0xFFF);
  msg.data.assign(bytes + kGNetHeaderSize, bytes + size);
  return true;
}

GNetDecodeResult DecodeGNetSlots(const uint8_t* data, size_t size, std::vector<GNetSlotValue>& out) {
  out.clear();
  std::vector<GNetSlotValue> values;
  for (size_t p = 0; p < size;) {
    GNetSlotValue v;
    v.type = data[p] >> 5;
    v.index = data[p] & 31;
    ++p;
    // Types 0 and 7 have no value layout.
    if (v.type == 0 || v.type == 7) return GNetDecodeResult::kInvalidType;
    // For a string this reads the 16-bit length first, and the characters follow.
    const size_t need = v.type == 3 ? 2 : size_t(FixedSize(v.type));
    if (size - p < need) return GNetDecodeResult::kCorrupt;
    const uint32_t raw = GetBig(data + p, int(need));
    p += need;
    switch (v.type) {
      case 1:
      case 4:
      case 5:
        // Bytes 0x81 0x2A decode to type 4, index 1, i = 42.
        v.i = int(raw);
        break;
      case 2:
        v.f = HalfToFloat(uint16_t(raw));
        break;
      case 6:
        // raw holds the float's bits in the same order PackGNetSlots wrote them.
        std::memcpy(&v.f, &raw, sizeof v.f);
        break;
      case 3:
        // The length may not run past the data.
        if (size - p < raw) return GNetDecodeResult::kCorrupt;
        v.s = Latin1ToUtf8(std::string_view(reinterpret_cast<const char*>(data + p), raw));
        p += raw;
        break;
    }
    values.push_back(std::move(v));
  }
  out = std::move(values);
  return GNetDecodeResult::kOk;
}
