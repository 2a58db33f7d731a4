// Game controllers: the device side of joystick polling.
//
// The controllers are listed once, by the first PlatformJoyCount that finds
// any (normally at start-up): joysticks first, then game pads, at most
// kJoyPorts of them, each on the port of its place in the list. The list is
// never refreshed after that: a controller attached later is not seen, and a
// port keeps its record after its device is gone (reading then gives released
// buttons and centred axes). While none has been found, every
// PlatformJoyCount looks again.
//
// A sample is a 32-bit button mask (bit i = button i) and 16 axis values.
// Axes fill their slots by their position on the device, which follows the
// system's order of absolute axes: X, Y, Z, Rx, Ry, Rz, slider, dial, wheel
// go to slots 0, 1, 2, 5, 4, 3, 6, none, 10; the first hat goes to slot 9.
// An axis reads -1 at its lowest, +1 at its highest (the centre of a 16-bit
// axis reads 1/65535). The hat reads its position 0..7 (up, then clockwise)
// times 0.125, and -1 when centred. Slots the device lacks are left alone.
#pragma once

#include <cstdint>

inline constexpr int kJoyPorts = 16;
inline constexpr int kJoyAxes = 16;
inline constexpr int kJoyButtons = 32;

// The number of controllers listed (enumerating while there are none).
// Failures of the platform are printed on the console.
int PlatformJoyCount();
// The controller's name (valid until ForgetJoyDevices); "" for a port
// without a controller.
const char* JoyCName(int port);
// Samples a listed port into buttons and axes[0..kJoyAxes-1]; does nothing
// for any other port.
void ReadJoy(int port, uint32_t& buttons, float* axes);
// Bit i set when the controller has button i (0 for a port without one).
uint32_t JoyButtonCaps(int port);
// Bit a set when axis slot a is filled by the controller.
uint32_t JoyAxisCaps(int port);

// For tests: closes the listed controllers and empties the list, so that the
// next PlatformJoyCount enumerates again.
void ForgetJoyDevices();
