// Polled joystick input.
//
// Every query takes the port (the controller's place in the list found at
// start-up, 0..15) last and samples the device again first; there are no
// events. The last sample of each port stays in joy_buttons and joy_axis, and
// joy_hits counts presses of buttons 0..15 for JoyHit. Buttons 16..31 are seen
// by JoyDown but not counted.
//
// Ports outside 0..15 and buttons outside the tables are checked: queries on
// them give 0 and changes do nothing. A port without a controller keeps its
// last values (0 at first).
#pragma once

#include <string>

inline constexpr int kJoyHitButtons = 16;

// The button mask of each port's last sample (bit i = button i).
extern int joy_buttons[16];
// The axis values of each port's last sample: port p's axis a at p * 16 + a.
extern float joy_axis[256];
// Presses of button b on port p since the last JoyHit(b, p) or FlushJoy, at
// row b, column p.
extern int joy_hits[16][16];

int JoyCount();
// The controller's name; "" for a port without one.
std::string JoyName(int port);
// 1 when a controller sits on the port.
int JoyType(int port);

// Reads the device into joy_buttons and joy_axis and counts new presses.
void SampleJoy(int port);
// 1 while the button (0..31) is down.
int JoyDown(int button, int port);
// Presses of the button (0..15) since the last call, which resets the count.
int JoyHit(int button, int port);

// Axes, -1..+1 (the hat: 0, 0.125 ... 0.875 clockwise from up; -1 centred).
float JoyX(int port);
float JoyY(int port);
float JoyZ(int port);
float JoyR(int port);
float JoyU(int port);
float JoyV(int port);
float JoyYaw(int port);
float JoyPitch(int port);
float JoyRoll(int port);
float JoyHat(int port);
float JoyWheel(int port);

// -1 below -0.333333, +1 above 0.333333, else 0.
int JoyXDir(int port);
int JoyYDir(int port);
int JoyZDir(int port);
int JoyUDir(int port);
int JoyVDir(int port);

// For each port whose bit is set in mask (bit p for port p): samples it, then
// clears its button mask and the press counts of its buttons.
void FlushJoy(int mask);
