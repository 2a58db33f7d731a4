// Virtual game controllers, for tests of joystick polling without a device.
// Attached controllers are listed like real ones by the next enumeration
// (see joystick_device.h, ForgetJoyDevices).
#pragma once

struct VirtualJoyDesc {
  const char* name = "";
  int axes = 0;
  int buttons = 0;
  int hats = 0;
  // A game pad rather than a joystick (game pads are listed after joysticks).
  bool game_pad = false;
};

// Hat directions; diagonals combine two of them.
enum VirtualHat {
  kVirtualHatCentred = 0,
  kVirtualHatUp = 1,
  kVirtualHatRight = 2,
  kVirtualHatDown = 4,
  kVirtualHatLeft = 8
};

// The new controller's id, or -1 when it cannot be attached.
int AttachVirtualJoy(const VirtualJoyDesc& desc);
// Axis values are -32768..32767. False for an unknown id or element.
bool SetVirtualJoyAxis(int id, int axis, int value);
bool SetVirtualJoyButton(int id, int button, bool down);
bool SetVirtualJoyHat(int id, int hat, int directions);
// Detaches every controller attached here.
void DetachVirtualJoys();
