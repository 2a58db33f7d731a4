/*
 * Tests the platform joystick layer against virtual controllers that are attached through the
 * VirtualJoyTest fixture, given counts of axes, buttons and hats and an optional game-pad flag.
 * PlatformJoyCount looks again while it has found none. Once it has found controllers, it keeps
 * that list, with joysticks before game pads and at most kJoyPorts entries. JoyButtonCaps and
 * JoyAxisCaps give bit masks of the slots a controller fills, and ReadJoy writes the button bits
 * and scaled axis values for one port.
 */
#include "platform/joystick_device.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_joystick.h"
#include "tests/support/virtual_joy_fixture.h"

namespace {

using JoystickDevice = VirtualJoyTest;

// A 16-bit axis value v maps to ((v + 32768) / 65535 - 0.5) * 2 = (2v + 1) / 65535.
float Scaled(int v) { return float((2.0 * v + 1.0) / 65535.0); }

TEST_F(JoystickDevice, WithoutControllersCountsZeroAndLooksAgain) {
  EXPECT_EQ(PlatformJoyCount(), 0);
  // A second call still finds none, and a later Attach is picked up because a count of zero makes
  // it look again.
  EXPECT_EQ(PlatformJoyCount(), 0);
  // Any index without a controller gives an empty name and empty masks.
  EXPECT_STREQ(JoyCName(0), "");
  EXPECT_EQ(JoyButtonCaps(0), 0u);
  EXPECT_EQ(JoyAxisCaps(0), 0u);
  Attach("Late Stick", 2, 2, 0);
  EXPECT_EQ(PlatformJoyCount(), 1);
  EXPECT_STREQ(JoyCName(0), "Late Stick");
}

TEST_F(JoystickDevice, ListsJoysticksBeforeGamePadsOnceOnly) {
  Attach("Pad A", 2, 4, 0, true);
  Attach("Stick B", 2, 4, 0);
  Attach("Pad C", 2, 4, 0, true);
  ASSERT_EQ(PlatformJoyCount(), 3);
  // Joysticks come first in attach order, followed by game pads in attach order.
  EXPECT_STREQ(JoyCName(0), "Stick B");
  EXPECT_STREQ(JoyCName(1), "Pad A");
  EXPECT_STREQ(JoyCName(2), "Pad C");
  EXPECT_STREQ(JoyCName(3), "");
  EXPECT_STREQ(JoyCName(-1), "");
  // Found once: a controller attached afterwards is not listed.
  Attach("Stick D", 2, 4, 0);
  EXPECT_EQ(PlatformJoyCount(), 3);
}

TEST_F(JoystickDevice, ListsAtMostSixteen) {
  for (int i = 0; i < 17; ++i) Attach("Stick", 1, 1, 0);
  // Of 17 attached controllers, only kJoyPorts are listed, and index 15 is the last one filled.
  EXPECT_EQ(PlatformJoyCount(), kJoyPorts);
  EXPECT_STREQ(JoyCName(15), "Stick");
}

TEST_F(JoystickDevice, CapabilitiesFollowTheElements) {
  Attach("Small", 3, 5, 1);
  Attach("Full", 9, 40, 0);
  Attach("Bare", 0, 0, 0);
  ASSERT_EQ(PlatformJoyCount(), 3);
  // "Small" (3 axes, 5 buttons, 1 hat) sets 5 button bits, axis bits 0–2 and bit 9 for the hat.
  // "Full" caps its 40 buttons at 32 bits, and its 9 axes fill slots 0–6 and 10.
  EXPECT_EQ(JoyButtonCaps(0), 0x1fu);
  EXPECT_EQ(JoyAxisCaps(0), (1u << 0) | (1u << 1) | (1u << 2) | (1u << 9));
  EXPECT_EQ(JoyButtonCaps(1), 0xffffffffu);
  EXPECT_EQ(JoyAxisCaps(1), 0x7fu | (1u << 10));
  EXPECT_EQ(JoyButtonCaps(2), 0u);
  EXPECT_EQ(JoyAxisCaps(2), 0u);
  EXPECT_EQ(JoyAxisCaps(3), 0u);
}

TEST_F(JoystickDevice, AxesFillTheirSlotsScaledToPlusMinusOne) {
  const int id = Attach("Axes", 9, 0, 0);
  ASSERT_EQ(PlatformJoyCount(), 1);
  // Device axis k, the value set, the slot it fills.
  struct Case {
    int axis;
    int value;
    int slot;
    float expected;
  };
  // Device axes 3 and 5 swap slots and axis 8 goes to slot 10. The extremes −32768 and 32767 give
  // (−65535)/65535 = −1 and 65535/65535 = 1.
  const Case cases[] = {
      {0, -32768, 0, -1.0f},
      {1, 32767, 1, 1.0f},
      {2, 0, 2, Scaled(0)},
      {3, 16384, 5, Scaled(16384)},
      {4, -16384, 4, Scaled(-16384)},
      {5, 100, 3, Scaled(100)},
      {6, 32767, 6, 1.0f},
      {8, -32768, 10, -1.0f},
  };
  for (const Case& c : cases) ASSERT_TRUE(SetVirtualJoyAxis(id, c.axis, c.value));
  ASSERT_TRUE(SetVirtualJoyAxis(id, 7, 32767));
  float axes[kJoyAxes];
  for (float& a : axes) a = 42.0f;
  // Buttons starts at 7 and must come back 0, so ReadJoy overwrites the mask instead of adding to
  // it.
  uint32_t buttons = 7;
  ReadJoy(0, buttons, axes);
  EXPECT_EQ(buttons, 0u);
  for (const Case& c : cases) EXPECT_FLOAT_EQ(axes[c.slot], c.expected) << "axis " << c.axis;
  // A centred value of 0 maps to 1/65535 ≈ 1.5e-5, not to zero.
  EXPECT_NEAR(axes[2], 1.0f / 65535, 1e-9);
  // The dial (device axis 7) fills nothing; slots without an axis keep their value.
  for (int slot : {7, 8, 9, 11, 12, 13, 14, 15}) EXPECT_EQ(axes[slot], 42.0f) << slot;
}

TEST_F(JoystickDevice, HatReadsItsPositionTimesAnEighth) {
  const int id = Attach("Hat", 0, 0, 1);
  ASSERT_EQ(PlatformJoyCount(), 1);
  struct Case {
    int directions;
    float expected;
  };
  const Case cases[] = {
      {kVirtualHatCentred, -1.0f},
      {kVirtualHatUp, 0.0f},
      {kVirtualHatUp | kVirtualHatRight, 0.125f},
      {kVirtualHatRight, 0.25f},
      {kVirtualHatRight | kVirtualHatDown, 0.375f},
      {kVirtualHatDown, 0.5f},
      {kVirtualHatDown | kVirtualHatLeft, 0.625f},
      {kVirtualHatLeft, 0.75f},
      {kVirtualHatLeft | kVirtualHatUp, 0.875f},
      {kVirtualHatUp | kVirtualHatDown, -1.0f},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetVirtualJoyHat(id, 0, c.directions));
    float axes[kJoyAxes] = {};
    uint32_t buttons = 0;
    ReadJoy(0, buttons, axes);
    EXPECT_FLOAT_EQ(axes[9], c.expected) << c.directions;
  }
}

