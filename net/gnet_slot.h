// One typed value of a replicated object.
//
// Types, with what a slot takes on the wire after its header byte:
//   0 unset (never sent)      1 int, 4 bytes            2 float as a half, 2 bytes
//   3 string, 2 + length      4 int 0 ... 255, 1 byte   5 int 256 ... 65535, 2 bytes
//   6 float, 4 bytes
// SetInt chooses 1, 4 or 5 by the value; SetFloat always gives 6 (2 only ever
// arrives from a peer, and is stored as 6); SetString gives 3.
#pragma once

#include <string>

#include "core/object.h"

// The type SetInt gives a value: 4 for 0 ... 255, 5 for 256 ... 65535, else 1.
int GNetIntType(int value);

class TGNetSlot : public Object {
 public:
  int _type = 0;
  int _int = 0;
  float _float = 0;
  std::string _string;

  virtual void SetInt(int value);
  virtual void SetFloat(float value);
  virtual void SetString(const std::string& value);
  virtual int GetInt() const { return _int; }
  virtual float GetFloat() const { return _float; }
  virtual std::string GetString() const { return _string; }
};
