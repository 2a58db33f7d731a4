/*
 * Keeps the last sample of each controller port in shared tables and answers every query by
 * sampling the port again first. SampleJoy reads buttons and axes through ReadJoy into the port's
 * slots and counts a press for each low button whose bit rose since the previous sample. JoyHit
 * hands those counts out and clears them, and FlushJoy clears them along with the button mask.
 */
#include "joystick/joystick.h"

#include <cstdint>

#include "platform/joystick_device.h"

int joy_buttons[16];
float joy_axis[256];
int joy_hits[16][16];

namespace {

// Axis values within ±0.333333 count as centred: Dir(0.5) gives 1, Dir(-0.2) gives 0.
constexpr float kDirThreshold = 0.333333f;

bool ValidPort(int port) { return port >= 0 && port < kJoyPorts; }

// Each axis's offset within its port's block of joy_axis, as AxisOf indexes it.
enum Axis {
  kX = 0,
  kY = 1,
  kZ = 2,
  kR = 3,
  kU = 4,
  kV = 5,
  kYaw = 6,
  kPitch = 7,
  kRoll = 8,
  kHat = 9,
  kWheel = 10
};

float AxisOf(int port, int axis) {
  if (!ValidPort(port)) return 0;
  SampleJoy(port);
  return joy_axis[port * kJoyAxes + axis];
}

int Dir(float value) {
  if (value < -kDirThreshold) return -1;
  if (value > kDirThreshold) return 1;
  return 0;
}

}  // namespace

int JoyCount() { return PlatformJoyCount(); }

std::string JoyName(int port) { return JoyCName(port); }

int JoyType(int port) { return port >= 0 && port < JoyCount() ? 1 : 0; }

void SampleJoy(int port) {
  if (!ValidPort(port)) return;
  const uint32_t old = uint32_t(joy_buttons[port]);
  // now starts as the previous mask, so the rising-edge test below compares against the last
  // sample.
  uint32_t now = old;
  ReadJoy(port, now, &joy_axis[port * kJoyAxes]);
  joy_buttons[port] = int(now);
  for (int b = 0; b < kJoyHitButtons; ++b) {
    const uint32_t bit = 1u << b;
    // Only a rising edge counts: with old 0b01 and now 0b11, only button 1 gains a press, and a
    // button held across samples adds nothing.
    if (!(old & bit) && (now & bit)) ++joy_hits[b][port];
  }
}

int JoyDown(int button, int port) {
  if (!ValidPort(port)) return 0;
  SampleJoy(port);
  // The port is sampled before the button is checked, so the tables refresh even for a button out
  // of range.
  if (button < 0 || button >= kJoyButtons) return 0;
  return (uint32_t(joy_buttons[port]) >> button) & 1u;
}

int JoyHit(int button, int port) {
  if (!ValidPort(port)) return 0;
  SampleJoy(port);
  if (button < 0 || button >= kJoyHitButtons) return 0;
  const int hits = joy_hits[button][port];
  // Reading the count consumes it, so two calls in a row give the presses, then 0.
  joy_hits[button][port] = 0;
  return hits;
}

float JoyX(int port) { return AxisOf(port, kX); }
float JoyY(int port) { return AxisOf(port, kY); }
float JoyZ(int port) { return AxisOf(port, kZ); }
float JoyR(int port) { return AxisOf(port, kR); }
float JoyU(int port) { return AxisOf(port, kU); }
float JoyV(int port) { return AxisOf(port, kV); }
float JoyYaw(int port) { return AxisOf(port, kYaw); }
float JoyPitch(int port) { return AxisOf(port, kPitch); }
float JoyRoll(int port) { return AxisOf(port, kRoll); }
float JoyHat(int port) { return AxisOf(port, kHat); }
float JoyWheel(int port) { return AxisOf(port, kWheel); }

int JoyXDir(int port) { return Dir(JoyX(port)); }
int JoyYDir(int port) { return Dir(JoyY(port)); }
int JoyZDir(int port) { return Dir(JoyZ(port)); }
int JoyUDir(int port) { return Dir(JoyU(port)); }
int JoyVDir(int port) { return Dir(JoyV(port)); }

void FlushJoy(int mask) {
  for (int port = 0; port < kJoyPorts; ++port) {
    if (!((uint32_t(mask) >> port) & 1u)) continue;
    SampleJoy(port);
    // With the mask cleared, a button still held at the next sample counts as a new press.
    joy_buttons[port] = 0;
    for (int b = 0; b < kJoyHitButtons; ++b) joy_hits[b][port] = 0;
  }
}
