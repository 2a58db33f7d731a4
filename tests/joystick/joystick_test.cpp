/*
 * Exercises the joystick queries against virtual controllers. Attach adds a device, and the
 * SetVirtualJoy* calls change its buttons, axes and hat. The JoyDown, JoyHit, axis and direction
 * queries then read it by port. SampleJoy(port) records presses, JoyHit hands back the pending
 * press count and clears it, and FlushJoy clears ports chosen by a bit mask. The module's tables
 * joy_buttons, joy_axis and joy_hits are read directly by some tests, so the fixture resets them
 * first.
 */
#include "joystick/joystick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "joystick/joystick_module.h"
#include "platform/virtual_joystick.h"
#include "tests/support/virtual_joy_fixture.h"

namespace {

// Zeroes the module's shared tables before each test, so masks, axis values and press counts left
// by one test cannot change the expectations of the next.
class Joystick : public VirtualJoyTest {
 protected:
  void SetUp() override {
    VirtualJoyTest::SetUp();
    std::fill(std::begin(joy_buttons), std::end(joy_buttons), 0);
    std::fill(std::begin(joy_axis), std::end(joy_axis), 0.0f);
    for (auto& row : joy_hits) std::fill(std::begin(row), std::end(row), 0);
  }
};

// A 16-bit axis value v maps to (2v + 1) / 65535.
float Scaled(int v) { return float((2.0 * v + 1.0) / 65535.0); }

// With no device attached, every query on port 0 answers zero or an empty name instead of failing.
TEST_F(Joystick, WithoutControllersEverythingReadsZero) {
  InitJoystick();
  EXPECT_EQ(JoyCount(), 0);
  EXPECT_EQ(JoyType(0), 0);
  EXPECT_EQ(JoyName(0), "");
  for (auto axis : {JoyX, JoyY, JoyZ, JoyR, JoyU, JoyV, JoyYaw, JoyPitch, JoyRoll, JoyHat, JoyWheel}) {
    EXPECT_EQ(axis(0), 0.0f);
  }
  EXPECT_EQ(JoyDown(0, 0), 0);
  EXPECT_EQ(JoyHit(0, 0), 0);
}

TEST_F(Joystick, CountsNamesAndTypes) {
  Attach("First Stick", 2, 4, 0);
  Attach("Second Pad", 2, 4, 0, true);
  EXPECT_EQ(JoyCount(), 2);
  EXPECT_EQ(JoyName(0), "First Stick");
  EXPECT_EQ(JoyName(1), "Second Pad");
  // Pairs of {port, expected JoyType}: ports 0 and 1 hold devices and give 1, port 2 is empty, and
  // 15, 16 and -1 give 0.
  const int types[][2] = {{0, 1}, {1, 1}, {2, 0}, {15, 0}, {16, 0}, {-1, 0}};
  for (const auto& t : types) EXPECT_EQ(JoyType(t[0]), t[1]) << t[0];
}

// Each round is one press and one release, so two rounds leave a count of 2; JoyHit returns it and
// resets it, and the second read gives 0.
TEST_F(Joystick, PressesAreCountedUntilJoyHitReadsThem) {
  const int id = Attach("Buttons", 0, 24, 0);
  ASSERT_EQ(JoyCount(), 1);
  for (int round = 0; round < 2; ++round) {
    SetVirtualJoyButton(id, 3, true);
    SampleJoy(0);
    EXPECT_EQ(JoyDown(3, 0), 1);
    SetVirtualJoyButton(id, 3, false);
    SampleJoy(0);
    EXPECT_EQ(JoyDown(3, 0), 0);
  }
  EXPECT_EQ(JoyHit(3, 0), 2);
  EXPECT_EQ(JoyHit(3, 0), 0);
  // Held down: one press, however often it is sampled.
  SetVirtualJoyButton(id, 5, true);
  // Three samples of one held button count once, because only a change from up to down adds a
  // press.
  for (int i = 0; i < 3; ++i) SampleJoy(0);
  EXPECT_EQ(JoyHit(5, 0), 1);
  // joy_buttons[port] is a bit mask of the buttons held down, so button 5 alone reads 1 << 5 = 32.
  EXPECT_EQ(joy_buttons[0], 1 << 5);
}

// JoyDown sees buttons 20 and 31 without a SampleJoy, but no presses are counted for them.
TEST_F(Joystick, HighButtonsAreSeenButNotCounted) {
  const int id = Attach("Many", 0, 32, 0);
  ASSERT_EQ(JoyCount(), 1);
  SetVirtualJoyButton(id, 20, true);
  SetVirtualJoyButton(id, 31, true);
  EXPECT_EQ(JoyDown(20, 0), 1);
  EXPECT_EQ(JoyDown(31, 0), 1);
  EXPECT_EQ(JoyHit(20, 0), 0);
  EXPECT_EQ(JoyHit(31, 0), 0);
  // The cast is needed because bit 31 makes the int mask negative.
  EXPECT_EQ(uint32_t(joy_buttons[0]), (1u << 20) | (1u << 31));
}

TEST_F(Joystick, PortsAndButtonsOutsideTheTablesGiveZero) {
  const int id = Attach("Checked", 2, 4, 0);
  ASSERT_EQ(JoyCount(), 1);
  SetVirtualJoyButton(id, 0, true);
  for (int port : {-1, 16, 1000, -1000}) {
    SampleJoy(port);
    EXPECT_EQ(JoyDown(0, port), 0) << port;
    EXPECT_EQ(JoyHit(0, port), 0) << port;
    EXPECT_EQ(JoyX(port), 0.0f) << port;
    EXPECT_EQ(JoyXDir(port), 0) << port;
    EXPECT_EQ(JoyName(port), "") << port;
  }
  for (int button : {-1, 32, 100}) {
    EXPECT_EQ(JoyDown(button, 0), 0) << button;
    EXPECT_EQ(JoyHit(button, 0), 0) << button;
  }
  EXPECT_EQ(JoyHit(16, 0), 0);
  EXPECT_EQ(JoyDown(0, 0), 1);
}

TEST_F(Joystick, AxisQueriesReadTheirSlots) {
  const int id = Attach("Axes", 9, 0, 1);
  ASSERT_EQ(JoyCount(), 1);
  // Device axes in order X, Y, Z, Rx, Ry, Rz, slider, dial, wheel.
  const int values[9] = {-32768, 32767, 0, 1000, -1000, 2000, -2000, 3000, 16384};
  // Scaled maps the extremes exactly: -32768 gives (-65536 + 1) / 65535 = -1 and 32767 gives 65535
  // / 65535 = 1.
  for (int k = 0; k < 9; ++k) ASSERT_TRUE(SetVirtualJoyAxis(id, k, values[k]));
  SetVirtualJoyHat(id, 0, kVirtualHatRight);
  EXPECT_FLOAT_EQ(JoyX(0), -1.0f);
  EXPECT_FLOAT_EQ(JoyY(0), 1.0f);
  EXPECT_FLOAT_EQ(JoyZ(0), Scaled(0));
  // Rx feeds JoyV, Ry feeds JoyU, Rz feeds JoyR and the slider feeds JoyYaw; pitch and roll
  // receive nothing and stay 0.
  EXPECT_FLOAT_EQ(JoyV(0), Scaled(1000));
  EXPECT_FLOAT_EQ(JoyU(0), Scaled(-1000));
  EXPECT_FLOAT_EQ(JoyR(0), Scaled(2000));
  EXPECT_FLOAT_EQ(JoyYaw(0), Scaled(-2000));
  EXPECT_FLOAT_EQ(JoyWheel(0), Scaled(16384));
  EXPECT_EQ(JoyPitch(0), 0.0f);
  EXPECT_EQ(JoyRoll(0), 0.0f);
  // A hat pointing right reads 0.25, and a centred hat reads -1, a value also stored in slot 9 of
  // joy_axis.
  EXPECT_FLOAT_EQ(JoyHat(0), 0.25f);
  SetVirtualJoyHat(id, 0, kVirtualHatCentred);
  EXPECT_FLOAT_EQ(JoyHat(0), -1.0f);
  EXPECT_FLOAT_EQ(joy_axis[9], -1.0f);
}

// Thresholds at +-0.333333: 10922 -> 21845/65535 = 1/3 is above, 10921 is not;
// -10923 -> -1/3 is below, -10922 is not.
TEST_F(Joystick, DirectionsSplitAtAThird) {
  const int id = Attach("Dirs", 5, 0, 0);
  ASSERT_EQ(JoyCount(), 1);
  struct Case {
    int value;
    int dir;
  };
  // For example, 16384 gives 32769 / 65535, about 0.5, so the direction is 1.
  const Case cases[] = {{0, 0},      {16384, 1},   {-16384, -1}, {10921, 0},  {10922, 1},
                        {-10922, 0}, {-10923, -1}, {32767, 1},   {-32768, -1}};
  // Device axis feeding each direction query: X 0, Y 1, Z 2, V (Rx) 3, U (Ry) 4.
  struct Query {
    int axis;
    int (*dir)(int);
  };
  const Query queries[] = {{0, JoyXDir}, {1, JoyYDir}, {2, JoyZDir}, {3, JoyVDir}, {4, JoyUDir}};
  for (const Query& q : queries) {
    for (const Case& c : cases) {
      ASSERT_TRUE(SetVirtualJoyAxis(id, q.axis, c.value));
      EXPECT_EQ(q.dir(0), c.dir) << "axis " << q.axis << " value " << c.value;
    }
    // Returns the axis to centre before the next query's axis is moved.
    SetVirtualJoyAxis(id, q.axis, 0);
  }
}

TEST_F(Joystick, ControllerWithoutAxesLeavesThemAtZero) {
  const int id = Attach("Buttons Only", 0, 2, 0, true);
  ASSERT_EQ(JoyCount(), 1);
  SetVirtualJoyButton(id, 1, true);
  EXPECT_EQ(JoyDown(1, 0), 1);
  for (auto axis : {JoyX, JoyY, JoyZ, JoyR, JoyU, JoyV, JoyYaw, JoyPitch, JoyRoll, JoyHat, JoyWheel}) {
    // With no axes or hat, JoyHat gives 0 rather than the -1 of a centred hat.
    EXPECT_EQ(axis(0), 0.0f);
  }
  EXPECT_EQ(JoyXDir(0), 0);
}

TEST_F(Joystick, FlushJoySelectsPortsByTheirBit) {
  const int a = Attach("Port Zero", 0, 2, 0);
  const int b = Attach("Port One", 0, 2, 0);
  ASSERT_EQ(JoyCount(), 2);
  for (int id : {a, b}) SetVirtualJoyButton(id, 0, true);
  SampleJoy(0);
  SampleJoy(1);
  for (int id : {a, b}) SetVirtualJoyButton(id, 0, false);
  // The mask 1 << 1 selects only port 1, clearing its button mask and pending press while port 0
  // keeps its count of 1.
  FlushJoy(1 << 1);
  EXPECT_EQ(joy_buttons[1], 0);
  EXPECT_EQ(JoyHit(0, 1), 0);
  EXPECT_EQ(JoyHit(0, 0), 1);

  SetVirtualJoyButton(a, 1, true);
  SampleJoy(0);
  FlushJoy(1 << 0);
  EXPECT_EQ(joy_hits[1][0], 0);
  // The mask was cleared, so the button still held counts as a new press.
  EXPECT_EQ(JoyHit(1, 0), 1);
}

}  // namespace
