/*
 * Setters that store a value and set the slot's wire type, with GNetIntType choosing an int's type
 * by its range.
 */
#include "net/gnet_slot.h"

int GNetIntType(int value) { return value < 0 ? 1 : value <= 255 ? 4 : value <= 65535 ? 5 : 1; }

void TGNetSlot::SetInt(int value) {
  _int = value;
  _type = GNetIntType(value);
}

void TGNetSlot::SetFloat(float value) {
  _float = value;
  _type = 6;
}

void TGNetSlot::SetString(const std::string& value) {
  _string = value;
  _type = 3;
}