TEST_F(JoystickDevice, ButtonsSetTheirBits) {
  const int id = Attach("Buttons", 0, 32, 0);
  ASSERT_EQ(PlatformJoyCount(), 1);
  for (int b : {0, 3, 31}) ASSERT_TRUE(SetVirtualJoyButton(id, b, true));
  float axes[kJoyAxes] = {};
  uint32_t buttons = 0;
  ReadJoy(0, buttons, axes);
  EXPECT_EQ(buttons, (1u << 0) | (1u << 3) | (1u << 31));
  // Releasing button 3 clears its bit on the next read.
  ASSERT_TRUE(SetVirtualJoyButton(id, 3, false));
  ReadJoy(0, buttons, axes);
  EXPECT_EQ(buttons, (1u << 0) | (1u << 31));
}

TEST_F(JoystickDevice, PortsWithoutAControllerAreLeftAlone) {
  Attach("One", 2, 2, 0);
  ASSERT_EQ(PlatformJoyCount(), 1);
  // A port that is negative, unused (1 or 15 with one controller) or beyond the sixteen slots
  // leaves both outputs untouched.
  for (int port : {-1, 1, 15, 16, 1000}) {
    float axes[kJoyAxes];
    for (float& a : axes) a = 3.0f;
    uint32_t buttons = 5;
    ReadJoy(port, buttons, axes);
    EXPECT_EQ(buttons, 5u) << port;
    for (float a : axes) EXPECT_EQ(a, 3.0f) << port;
  }
}

}  // namespace
