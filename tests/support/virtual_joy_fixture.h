// A test fixture that starts every test with no controllers listed and none
// attached; tests attach virtual controllers and enumerate them.
#pragma once

#include <gtest/gtest.h>

#include "platform/joystick_device.h"
#include "platform/virtual_joystick.h"

class VirtualJoyTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // Attaches a controller and fails the test when that is not possible.
  int Attach(const char* name, int axes, int buttons, int hats, bool game_pad = false) {
    VirtualJoyDesc desc;
    desc.name = name;
    desc.axes = axes;
    desc.buttons = buttons;
    desc.hats = hats;
    desc.game_pad = game_pad;
    const int id = AttachVirtualJoy(desc);
    EXPECT_GE(id, 0) << name;
    return id;
  }

 private:
  static void Reset() {
    ForgetJoyDevices();
    DetachVirtualJoys();
  }
};
