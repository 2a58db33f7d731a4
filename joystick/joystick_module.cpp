/*
 * Lists controllers once through JoyCount; repeated calls return at once.
 */
#include "joystick/joystick_module.h"

#include "joystick/joystick.h"

void InitJoystick() {
  static bool done = false;
  if (done) return;
  done = true;
  JoyCount();
}
