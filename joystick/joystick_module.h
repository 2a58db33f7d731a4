// Start-up of joystick polling.
#pragma once

// Lists the controllers attached now (see platform/joystick_device.h).
void InitJoystick();
